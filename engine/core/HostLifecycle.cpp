#include "engine/core/HostLifecycle.h"

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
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
        RenderQueue::GameStateLock gameState = director.renderQueue().gameStateLock();
        // A confirmed quit ends here, whether or not the game animates.
        if (!director.completeEnd()) {
            if (director.isAnimating())
                director.mainLoop(dt);
            else
                director.renderQueue().drain();
        }
        ended = director.hasEnded();
    }
    noticeQuit(ended);
}

bool HostLifecycle::render() {
    Director& director = Director::instance();
    bool drew = false;
    bool ended = false;
    {
        RenderQueue::GameStateLock gameState = director.renderQueue().gameStateLock();
        // A confirmed quit ends here, whether or not the game animates or has a frame due.
        if (!director.completeEnd()) {
            if (!director.isAnimating()) {
                // Back from a stop, the game goes on from where it was, not by the time it was away.
                pacer_.reset();
                director.renderQueue().drain();
            } else {
                const double interval = director.animationInterval();
                const unsigned due = pacer_.framesDue(monotonicSeconds(), interval);
                const float dt = static_cast<float>(interval);
                auto goesOn = [&director] { return director.isAnimating() && !director.hasEnded(); };
                // Only the last frame due draws; with none due, the scene as it stands is drawn again.
                for (unsigned i = 1; i < due && goesOn(); ++i) director.mainLoop(dt, false);
                if (goesOn()) {
                    if (due > 0) {
                        director.mainLoop(dt);
                    } else {
                        // Input and host reports do not wait for the next game frame.
                        director.renderQueue().drain();
                        director.drawFrame();
                    }
                    drew = !director.hasEnded();
                }
            }
        }
        ended = director.hasEnded();
    }
    noticeQuit(ended);
    return drew;
}

void HostLifecycle::noticeQuit(bool ended) {
    if (!ended || quit_) return;
    quit_ = true;
    if (onQuit_) onQuit_();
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
    // Once the player confirmed the quit the game is over: the end comes now (a phone's GL thread
    // may draw no further frame), and neither handler runs after it (the audio engine is shut
    // down). The quit handler runs at the next render call.
    if (Director::instance().completeEnd()) return;
    background_ = background;
    // The time away is not owed to the game: the first refresh after the return steps one frame.
    pacer_.reset();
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
