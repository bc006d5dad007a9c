/*
 * Reports message boxes on stdout, optionally keeps them in a list, and hands them to a drawing
 * hook. showMessageBox() does the first two on the calling thread and queues the hook for the
 * render thread. The mutex guards the list and its switch, not the hook.
 */
#include "engine/platform/MessageBox.h"

#include <cstdio>
#include <mutex>

#include "engine/core/Director.h"

namespace engine {

namespace {

struct MessageBoxes {
    std::mutex mutex;
    std::vector<ShownMessageBox> shown;
    bool keep = false;
    MessageBoxHook hook;  // render thread only
};

MessageBoxes& boxes() {
    static MessageBoxes state;
    return state;
}

}  // namespace

void showMessageBox(const std::string& message, const std::string& title) {
    ShownMessageBox box{title, message};
    {
        // The lock covers just the list and is released before queuing, so a hook may call
        // shownMessageBoxes() without deadlock.
        std::lock_guard<std::mutex> lock(boxes().mutex);
        if (boxes().keep) boxes().shown.push_back(box);
    }
    std::printf("[message box] %s: %s\n", title.c_str(), message.c_str());
    std::fflush(stdout);
    // The hook draws, so it must not run on the host's thread.
    Director::instance().renderQueue().runOnRenderThread([box] {
        if (boxes().hook) boxes().hook(box);
    });
}

void keepShownMessageBoxes(bool on) {
    std::lock_guard<std::mutex> lock(boxes().mutex);
    boxes().keep = on;
    if (!on) boxes().shown.clear();
}

std::vector<ShownMessageBox> shownMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxes().mutex);
    return boxes().shown;
}

void clearShownMessageBoxes() {
    std::lock_guard<std::mutex> lock(boxes().mutex);
    boxes().shown.clear();
}

void setMessageBoxHook(MessageBoxHook hook) {
    boxes().hook = std::move(hook);
}

}  // namespace engine
