/*
 * Connects the host platform's start, frame and background events to the Application and the
 * Director. State changes and tasks that arrive before a successful start wait in the render
 * queue. Afterwards a state change is applied at once on the calling thread, while a task runs at
 * once only on the render thread. Frames and state changes both hold the game state lock, so a
 * report from another thread cannot overlap a frame.
 */
#include "engine/core/HostLifecycle.h"

#include "engine/core/Application.h"
#include "engine/core/Director.h"

namespace engine {

namespace {
RenderQueue& renderQueue() {
    return Director::instance().renderQueue();
}
}  // namespace

HostLifecycle::HostLifecycle(QuitHandler onQuit) : onQuit_(std::move(onQuit)) {}

bool HostLifecycle::start(Application& app) {
    RenderQueue& queue = renderQueue();
    queue.markRenderThread();
    bool launched = false;
    {
        RenderQueue::GameStateLock gameState = queue.gameStateLock();
        app_ = &app;
        launched = app.run();
    }
    // Reports from other threads run directly from now on, so app_ must be set first.
    if (launched) started_.store(true);
    return launched;
}

void HostLifecycle::frame(float dt) {
    Director& director = Director::instance();
    bool ended = false;
    {
        // drain() takes this lock again on the same thread, so it has to be re-entrant.
        RenderQueue::GameStateLock gameState = director.renderQueue().gameStateLock();
        if (director.isAnimating())
            director.mainLoop(dt);
        else
            director.renderQueue().drain();
        ended = director.hasEnded();
    }
    // The quit handler runs after the lock is released, and quit_ keeps later frames from calling
    // it again.
    if (!ended || quit_) return;
    quit_ = true;
    if (onQuit_) onQuit_();
}

void HostLifecycle::frame() {
    float dt = 0;
    {
        RenderQueue::GameStateLock gameState = renderQueue().gameStateLock();
        dt = static_cast<float>(Director::instance().animationInterval());
    }
    frame(dt);
}

void HostLifecycle::enterBackground() {
    report(true);
}

void HostLifecycle::enterForeground() {
    report(false);
}

void HostLifecycle::report(bool background) {
    if (!started_.load()) {
        // apply() checks app_ when the queue is drained, not now, so a report made before start()
        // can still reach the application.
        renderQueue().post([this, background] { apply(background); });
        return;
    }
    RenderQueue::GameStateLock gameState = renderQueue().gameStateLock();
    apply(background);
}

void HostLifecycle::apply(bool background) {
    // A phone never reports the same change twice in a row; a desktop window may.
    if (!app_ || background == background_) return;
    background_ = background;
    if (background)
        app_->applicationDidEnterBackground();
    else
        app_->applicationWillEnterForeground();
}

void HostLifecycle::post(Task task) {
    if (!started_.load()) {
        renderQueue().post(std::move(task));
        return;
    }
    renderQueue().runOnRenderThread(std::move(task));
}

}  // namespace engine
