// What a crash stops and a revive starts again: the pickup roll (every 4 s after the revive), the
// warning roll past 499 m, and the laser roll, which runs on through both.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "hazards/Background.h"
#include "hazards/LaserLayer.h"
#include "run/GameMain.h"
#include "run/RunSceneFixture.h"
#include "submarine/ProsLayer.h"

namespace {

using testing_support::stepFrames;

// Reseeds the generator on every frame, among the timers, so that a warning roll firing after it
// in the same frame always draws an attack and shows its sign.
class AttackSeeder : public engine::Node {
public:
    AttackSeeder() {
        for (seed_ = 1;; ++seed_) {
            srand48(seed_);
            if (lrand48() % 100 <= 49 && lrand48() % 4 >= 1) break;
        }
    }
    void reseed(float) { srand48(seed_); }

private:
    long seed_ = 0;
};

class CrashRollsTest : public run_testing::RunSceneTest {
protected:
    void SetUp() override {
        RunSceneTest::SetUp();
        run = liveRun();
    }
    // Whole metres run, set through the distance travelled: the next live frame publishes them
    // and fires the stage of their band.
    void runTo(int metres) {
        run->distanceAccumulator = 1.5f * static_cast<float>(metres) + 0.5f;
        stepFrames(1);
        ASSERT_GE(run->getCurrentSpace(), metres);
    }
    void crashToGameOver() {
        run->deadlyContact();
        int frames = 0;
        while (run->timeStep != 0 && frames++ < 400) stepFrames(1);
        ASSERT_EQ(run->timeStep, 0);
    }
    bool warningRoll() const { return run->obstacleField->isScheduled(&Background::sendJGfunction); }
    bool laserRoll() const {
        return static_cast<LaserLayer*>(run->laserLayer)->isScheduled(&LaserLayer::addsprite);
    }
    bool pickupRoll() const { return run->propsLayer->isScheduled(&ProsLayer::addPros_update); }
    GameMain* run = nullptr;
};

TEST_F(CrashRollsTest, CrashStopsThePickupAndWarningRollsAndTheReviveStartsThemAgain) {
    struct Case {
        int metres;
        bool warningsStop;
    } cases[] = {{300, false}, {700, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.metres);
        if (c.metres < 500) run->obstacleField->schedule(&Background::sendJGfunction, 15);
        runTo(c.metres);
        ASSERT_TRUE(warningRoll());
        ASSERT_TRUE(pickupRoll());
        const bool laser = laserRoll();
        EXPECT_EQ(laser, c.metres >= 500) << "laser rolls begin with the 500 m stage";

        run->deadlyContact();
        stepFrames(1);
        EXPECT_FALSE(pickupRoll());
        EXPECT_TRUE(run->propsLayer->propPairs.empty());
        EXPECT_EQ(warningRoll(), !c.warningsStop);
        EXPECT_EQ(laserRoll(), laser) << "the laser roll runs on through the crash";

        int frames = 0;
        while (run->timeStep != 0 && frames++ < 400) stepFrames(1);
        run->fhDoing();
        EXPECT_TRUE(pickupRoll());
        EXPECT_TRUE(warningRoll());
        EXPECT_EQ(laserRoll(), laser) << "and through the revive";
        frames = 0;
        while (run->reviveGuard && frames++ < 400) stepFrames(1);
        ASSERT_FALSE(run->reviveGuard);
    }
}

TEST_F(CrashRollsTest, AfterTheReviveAPickupComesEveryFourSeconds) {
    crashToGameOver();
    run->propsLayer->spawnChance = 100;  // every roll brings one
    run->fhDoing();
    engine::RefPtr<engine::Node> newest;
    int arrivals[2] = {};
    int seen = 0;
    for (int frame = 1; frame <= 500 && seen < 2; ++frame) {
        stepFrames(1);
        const auto& pairs = run->propsLayer->propPairs;
        if (pairs.size() < 2 || pairs[pairs.size() - 2] == newest) continue;
        newest = pairs[pairs.size() - 2];
        arrivals[seen++] = frame;
    }
    ASSERT_EQ(seen, 2);
    EXPECT_NEAR(arrivals[0], 240, 1);
    EXPECT_NEAR(arrivals[1], 480, 1);
}

TEST_F(CrashRollsTest, PastFiveHundredMetresTheReviveRollsWarningsEveryEightSeconds) {
    runTo(700);  // the 500 m stage: a warning roll every 15 s
    static_cast<LaserLayer*>(run->laserLayer)->unschedule(&LaserLayer::addsprite);  // no waves
    crashToGameOver();
    run->obstacleField->warningList.clear();
    auto* seeder = new AttackSeeder();
    seeder->autorelease();
    run->addChild(seeder);
    seeder->schedule(&AttackSeeder::reseed);  // before the rolls the revive schedules
    run->fhDoing();
    int frame = 0;
    while (run->obstacleField->warningList.empty() && frame < 1000) {
        stepFrames(1);
        ++frame;
    }
    EXPECT_NEAR(frame, 480, 1);
}

}  // namespace
