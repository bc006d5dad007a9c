// The launch base: its three sprites where the run begins, the hatch swinging open once, and the
// slide to the left at the whole speed it was given, by the frame's time, in step with the start
// base of the backdrop.
#include <gtest/gtest.h>

#include "BackdropFixture.h"
#include "engine/core/Director.h"
#include "engine/resources/SpriteFrameCache.h"

namespace {

using backdrop_testing::BackdropTest;
using backdrop_testing::kH;
using testing_support::stepFrames;

class LaunchBaseTest : public BackdropTest {};

TEST_F(LaunchBaseTest, StandsWhereTheRunBeginsAndOpensItsHatchOnce) {
    addBackdropAndLaunchBase();
    start();
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    struct Expected {
        engine::Sprite* sprite;
        const char* frame;
        engine::Vec2 anchor, position;
        int z;
    };
    const Expected sprites[] = {
        {mask->groundSprite, "jidi-1.png", {0, 0}, {0, kH / 18}, 1},
        {mask->hatchSprite, "gaizi.png", {0, 1}, {332.8f, 414}, 2},
        {mask->sandSprite, "shazi.png", {0, 0}, {0, 0}, 3},
    };
    for (const Expected& e : sprites) {
        SCOPED_TRACE(e.frame);
        ASSERT_NE(e.sprite, nullptr);
        EXPECT_TRUE(e.sprite->isFrameDisplayed(frames.spriteFrameByName(e.frame)));
        EXPECT_EQ(e.sprite->anchorPoint(), e.anchor);
        EXPECT_NEAR(e.sprite->position().x, e.position.x, 1e-3);
        EXPECT_NEAR(e.sprite->position().y, e.position.y, 1e-3);
        EXPECT_EQ(e.sprite->zOrder(), e.z);
        EXPECT_EQ(e.sprite->parent(), mask);
    }
    EXPECT_EQ(mask->position(), engine::Vec2(0, 0));

    // A quarter turn counter-clockwise in half a second, then it stays open.
    stepFrames(15);
    EXPECT_LT(mask->hatchSprite->rotation(), -30);
    EXPECT_GT(mask->hatchSprite->rotation(), -60);
    stepFrames(60);
    EXPECT_FLOAT_EQ(mask->hatchSprite->rotation(), -90);
    EXPECT_EQ(mask->hatchSprite->numberOfRunningActions(), 0u);
}

TEST_F(LaunchBaseTest, SlidesAtTheWholeSpeedWithoutItsSign) {
    struct Case {
        float given;
        float baseSpeed;
    };
    const Case cases[] = {{-21, 21}, {-21.9f, 21}, {-0.5f, 0}, {-100, 100}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        SceneMask* base = SceneMask::initMask();
        run->addChild(base, 5, kTagLaunchBase);
        if (!scene->isRunning()) start();
        base->setsudu(c.given);
        EXPECT_EQ(base->baseSpeed, c.baseSpeed);
        const float groundX = base->groundSprite->position().x;
        const float hatchX = base->hatchSprite->position().x;
        const float sandX = base->sandSprite->position().x;
        stepFrames(60);
        // One second: baseSpeed metres of 32 points.
        const float moved = c.baseSpeed * 32;
        EXPECT_NEAR(groundX - base->groundSprite->position().x, moved, 0.05);
        EXPECT_NEAR(hatchX - base->hatchSprite->position().x, moved, 0.05);
        EXPECT_NEAR(sandX - base->sandSprite->position().x, moved, 0.05);
        EXPECT_NEAR(base->groundSprite->position().y, kH / 18, 1e-3) << "only sideways";
        EXPECT_EQ(base->position(), engine::Vec2(0, 0));
        base->removeFromParentAndCleanup(true);
    }
}

TEST_F(LaunchBaseTest, FollowsTheFrameTimeNotThePhysicsStep) {
    addBackdropAndLaunchBase();
    start();
    mask->setsudu(-21);
    backdrop->setsudu(-21);
    BgSigle* startBase = backdrop->middleSections[0];

    // Frames of 1/60 s: in step with the start base, 11.2 points a frame.
    const float ground0 = mask->groundSprite->position().x;
    stepRun(30);
    EXPECT_NEAR(mask->groundSprite->position().x - ground0, -30 * 11.2f, 0.05);
    EXPECT_NEAR(mask->groundSprite->position().x, backdrop_testing::leftEdge(startBase), 0.05);

    // A long frame (1/20 s) while the world still steps 1/60 s: the base gets ahead.
    const float ground1 = mask->groundSprite->position().x;
    const float base1 = backdrop_testing::leftEdge(startBase);
    run->bodies->step(testing_support::kFrame, 8, 1);
    engine::Director::instance().mainLoop(1.0f / 20);
    EXPECT_NEAR(ground1 - mask->groundSprite->position().x, 33.6f, 0.05);
    EXPECT_NEAR(base1 - backdrop_testing::leftEdge(startBase), 11.2f, 0.05);
}

}  // namespace
