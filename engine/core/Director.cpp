#include "engine/core/Director.h"

#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"

namespace engine {

Director& Director::instance() {
    // Never destroyed: nodes alive at exit may still unregister themselves from it.
    static Director* director = new Director();
    return *director;
}

Director::Director() = default;

void Director::runWithScene(Scene* scene) {
    replaceScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (scene == next_) return;
    if (scene) scene->retain();
    discardPending();
    next_ = scene;
}

void Director::discardPending() {
    // A scene that is never shown still gets its cleanup: it breaks the cycles between its nodes
    // and the actions and menu items that hold them.
    if (!next_) return;
    Scene* discarded = next_;
    next_ = nullptr;
    discarded->cleanup();
    discarded->release();
}

void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    if (!paused_) return;
    paused_ = false;
    zeroNextDelta_ = true;
}

void Director::end() {
    endPending_ = true;
}

bool Director::completeEnd() {
    RenderQueue::GameStateLock gameState = queue_.gameStateLock();
    if (endPending_) purge();
    return ended_;
}

void Director::applySceneChange() {
    if (!next_) return;
    Scene* incoming = next_;
    next_ = nullptr;
    Scene* outgoing = running_;
    running_ = incoming;  // takes over the reference next_ held
    if (outgoing) {
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    if (running_) running_->onEnter();
}

void Director::mainLoop(float dt, bool draw) {
    // The thread that steps frames is the render thread, if no host said otherwise.
    queue_.markRenderThreadIfNone();
    RenderQueue::GameStateLock gameState = queue_.gameStateLock();
    if (ended_) return;
    if (endPending_) {
        purge();
        return;
    }
    // Texture results first: what this frame's tasks request must wait for a later frame.
    TextureCache::instance().deliverFrameResults();
    queue_.drain();
    applySceneChange();
    if (zeroNextDelta_) {
        dt = 0;
        zeroNextDelta_ = false;
    }
    if (!paused_) {
        actions_.update(dt);
        scheduler_.runUpdates(dt);
        scheduler_.runTimers(dt);
    }
    if (draw) visitAndDraw();
    AutoreleasePool::instance().drain();
    ++frames_;
}

void Director::drawFrame() {
    RenderQueue::GameStateLock gameState = queue_.gameStateLock();
    if (ended_ || endPending_) return;
    visitAndDraw();
    AutoreleasePool::instance().drain();
}

void Director::visitAndDraw() {
    Renderer& r = renderer();
    r.beginFrame();
    if (running_) running_->visit(r, AffineTransform::identity(), 1.0f);
    r.endFrame();
}

void Director::purgeCachedData() {
    // Frames first: they hold the textures of their sheets.
    SpriteFrameCache::instance().removeUnusedSpriteFrames();
    TextureCache::instance().removeUnusedTextures();
}

void Director::handleTouch(TouchPhase phase, int id, Vec2 location) {
    Touch* touch = nullptr;
    auto it = activeTouches_.find(id);
    if (phase == TouchPhase::Began) {
        if (it != activeTouches_.end()) {
            // A lost end: cancel the old touch before starting anew.
            Touch* old = it->second;
            activeTouches_.erase(it);
            touches_.dispatch(TouchPhase::Cancelled, old);
            old->release();
        }
        touch = new Touch(id);
        activeTouches_[id] = touch;
    } else {
        if (it == activeTouches_.end()) return;
        touch = it->second;
    }
    touch->setLocation(location);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) activeTouches_.erase(id);
    touches_.dispatch(phase, touch);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) touch->release();
}

void Director::handleBackKey() {
    keypad_.dispatchBack();
}

void Director::purge() {
    endPending_ = false;
    ended_ = true;
    if (running_) {
        Scene* outgoing = running_;
        running_ = nullptr;
        outgoing->onExit();
        outgoing->cleanup();
        outgoing->release();
    }
    discardPending();
    for (auto& [id, touch] : activeTouches_) touch->release();
    activeTouches_.clear();
    touches_.removeAllDelegates();
    keypad_.clear();
    scheduler_.clear();
    actions_.clear();
    AutoreleasePool::instance().drain();
}

void Director::reset() {
    purge();
    queue_.clear();
    notifications_.clear();
    AutoreleasePool::instance().drain();
    ended_ = false;
    paused_ = false;
    zeroNextDelta_ = false;
    frames_ = 0;
    view_ = GLView();
    contentScale_ = 1;
    animationInterval_ = 1.0 / 60;
    animating_ = true;
    displayStats_ = false;
    depthTest_ = false;
    renderer_ = nullptr;
    queue_.markRenderThread();
}

}  // namespace engine
