// The desktop host: runs an application in an SDL window (or headless, offscreen), steps the
// director at a fixed 1/60 s through the host lifecycle, and turns the mouse, keys, window focus
// and scripted input into the touches, back key and background/foreground reports a phone makes.
// A window draws through OpenGL ES 2, as a phone does, where there is a GL driver, and through
// SDL's renderer where there is none. Headless runs always draw with SDL's software renderer, so
// they are deterministic and need no GL: the same options give the same frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DataFolder.h"
#include "HostOptions.h"
#include "InputScript.h"
#include "engine/core/HostLifecycle.h"
#include "engine/core/TouchDispatcher.h"

struct SDL_Window;
union SDL_Event;

namespace engine {
class Application;
class GlesRenderer;
class Node;
class Renderer;
class SdlRenderer;
}  // namespace engine

namespace host {

class DesktopHost {
public:
    explicit DesktopHost(HostOptions options);
    ~DesktopHost();
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    /// Launches the application and runs frames until the director ends, the frame count is
    /// reached or the window is closed. Returns the process's exit code; a failure is printed.
    int run(engine::Application& app);

private:
    bool setUp(std::string& error);
    /// A window with an OpenGL ES 2 context and the GLES renderer; false, with nothing left open,
    /// when there is no such driver (why in `why`).
    bool openGlesWindow(std::string& why);
    /// A window with SDL's renderer; false when SDL cannot make one.
    bool openSdlWindow(std::string& error);
    void tearDown();
    /// After a frame in the GL window: keeps it for the screenshot if one is wanted, then shows it.
    void presentGlesFrame();
    bool saveScreenshot(const std::string& path);
    /// Handles the window's events; false once the window was closed.
    bool pumpEvents();
    void handleEvent(const SDL_Event& event, bool& quit);
    void applyScripted(const InputEvent& event);
    void setBackground(bool background);
    /// Window pixels (as SDL reports the mouse) to design points.
    void touchAtWindowPoint(engine::TouchPhase phase, int x, int y);
    void updateFrameSize();
    void showNotice(const std::string& text);
    void expireNotice();
    void waitForNextFrame();

    HostOptions options_;
    DataFolderLock dataFolderLock_;  // held from the set-up until the host goes
    engine::HostLifecycle lifecycle_;
    std::vector<InputEvent> script_;
    SDL_Window* window_ = nullptr;
    void* glContext_ = nullptr;  // SDL_GLContext of the GL window
    // One of the two draws: the GLES renderer in a GL window, else SDL's.
    std::unique_ptr<engine::GlesRenderer> glesRenderer_;
    std::unique_ptr<engine::SdlRenderer> sdlRenderer_;
    std::vector<std::uint8_t> lastGlesFrame_;  // RGBA, for the screenshot
    bool sdlVideo_ = false;
    bool mouseDown_ = false;
    engine::Node* notice_ = nullptr;  // retained while shown
    unsigned noticeFramesLeft_ = 0;
    unsigned long long nextFrameAt_ = 0;  // performance-counter ticks
};

/// The package folder next to the executable's folder: <dir>/bin/dovrakel -> <dir>/package.
std::string packageRootNextToExecutable();
/// $XDG_DATA_HOME/dovrakel, or ~/.local/share/dovrakel when XDG_DATA_HOME is unset or relative.
std::string defaultWritablePath();

}  // namespace host
