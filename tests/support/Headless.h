// Helpers for headless tests: a clean director per test, frame stepping at 1/60 s, touch and
// back-key injection, node lookup by tag, and the recorded audio, analytics and message boxes.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <optional>

#include "engine/core/Director.h"
#include "engine/scene/Node.h"
#include "support/ProcessState.h"

namespace testing_support {

inline constexpr float kFrame = 1.0f / 60;

/// Steps `count` frames of 1/60 s.
void stepFrames(int count);
/// How long a test waits for another thread (a texture decode, an HTTP answer): far beyond what
/// any of them takes, so reaching it means the event never comes.
inline constexpr std::chrono::seconds kThreadWait{10};
/// Steps frames of 1/60 s until `done` holds, checked before each frame: for what another thread
/// hands over, which a fast build may need many frames for. Gives up after `limit` of real time;
/// returns whether `done` held.
bool stepFramesUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kThreadWait);
/// Waits, stepping no frames, until `done` holds or `limit` of real time has passed; returns
/// whether it held.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = kThreadWait);
/// Runs the scene and steps one frame so it is entered.
void runScene(engine::Node* scene);

void touchDown(float x, float y, int id = 0);
void touchMove(float x, float y, int id = 0);
void touchUp(float x, float y, int id = 0);
void touchCancel(float x, float y, int id = 0);
/// Down and up at the same point.
void tap(float x, float y, int id = 0);
void backKey();

/// Depth-first search for the first node with the tag below `root` (root excluded).
engine::Node* findByTag(engine::Node* root, int tag);

/// Resets every engine singleton (resetEngine) before and after each test.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

}  // namespace testing_support
