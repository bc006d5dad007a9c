// The one lifecycle both hosts drive: start the application, step its frames, send it to the
// background and back, hand it input, and notice that it quit. The desktop host and the phone's
// natives call the same methods, so the game sees the same thing from both.
//
//   start       the render thread exists: it becomes the render thread and launches the app once
//   background  the app's applicationDidEnterBackground has run when the report returns
//   foreground  the app's applicationWillEnterForeground has run when the report returns
//   quit        the director ended (the quit dialog's OK): after that frame the quit handler runs
//               once; the desktop stops its loop, the phone ends its process. A pending end is
//               carried out at the next frame, render call or report, whether or not the game
//               animates; no background or foreground handler runs after it.
//
// Threads. Game state belongs to the render thread and is only touched under the render queue's
// game-state lock (see RenderQueue), which the render thread holds through each frame.
// - post(): input and host reports. On the render thread it runs at once; from any other thread,
//   and from every thread before start(), it is queued and runs at the start of the next frame.
// - Background and foreground cannot wait for a frame: a phone's render thread stops drawing right
//   after the pause (GLSurfaceView pauses its GL thread), and a queued handler would only run at
//   the resume, with the music playing in the background all the while. So the reporting thread
//   takes the game-state lock, which waits at most for the frame in hand and keeps the next one
//   from starting, and runs the handler itself before it lets go. While it holds the lock no
//   other thread touches game state, and the lock's acquire and release order the handler after
//   the frame before and before the frame after, whether the render thread is drawing, between
//   frames or stopped: no data race, and no wait for a thread that may never run again. Before
//   start() they are queued like input. Input still queued when a report runs is dispatched after
//   it, at the next frame.
//   The handlers must not draw (the reporting thread has no GL context) and must not wait for
//   another thread that might wait for this lock.
// - frame(), render() and start() on the render thread only.
//
// Frames. A phone's renderer calls once per display refresh, and refresh rates differ (60, 90,
// 120 Hz, less on a busy device): render() steps the game frames that real time has made due
// (FramePacer), and draws once on every call, so the surface never shows a stale buffer. The
// desktop window paces itself through render() too. Headless runs and tests call frame(dt): one
// fixed frame per call, whatever the time.
#pragma once

#include <atomic>
#include <functional>

#include "engine/core/FramePacer.h"

namespace engine {

class Application;

class HostLifecycle {
public:
    using Task = std::function<void()>;
    using QuitHandler = std::function<void()>;

    /// `onQuit` runs on the render thread, outside the game-state lock, after the frame in which
    /// the director ended (the next frame or render call, when a report carried the end out); it
    /// may end the process.
    explicit HostLifecycle(QuitHandler onQuit = {});
    HostLifecycle(const HostLifecycle&) = delete;
    HostLifecycle& operator=(const HostLifecycle&) = delete;

    /// Marks the calling thread as the render thread and launches the app (once: later calls return
    /// the first answer). False when the app did not start; reports then stay queued.
    bool start(Application& app);
    bool hasStarted() const { return started_.load(); }

    /// One frame of dt seconds: the director steps it, or, while the game stopped its animation,
    /// only the hand-over queue runs (the reports and input meant for it among it). A pending
    /// end is carried out instead.
    void frame(float dt);
    /// One call of the host's renderer: steps the frames of the director's animation interval that
    /// are due by monotonicSeconds(), at most FramePacer::kMaxFramesPerCall, and draws once. While
    /// the game stopped its animation only the hand-over queue runs and nothing draws. A pending
    /// end is carried out instead. True when it drew.
    bool render();
    /// True once the director ended and the quit handler ran.
    bool hasQuit() const { return quit_; }

    /// Any thread. A repeated report of the state the app is in is ignored. A report carries out
    /// a pending end instead of reaching the app, and one after the end is ignored.
    void enterBackground();
    void enterForeground();
    /// The last state the app was told about (render thread, or under the game-state lock).
    bool isInBackground() const { return background_; }

    /// Any thread: runs the task on the render thread, at once when called there after start().
    void post(Task task);

private:
    void report(bool background);
    /// Under the game-state lock.
    void apply(bool background);
    /// After the frames of a call: runs the quit handler once the director ended.
    void noticeQuit(bool ended);

    QuitHandler onQuit_;
    std::atomic<bool> started_{false};
    Application* app_ = nullptr;  // set before started_, read after it
    bool background_ = false;     // game state
    bool quit_ = false;           // render thread only
    FramePacer pacer_;            // game state
};

}  // namespace engine
