// The director runs one scene at a time and owns the frame loop and the engine's dispatchers.
//
// One frame (mainLoop), under the render queue's game-state lock, in this order:
//   1. hand over what worker and host threads delivered: the texture cache's next results when it
//      delivers them in request order (headless hosts), then the render-thread queue
//   2. apply a pending scene replacement (old scene exits and is released, new scene enters)
//   3. step actions              } skipped while the director is paused
//   4. per-frame updates         }
//   5. interval timers           }
//   6. visit and draw the running scene (skipped by a frame stepped without drawing)
//   7. drain the autorelease pool
// Touches and the back key are dispatched between frames, when the host delivers them.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "engine/core/GLView.h"
#include "engine/core/NotificationCenter.h"
#include "engine/core/RenderQueue.h"
#include "engine/core/Renderer.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TouchDispatcher.h"

namespace engine {

class Scene;

class Director {
public:
    static Director& instance();

    /// Shows the scene from the next frame on.
    void runWithScene(Scene* scene);
    /// Replaces the running scene at the start of the next frame; the caller has already built the
    /// new one, and the old one is released after the new one is in place. A second call before
    /// then replaces the pending scene.
    void replaceScene(Scene* scene);
    Scene* runningScene() const { return running_; }
    Scene* pendingScene() const { return next_; }

    /// Stops actions and timers; touches, the back key, drawing and scene replacement go on.
    void pause();
    /// The first frame after resume has dt 0.
    void resume();
    bool isPaused() const { return paused_; }

    /// Ends the director at the next frame: the scene exits and the host's loop returns.
    void end();
    bool hasEnded() const { return ended_; }
    /// True from end() on: the game runs no further frame of its own.
    bool isEnding() const { return endPending_ || ended_; }
    /// Carries out a pending end() at once, as the next frame would, for a host whose frames
    /// stopped or are not due. True when the director has ended.
    bool completeEnd();

    /// One frame of dt seconds; `draw` false steps it without drawing (a frame that a paced host
    /// catches up on, drawn by the frame after it).
    void mainLoop(float dt, bool draw = true);
    /// Draws the running scene as it stands, stepping nothing (a display refresh with no game
    /// frame due).
    void drawFrame();
    /// Frames stepped, drawn or not.
    unsigned frameCount() const { return frames_; }

    GLView& view() { return view_; }
    Size winSize() const { return view_.designResolutionSize(); }
    Size visibleSize() const { return view_.visibleSize(); }
    Vec2 visibleOrigin() const { return view_.visibleOrigin(); }
    float contentScaleFactor() const { return contentScale_; }
    void setContentScaleFactor(float f) { contentScale_ = f; }
    double animationInterval() const { return animationInterval_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    void startAnimation() { animating_ = true; }
    void stopAnimation() { animating_ = false; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayingStats() const { return displayStats_; }
    void setDepthTest(bool on) { depthTest_ = on; }
    bool isDepthTest() const { return depthTest_; }
    /// Drops cached frames and textures that nothing holds any more.
    void purgeCachedData();

    /// The backend that draws; null draws into a counting renderer.
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer& renderer() { return renderer_ ? *renderer_ : countingRenderer_; }

    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actionManager() { return actions_; }
    TouchDispatcher& touchDispatcher() { return touches_; }
    KeypadDispatcher& keypadDispatcher() { return keypad_; }
    NotificationCenter& notificationCenter() { return notifications_; }
    RenderQueue& renderQueue() { return queue_; }

    /// Input from the host, in design points.
    void handleTouch(TouchPhase phase, int id, Vec2 location);
    void handleBackKey();

    /// Tears everything down to the state of a fresh process (tests and the hosts' shutdown).
    void reset();

private:
    Director();
    void applySceneChange();
    void discardPending();
    void purge();
    void visitAndDraw();

    Scene* running_ = nullptr;
    Scene* next_ = nullptr;
    bool paused_ = false;
    bool zeroNextDelta_ = false;
    bool endPending_ = false;
    bool ended_ = false;
    unsigned frames_ = 0;
    GLView view_;
    float contentScale_ = 1;
    double animationInterval_ = 1.0 / 60;
    bool animating_ = true;
    bool displayStats_ = false;
    bool depthTest_ = false;
    Renderer* renderer_ = nullptr;
    CountingRenderer countingRenderer_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    KeypadDispatcher keypad_;
    NotificationCenter notifications_;
    RenderQueue queue_;
    std::map<int, Touch*> activeTouches_;
};

}  // namespace engine
