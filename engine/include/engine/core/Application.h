// The game's application object: one per process, created by the host, which then calls run() and
// forwards the app going to the background and coming back.
#pragma once

namespace engine {

class Application {
public:
    /// Registers this object as the process's application; a second one while the first lives is
    /// a programming error (std::logic_error).
    Application();
    /// Unregisters it.
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The registered application; null when there is none.
    static Application* sharedApplication();

    /// Sets up the director and shows the first scene. False when the app cannot start.
    virtual bool applicationDidFinishLaunching() = 0;
    /// The app is no longer in front (the phone's home key, a lost window focus).
    virtual void applicationDidEnterBackground() {}
    /// The app is about to be in front again.
    virtual void applicationWillEnterForeground() {}

    /// Calls applicationDidFinishLaunching() the first time; later calls return its first answer
    /// without calling it again.
    bool run();
    bool hasLaunched() const { return launched_; }

private:
    bool launched_ = false;
    bool launchResult_ = false;
};

}  // namespace engine
