// The crash and the revive as the player sees them, frame by frame: the flash and the braking,
// game over at the end of the 3.8 s animation, the move back, the glow, the sinking start and the
// six seconds of protection.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>

#include "engine/scene/Sprite.h"
#include "run/GameMain.h"
#include "run/RunSceneFixture.h"
#include "shell/Globals.h"
#include "shell/RunTags.h"
#include "submarine/Hero.h"

namespace {

using testing_support::stepFrames;

// Frames stepped until `done` holds (checked after each frame); -1 when it never does.
int framesUntil(const std::function<bool()>& done, int limit) {
    // Counting starts at 1, and a condition that already holds on entry still costs one frame, so
    // the smallest result is 1 and -1 can't be mistaken for a count.
    for (int frame = 1; frame <= limit; ++frame) {
        stepFrames(1);
        if (done()) return frame;
    }
    // Callers either assert the result is above 0 or add it to a total. There a timeout shows as a
    // failed range, for example -1 against the 15 frames of the glow.
    return -1;
}

class CrashTimelineTest : public run_testing::RunSceneTest {
protected:
    void SetUp() override {
        RunSceneTest::SetUp();
        run = liveRun();
        ASSERT_NE(run->hero->getPhysicsBody(), nullptr);
    }
    bool heroIsSensor() const { return run->hero->getHullFixtures().front()->IsSensor(); }
    // A deadly contact without protection, as the contact walk makes it, then the frames up to
    // game over.
    void crashToGameOver() {
        // The contact only marks the run as crashed, and the frames stepped below carry the crash
        // through to timeStep 0. The limit of 400 leaves room over the roughly 229 frames this
        // takes. A failed assert here returns from this helper only, not from the calling test.
        run->deadlyContact();
        ASSERT_GT(framesUntil([&] { return run->timeStep == 0; }, 400), 0);
    }
    GameMain* run = nullptr;
};

TEST_F(CrashTimelineTest, CrashBrakesTheWorldInOneSecondAndEndsTheRunAfterItsAnimation) {
    // Read before the contact, because brakeSpeed has to start from exactly this value one frame
    // later.
    const float speed = run->speed;
    ASSERT_LT(speed, 0);
    run->deadlyContact();
    EXPECT_TRUE(run->crashed);
    EXPECT_NE(run->childByTag(kTagCrashFlash), nullptr);
    EXPECT_EQ(run->childByTag(kTagBubbleTrail), nullptr);
    // No frame has been stepped since the contact, so only its immediate effects show. The joint,
    // the sensor flag and the tilt change in the step below.
    EXPECT_FALSE(run->dying) << "the crash starts on the next frame";

    stepFrames(1);
    EXPECT_TRUE(run->dying);
    EXPECT_TRUE(run->braking);
    EXPECT_EQ(run->heroJoint, nullptr);
    EXPECT_EQ(run->world->GetJointCount(), 0);
    EXPECT_TRUE(heroIsSensor());
    EXPECT_FLOAT_EQ(run->hero->shipSprite->rotation(), 8);
    EXPECT_FLOAT_EQ(run->brakeSpeed, speed) << "braking begins on the next frame";

    // The first frame (from the crash start) on which each holds.
    int flashGone = -1, rest = -1, sand = -1, over = -1;
    // Frame 1 is the one after the crash began, so one second of braking ends near frame 60. The
    // loop stops at game over, or after 400 frames.
    for (int frame = 1; frame <= 400 && over < 0; ++frame) {
        stepFrames(1);
        // Keeps the first frame on which a condition held and ignores later changes. One that
        // never held stays at -1 and fails its range below.
        auto first = [frame](int& at, bool now) {
            if (at < 0 && now) at = frame;
        };
        first(flashGone, run->childByTag(kTagCrashFlash) == nullptr);
        first(rest, run->brakeSpeed == 0);
        first(sand, run->childByTag(kTagSand) != nullptr);
        // The run still counts as in progress on frames where the clock runs. The frame that sets
        // timeStep to 0 is left out, since the flag is expected to be down from then on.
        if (over < 0 && run->timeStep != 0) {
            EXPECT_TRUE(ISrunding) << frame;
        }
        first(over, run->timeStep == 0);
    }
    EXPECT_NEAR(flashGone, 15, 2) << "two blinks in 0.25 s";
    EXPECT_NEAR(rest, 60, 1) << "at rest one second after the crash start";
    EXPECT_NEAR(sand, 48, 1) << "the sand 0.8 s into the crash";
    EXPECT_NEAR(over, 228, 2) << "game over 3.8 s into the crash";
    EXPECT_FALSE(ISrunding);

    // Frozen: the world and the distance stand still behind the revive offer.
    const float distance = run->distanceAccumulator;
    // A copy of the position, not a reference into the body, so the comparison after the 30 frames
    // can show movement.
    const b2Vec2 at = run->hero->getPhysicsBody()->GetPosition();
    stepFrames(30);
    EXPECT_EQ(run->distanceAccumulator, distance);
    EXPECT_EQ(run->hero->getPhysicsBody()->GetPosition(), at);
    EXPECT_NE(run->childByTag(kTagSand), nullptr) << "the sand stays under the end of the run";
}

TEST_F(CrashTimelineTest, ReviveMovesBackThenResumesTheSameRunUnderSixSecondsOfShield) {
    run->runCoins = 40;
    // In world units and taken before the crash. It is multiplied by 32 below to compare with the
    // node's position in points.
    const b2Vec2 crashedAt = run->hero->getPhysicsBody()->GetPosition();
    crashToGameOver();
    const int revivesBefore = run->totalRevives;
    const float distance = run->distanceAccumulator;

    // Called directly instead of through the dialog, so whatever the dialog does on its own part
    // stays out of this test.
    run->fhDoing();
    EXPECT_EQ(run->totalRevives, revivesBefore) << "the revive dialog counts it";
    EXPECT_FLOAT_EQ(run->timeStep, 1.0f / 60);
    EXPECT_TRUE(run->reviveGuard);
    EXPECT_TRUE(run->shieldOn);
    EXPECT_NE(run->shieldEffect, nullptr);
    EXPECT_EQ(run->childByTag(kTagSand), nullptr);
    EXPECT_NE(run->childByTag(kTagBubbleTrail), nullptr);

    // All frame totals from here on count from the revive. Each framesUntil starts again at 1, so
    // its result is added to the total before it.
    const int back = framesUntil([&] { return !run->dying; }, 120);
    EXPECT_NEAR(back, 61, 1) << "a 1 s move back";
    EXPECT_FALSE(run->crashed);
    EXPECT_FALSE(heroIsSensor());
    EXPECT_EQ(run->world->GetJointCount(), 1);
    EXPECT_NEAR(run->hero->position().x, crashedAt.x * 32, 0.5f);
    EXPECT_NE(run->reviveGlow, nullptr);
    const b2Vec2 now = run->hero->getPhysicsBody()->GetPosition();
    for (engine::Node* ring : run->shieldEffect->children())
        EXPECT_EQ(ring->position(), engine::Vec2(now.x * 32, now.y * 32))
            << "the shield follows the submarine";

    const int glowGone = back + framesUntil([&] { return run->reviveGlow == nullptr; }, 60);
    EXPECT_NEAR(glowGone - back, 15, 2) << "the glow grows for 0.25 s";
    // Sinking shows as a vertical velocity of -5, so adding 5 gives nearly 0. With the move back
    // ending at 61, this lands near frame 91.
    const int sinks =
        glowGone +
        framesUntil([&] { return std::fabs(run->hero->getPhysicsBody()->GetLinearVelocity().y + 5) < 1e-4f; },
                    60);
    EXPECT_NEAR(sinks - back, 30, 2) << "it starts sinking 0.5 s after the move back";
    EXPECT_GT(run->distanceAccumulator, distance) << "the same run goes on";
    EXPECT_EQ(run->runCoins, 40);

    const int blinkFrom = 240;  // frames from the revive
    // Steps to two frames before the blink is due. With sinks at 91 that is 240 - 91 - 2 = 147
    // more frames, ending at frame 238.
    stepFrames(blinkFrom - sinks - 2);
    EXPECT_EQ(run->shieldEffect->numberOfRunningActions(), 0u) << "steady for 4 s";
    // Four more frames cross the boundary and reach frame 242, where the blink is the one action
    // running on the effect.
    stepFrames(4);
    EXPECT_EQ(run->shieldEffect->numberOfRunningActions(), 1u) << "then it blinks";
    EXPECT_TRUE(run->reviveGuard);
    // The total resumes from frame 242, so about 118 more frames bring it to 360, which is 6 s at
    // 60 frames a second.
    const int ends = blinkFrom + 2 + framesUntil([&] { return !run->reviveGuard; }, 240);
    EXPECT_NEAR(ends, 360, 2) << "the protection ends 6 s after the revive";
    EXPECT_FALSE(run->shieldOn);
    EXPECT_EQ(run->shieldEffect, nullptr);
}

// The revive dialog charges and counts a revive; the run's revive must not count it again.
TEST_F(CrashTimelineTest, TheReviveLeavesItsCountToTheReviveDialog) {
    crashToGameOver();
    // Set after the crash and to different non-zero values, so a count added or reset by the
    // revive would show in either one.
    run->runRevives = 2;
    run->totalRevives = 30;
    run->fhDoing();
    EXPECT_EQ(run->runRevives, 2);
    EXPECT_EQ(run->totalRevives, 30);
    ASSERT_GT(framesUntil([&] { return !run->reviveGuard; }, 400), 0);
}

TEST_F(CrashTimelineTest, SecondCrashOfARunPlaysTheSameSequence) {
    crashToGameOver();
    run->fhDoing();
    // The protection must have run out first, so that the second contact meets the run unguarded,
    // as the first did.
    ASSERT_GT(framesUntil([&] { return !run->reviveGuard; }, 400), 0);
    run->deadlyContact();
    EXPECT_NE(run->childByTag(kTagCrashFlash), nullptr);
    stepFrames(1);
    EXPECT_TRUE(run->dying);
    EXPECT_EQ(run->world->GetJointCount(), 0);
    // Counted from the frame after the crash start, like the first test's 228, so both crashes are
    // measured alike.
    EXPECT_NEAR(framesUntil([&] { return run->timeStep == 0; }, 400), 228, 2);
}

}  // namespace
