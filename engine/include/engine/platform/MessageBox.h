// The engine's message box: a non-blocking notice. Every box is printed, and recorded when a test
// turns that on (off by default, so a long session does not grow the record); the desktop host can
// set a hook to show it on screen for a moment.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

struct ShownMessageBox {
    std::string title;
    std::string message;
    bool operator==(const ShownMessageBox&) const = default;
};

/// Shows the box and returns at once. May be called from any thread (the host's JNI calls do);
/// the hook always runs on the render thread.
void showMessageBox(const std::string& message, const std::string& title);

/// Records the boxes shown from now on (tests); off by default. Turning it off forgets them.
void keepShownMessageBoxes(bool on);
/// Every box recorded so far, oldest first.
std::vector<ShownMessageBox> shownMessageBoxes();
/// Forgets the boxes; the record switch stays as it is.
void clearShownMessageBoxes();

/// Called with each box on the render thread; null removes it.
using MessageBoxHook = std::function<void(const ShownMessageBox& box)>;
void setMessageBoxHook(MessageBoxHook hook);

}  // namespace engine
