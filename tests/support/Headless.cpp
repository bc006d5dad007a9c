/*
 * Drives the engine's director by hand: frames, touches and the back key go straight into it, with
 * no window or event loop. Game time advances only by the fixed step passed to mainLoop, while the
 * two waiting helpers measure their limit on the real steady clock.
 */
#include "support/Headless.h"

#include <thread>

#include "engine/scene/Scene.h"

namespace testing_support {

using engine::Director;
using engine::TouchPhase;

void stepFrames(int count) {
    for (int i = 0; i < count; ++i) Director::instance().mainLoop(kFrame);
}

bool stepFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        // One last check, so that an event arriving between the loop's test and the deadline still
        // counts as success.
        if (std::chrono::steady_clock::now() > deadline) return done();
        Director::instance().mainLoop(kFrame);
    }
    return true;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void runScene(engine::Node* scene) {
    // The cast is unchecked, so the node handed in must really be a Scene.
    Director::instance().runWithScene(static_cast<engine::Scene*>(scene));
    stepFrames(1);
}

void touchDown(float x, float y, int id) {
    Director::instance().handleTouch(TouchPhase::Began, id, {x, y});
}
void touchMove(float x, float y, int id) {
    Director::instance().handleTouch(TouchPhase::Moved, id, {x, y});
}
void touchUp(float x, float y, int id) {
    Director::instance().handleTouch(TouchPhase::Ended, id, {x, y});
}
void touchCancel(float x, float y, int id) {
    Director::instance().handleTouch(TouchPhase::Cancelled, id, {x, y});
}
void tap(float x, float y, int id) {
    touchDown(x, y, id);
    touchUp(x, y, id);
}
void backKey() {
    Director::instance().handleBackKey();
}

engine::Node* findByTag(engine::Node* root, int tag) {
    if (!root) return nullptr;
    for (engine::Node* child : root->children()) {
        if (child->tag() == tag) return child;
        // A child's whole subtree is searched before its next sibling: if the first child holds a
        // grandchild tagged 7 and the second child is itself tagged 7, the grandchild is returned.
        if (engine::Node* found = findByTag(child, tag)) return found;
    }
    return nullptr;
}

void EngineTest::SetUp() {
    resetEngine();
}

void EngineTest::TearDown() {
    resetEngine();
}

}  // namespace testing_support
