// The run's speed: each stage at the frame its first metre is reached, with what it gives every
// moving object, and the boosts: the hand-back for travels the 5/3 steps never land on, the
// slowdown back to the stage speed, and a stage reached in the middle of a boost.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "hazards/Background.h"
#include "hazards/CCBackGround.h"
#include "hazards/CCFish.h"
#include "run/GameMain.h"
#include "run/RunSceneFixture.h"
#include "submarine/Hero.h"
#include "submarine/ProsLayer.h"

namespace {

using testing_support::stepFrames;

class RunStagesTest : public run_testing::RunSceneTest {
protected:
    void SetUp() override {
        RunSceneTest::SetUp();
        run = liveRun();
        run->reviveGuard = true;  // nothing ends the run while it is measured
    }
    /// The speed every moving object but the fish was last given.
    void expectWorldAt(float speed) const {
        EXPECT_EQ(run->obstacleField->fieldSpeed, static_cast<int>(speed));
        EXPECT_EQ(run->backdrop->layerSpeed, speed);
        EXPECT_EQ(run->propsLayer->propsSpeed, speed);
        EXPECT_EQ(run->coinSpeed, speed);
    }
    GameMain* run = nullptr;
};

TEST_F(RunStagesTest, EachStageFiresOnceOnTheFrameItsFirstMetreIsReached) {
    const struct {
        int metres;
        float speed, steer;
        bool rollsWarnings;
    } stages[] = {{500, -24, 0.66f, true},
                  {1000, -28, 0.72f, true},
                  {2000, -32, 0.78f, true},
                  {3000, -35, 0.86f, false},
                  {5000, -38, 0.95f, false}};
    const auto warningRoll = engine::timerSelector(&Background::sendJGfunction);
    EXPECT_FALSE(run->obstacleField->isScheduled(warningRoll)) << "no warnings before the first stage";
    for (std::size_t i = 0; i < std::size(stages); ++i) {
        const auto& stage = stages[i];
        SCOPED_TRACE(stage.metres);
        // One metre short: the next frame reaches the stage's first metre.
        run->distanceAccumulator = 1.5f * static_cast<float>(stage.metres) - 0.1f;
        const float before = run->speed;
        stepFrames(1);
        EXPECT_NE(run->speed, before);
        ASSERT_EQ(run->getCurrentSpace(), stage.metres);
        EXPECT_TRUE(run->stageFired[i]);
        EXPECT_EQ(run->speed, stage.speed);
        EXPECT_FLOAT_EQ(run->steerAccel, stage.steer);
        EXPECT_EQ(run->stageSpeed, stage.speed);
        expectWorldAt(stage.speed);
        EXPECT_EQ(run->fishLayer->getSpawnSpeed(), stage.speed - 5) << "the fish a little faster";
        if (stage.rollsWarnings) {
            EXPECT_TRUE(run->obstacleField->isScheduled(warningRoll));
        }

        run->steerAccel = 0;  // fired again, it would be set back
        stepFrames(3);
        EXPECT_EQ(run->steerAccel, 0) << "once";
        run->steerAccel = stage.steer;
    }
    EXPECT_TRUE(run->lastStageReached);
}

class BoostTravel : public RunStagesTest, public testing::WithParamInterface<int> {};

TEST_P(BoostTravel, HandsBackOnceThenSlowsToTheStageSpeedAndEnds) {
    const int travel = GetParam();
    run->shipUsed = 2;
    run->skillValue = travel;
    const float homeX = run->hero->getPhysicsBody()->GetPosition().x;
    run->startSkillBoost();
    ASSERT_TRUE(run->skillOn);
    EXPECT_EQ(run->speed, -100);
    EXPECT_EQ(run->magnetForce, 2500);
    EXPECT_NE(run->boostEffect, nullptr);

    int handBackFrame = 0;
    int frames = 0;
    const int limit = static_cast<int>((travel + 50) * 0.6) + 240;
    while (run->skillOn && frames < limit) {
        stepFrames(1);
        ++frames;
        if (run->handBackDone && !handBackFrame) {
            handBackFrame = frames;
            EXPECT_GE(run->boostTravelled, travel - 50 - 0.1f);
            EXPECT_LT(run->boostTravelled, travel - 50 + 5.0f / 3);
        }
        if (run->skillOn) {
            EXPECT_EQ(run->fishLayer->getSpawnSpeed(), -21) << "the fish are never told";
        }
    }
    ASSERT_FALSE(run->skillOn) << "the boost ends";
    EXPECT_GT(handBackFrame, 0) << "the submarine is handed back";
    if (travel == 100) {
        EXPECT_EQ(handBackFrame, 30);
    }
    EXPECT_EQ(run->boostTravelled, 0);
    // A long boost passes the 500-metre stage on its way: it returns to that stage's speed.
    const float stage = travel >= 1000 ? -24 : -21;
    EXPECT_EQ(run->stageSpeed, stage);
    EXPECT_EQ(run->speed, stage) << "exactly the stage speed";
    expectWorldAt(stage);
    EXPECT_EQ(run->magnetForce, 800);

    stepFrames(90);  // the move back and the flames' blink end
    EXPECT_EQ(run->boostEffect, nullptr) << "the flames are gone";
    EXPECT_FALSE(run->isScheduled(&GameMain::updateZ1));
    EXPECT_FALSE(run->heroUnpinned);
    EXPECT_NE(run->heroJoint, nullptr);
    EXPECT_NEAR(run->hero->getPhysicsBody()->GetPosition().x, homeX, 0.05) << "back at its place";
}

INSTANTIATE_TEST_SUITE_P(SkillValues, BoostTravel, testing::Values(100, 333, 400, 1000));

TEST_F(RunStagesTest, StageReachedDuringABoostWaitsForTheSlowdown) {
    run->distanceAccumulator = 1.5f * 990;
    stepFrames(1);
    ASSERT_TRUE(run->stageFired[0]);
    ASSERT_EQ(run->speed, -24);
    const b2Vec2 at = run->hero->getPhysicsBody()->GetPosition();
    run->startPickupBoost({at.x * 32, at.y * 32});
    ASSERT_TRUE(run->boostOn);

    int frames = 0;
    while (!run->stageFired[1] && frames++ < 60) stepFrames(1);
    ASSERT_TRUE(run->stageFired[1]);
    EXPECT_EQ(run->speed, -100) << "the boost keeps its speed";
    EXPECT_EQ(run->stageSpeed, -28);
    EXPECT_FLOAT_EQ(run->steerAccel, 0.72f);

    while (run->boostOn && frames++ < 400) stepFrames(1);
    ASSERT_FALSE(run->boostOn);
    EXPECT_EQ(run->speed, -28);
    expectWorldAt(-28);
    EXPECT_EQ(run->fishLayer->getSpawnSpeed(), -29) << "the fish keep the first stage's speed";
}

}  // namespace
