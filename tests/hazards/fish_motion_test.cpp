// How fish move: their share of the speed the run passes, the turn on a crash and a revive, and
// the jellyfish's bob with its tilt.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "hazards/FishRunFixture.h"

namespace {

using fish_testing::FishRunTest;
using testing_support::stepFrames;

// Returns a copy in metres per second, so a value kept before a step or turn stays fixed. The fish
// must still have its body: a culled fish has none to ask.
b2Vec2 velocityOf(SpriteFish* fish) {
    return fish->getPhysicsBody()->GetLinearVelocity();
}

// The horizontal share is half for a swordfish or shark and a third for a jellyfish: -21 gives
// -10.5 and -7. A jellyfish also starts upwards at 5.
TEST_F(FishRunTest, FishSwimAtTheirShareOfTheSpeedTheRunPasses) {
    struct Case {
        int kind;
        float speed, vx, vy;
    };
    // The run's start (-21) and its 500 m stage (-24 - 5).
    const Case cases[] = {{kFishSwordfish, -21, -10.5f, 0}, {kFishShark, -21, -10.5f, 0},
                          {kFishJellyfish, -21, -7.0f, 5},  {kFishSwordfish, -29, -14.5f, 0},
                          {kFishShark, -29, -14.5f, 0},     {kFishJellyfish, -29, -29.0f / 3, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " at " << c.speed);
        addEmptySpawner();
        SpriteFish* fish = addFish(c.kind, 1920, 360, 0);
        // The fish was added with speed 0, so the velocities below can only come from this call
        // reaching fish already swimming.
        spawner->setsudu(c.speed);
        EXPECT_FLOAT_EQ(spawner->getSpawnSpeed(), c.speed);
        // The fish keeps the full speed; only its body's velocity is scaled.
        EXPECT_FLOAT_EQ(fish->fishSpeed, c.speed);
        EXPECT_FLOAT_EQ(velocityOf(fish).x, c.vx);
        EXPECT_FLOAT_EQ(velocityOf(fish).y, c.vy);
        spawner->removeFromParentAndCleanup(true);
    }
}

TEST_F(FishRunTest, TheFirstFishWaitsAtTheRightUntilTheRunsSpeedArrives) {
    addEmptySpawner();
    SpriteFish* fish = addFish(kFishSwordfish, 1920, 300, spawner->getSpawnSpeed());
    stepFrames(120);  // long enough for the body to fall asleep
    EXPECT_FLOAT_EQ(fish->getPhysicsBody()->GetPosition().x, 60);

    // Box2D does not move a sleeping body, so the new speed has to wake it as well. One second at
    // half of -21 then takes it from 60 to 49.5.
    spawner->setsudu(-21);
    stepFrames(60);
    EXPECT_NEAR(fish->getPhysicsBody()->GetPosition().x, 60 - 10.5f, 1e-3);
    EXPECT_FLOAT_EQ(fish->getPhysicsBody()->GetPosition().y, 300.0f / 32);
}

TEST_F(FishRunTest, NewFishStartWithTheLastSpeedTurnedAsTheRunLastTurnedIt) {
    addEmptySpawner();
    spawner->setsudu(-21);
    spawner->addsprite(1);
    ASSERT_EQ(fish().size(), 1u);
    EXPECT_FLOAT_EQ(fish()[0]->fishSpeed, -21);
    EXPECT_LT(velocityOf(fish()[0]).x, 0);

    spawner->removeAllChildrenWithCleanup(true);
    // No fish is left to turn, so this checks that the spawner's stored speed changes sign too,
    // from -21 to 21.
    spawner->ChangeRoute();  // the crash
    spawner->addsprite(1);
    ASSERT_EQ(fish().size(), 1u);
    EXPECT_FLOAT_EQ(fish()[0]->fishSpeed, 21);
    EXPECT_GT(velocityOf(fish()[0]).x, 0);
}

TEST_F(FishRunTest, ACrashTurnsEveryFishRoundAndARevivesTurnsThemBack) {
    addEmptySpawner();
    spawner->setsudu(-21);
    SpriteFish* shark = addFish(kFishShark, 0, 300, -21);
    SpriteFish* jelly = addFish(kFishJellyfish, 640, 360, -21);
    // Ten steps bring the vertical speed from 5 down to about 3, so a turn that restarted the bob
    // at 5 would show.
    for (int i = 0; i < 10; ++i) jelly->update_new_rotate(testing_support::kFrame);
    const float jellyVy = velocityOf(jelly).y;

    spawner->ChangeRoute();
    EXPECT_FLOAT_EQ(spawner->getSpawnSpeed(), 21);
    EXPECT_FLOAT_EQ(shark->fishSpeed, 21);
    EXPECT_FLOAT_EQ(velocityOf(shark).x, 10.5f);
    EXPECT_FLOAT_EQ(velocityOf(jelly).x, 7);
    EXPECT_FLOAT_EQ(velocityOf(jelly).y, jellyVy);

    // Swimming right from the left edge, the shark is not culled.
    stepFrames(60);
    ASSERT_EQ(fish().size(), 2u);
    EXPECT_NEAR(shark->getPhysicsBody()->GetPosition().x, 10.5f, 1e-3);

    // The same call serves crash and revive: each one negates the current speed, so two restore
    // it.
    spawner->ChangeRoute();
    EXPECT_FLOAT_EQ(spawner->getSpawnSpeed(), -21);
    EXPECT_FLOAT_EQ(shark->fishSpeed, -21);
    EXPECT_FLOAT_EQ(velocityOf(shark).x, -10.5f);
    EXPECT_FLOAT_EQ(velocityOf(jelly).x, -7);
}

// The bob from vy = 5, step by step: its vertical speed and phase after each step.
struct BobTrace {
    std::vector<float> vy;  // vy[n] after step n (vy[0] = 5)
    std::vector<int> state;
    std::vector<float> angle;
};
// Calls the bob directly without stepping the world, so one call is exactly one step. The vectors
// hold steps + 1 entries, entry 0 being the state before the first step.
BobTrace traceBob(SpriteFish* jelly, int steps) {
    BobTrace trace;
    trace.vy.push_back(velocityOf(jelly).y);
    trace.state.push_back(jelly->bobState);
    trace.angle.push_back(jelly->getPhysicsBody()->GetAngle());
    for (int n = 1; n <= steps; ++n) {
        jelly->update_new_rotate(testing_support::kFrame);
        trace.vy.push_back(velocityOf(jelly).y);
        trace.state.push_back(jelly->bobState);
        trace.angle.push_back(jelly->getPhysicsBody()->GetAngle());
    }
    return trace;
}

TEST_F(FishRunTest, TheJellyfishBobsThroughItsMilestonesAndRepeatsEvery92Steps) {
    addEmptySpawner();
    SpriteFish* jelly = addFish(kFishJellyfish, 1920, 360, -21);
    ASSERT_FLOAT_EQ(velocityOf(jelly).y, 5);
    EXPECT_FLOAT_EQ(jelly->bobStep, 0.2f);
    BobTrace bob = traceBob(jelly, 25 + 3 * 92);

    struct Milestone {
        int step, state;
        float low, high;  // vy lies in [low, high]
    };
    // Repeated steps of 0.2f do not land exactly on 0, so the bounds also fix on which side of 0
    // the rounding leaves the speed.
    const float remainder = 0.01f;
    // From 5, steps of 0.2 reach about 0 after 25 and -3 after 40, climb to 3.2 at 71, then peak
    // at 3 at 102. Step 117 matches step 25, hence the period of 92.
    const Milestone milestones[] = {
        {25, 1, -remainder, -1e-9f},
        {40, 2, -3.0000007f, -3.0000007f},
        {55, 2, -remainder, -1e-9f},
        {56, 3, 0.19f, 0.21f},
        {71, 0, 3.19f, 3.21f},
        {87, 1, 1e-9f, remainder},
        {102, 0, 3.0000007f, 3.0000007f},
        {117, 1, -remainder, -1e-9f},
    };
    for (const Milestone& m : milestones) {
        SCOPED_TRACE(m.step);
        EXPECT_EQ(bob.state[m.step], m.state);
        EXPECT_GE(bob.vy[m.step], m.low);
        EXPECT_LE(bob.vy[m.step], m.high);
    }
    // The comparison starts at 25 because the opening fall from 5 is not part of the cycle. It is
    // exact, so rounding may not drift from one period to the next.
    for (int n = 25; n + 92 < static_cast<int>(bob.vy.size()); ++n) {
        ASSERT_EQ(bob.vy[n + 92], bob.vy[n]) << n;
        ASSERT_EQ(bob.state[n + 92], bob.state[n]) << n;
    }
    // Starts at 1 because the tilt is compared only after a bob step has run.
    for (std::size_t n = 1; n < bob.vy.size(); ++n)
        ASSERT_FLOAT_EQ(bob.angle[n], std::atan(bob.vy[n] / -7.0f)) << n;
    EXPECT_FLOAT_EQ(velocityOf(jelly).x, -7) << "the bob never changes the horizontal speed";
}

TEST_F(FishRunTest, TheBobRunsOnceAFrame) {
    addEmptySpawner();
    SpriteFish* jelly = addFish(kFishJellyfish, 1920, 360, -21);
    stepFrames(3);
    // Three steps take 5 to 4.4; two bob steps a frame would give 3.8.
    EXPECT_NEAR(velocityOf(jelly).y, 4.4f, 1e-5);
    spawner->setsudu(-21);  // the route again keeps the one timer
    stepFrames(1);
    // The speed call put the vertical speed back to 5, so a single step gives 4.8.
    EXPECT_NEAR(velocityOf(jelly).y, 4.8f, 1e-5);
}

TEST_F(FishRunTest, ASpeedGivenMidBobRestartsTheRiseButKeepsThePhase) {
    addEmptySpawner();
    SpriteFish* jelly = addFish(kFishJellyfish, 1920, 360, -21);
    traceBob(jelly, 40);
    ASSERT_EQ(jelly->bobState, 2);

    spawner->setsudu(-29);
    EXPECT_FLOAT_EQ(velocityOf(jelly).y, 5);
    EXPECT_EQ(jelly->bobState, 2);
    EXPECT_FLOAT_EQ(velocityOf(jelly).x, -29.0f / 3);
    // The kept phase 2 is a rising one, so the first step goes up to 5.2 and turns to phase 0; the
    // second falls to 5.0.
    BobTrace bob = traceBob(jelly, 2);
    EXPECT_FLOAT_EQ(bob.vy[1], 5.2f);
    EXPECT_EQ(bob.state[1], 0);
    EXPECT_FLOAT_EQ(bob.vy[2], 5.0f) << "falling back towards 0 as from the start";
}

TEST_F(FishRunTest, AJellyfishWithoutSpeedStaysUpright) {
    addEmptySpawner();
    // With no horizontal speed the ratio behind the tilt would divide by 0, so the angle has to
    // stay 0 instead.
    SpriteFish* jelly = addFish(kFishJellyfish, 1920, 360, 0);
    for (int frame = 0; frame < 150; ++frame) {  // through vy = 0 and both turns
        stepFrames(1);
        ASSERT_EQ(jelly->getPhysicsBody()->GetAngle(), 0.0f) << frame;
    }
    EXPECT_FLOAT_EQ(jelly->getPhysicsBody()->GetPosition().x, 60) << "bobbing in place";

    spawner->setsudu(-21);
    stepFrames(1);
    // Read after the step, so the expected tilt uses the same velocity the bob has just set.
    b2Vec2 v = velocityOf(jelly);
    EXPECT_FLOAT_EQ(jelly->getPhysicsBody()->GetAngle(), std::atan(v.y / v.x));
    EXPECT_LT(jelly->getPhysicsBody()->GetAngle(), 0) << "rising while swimming left";
}

}  // namespace
