// What a crash stops and a revive starts again: the pickup roll (every 4 s after the revive), the
// warning roll past 499 m, and the laser roll, which runs on through both; a laser wave that ends
// after the revive rolls the pickups again as in a live run.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "hazards/Background.h"
#include "hazards/LaserLayer.h"
#include "run/GameMain.h"
#include "run/RunSceneFixture.h"
#include "submarine/Hero.h"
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

TEST_F(CrashRollsTest, AWaveEndingAfterTheReviveRollsThePickupsAgain) {
    struct Case {
        const char* name;
        int offerFrames;      // the revive tapped this long after the offer opened
        bool endsMovingBack;  // the wave ends after the revive, before the move back has
    } cases[] = {{"revived at once", 2, true}, {"revived after the wave", 30, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run = liveRun();
        auto* laser = static_cast<LaserLayer*>(run->laserLayer);
        for (int i = 0; i < 200 && !laser->laserPending; ++i) laser->addsprite(0);
        ASSERT_TRUE(laser->laserPending);
        for (int i = 0; i < 60 * 60 && laser->beamBodies.empty(); ++i) {
            run->reviveGuard = true;  // nothing ends the run before the beams
            stepFrames(1);
        }
        run->reviveGuard = false;
        ASSERT_FALSE(laser->beamBodies.empty()) << "the wave fired";
        b2Body* heroBody = run->hero->getPhysicsBody();
        const float beamY = laser->beamBodies.front()->followedBody()->GetPosition().y;
        heroBody->SetTransform(b2Vec2(heroBody->GetPosition().x, beamY), 0);  // steered into the beam
        for (int i = 0; i < 5 && !run->crashed; ++i) stepFrames(1);
        ASSERT_TRUE(run->crashed);
        for (int i = 0; i < 400 && run->timeStep != 0; ++i) stepFrames(1);
        ASSERT_EQ(run->timeStep, 0);

        run->propsLayer->spawnChance = 100;  // every roll brings one
        run->ownedSMKS = 50;
        stepFrames(c.offerFrames);
        ASSERT_EQ(laser->laserPending, c.endsMovingBack) << "the wave is pending at the revive";
        run_testing::tapOffer(run, run_testing::OfferButton::Revive);
        ASSERT_NE(run->timeStep, 0) << "revived";
        int waveEnd = 0, firstPickup = -1;
        for (int frame = 1; frame <= 600 && firstPickup < 0; ++frame) {
            const bool pending = laser->laserPending;
            run->reviveGuard = true;
            stepFrames(1);
            if (pending && !laser->laserPending) {
                waveEnd = frame;
                EXPECT_TRUE(run->crashed) << "the wave ended during the move back";
            }
            if (!run->propsLayer->propPairs.empty()) firstPickup = frame;
        }
        EXPECT_EQ(waveEnd > 0, c.endsMovingBack);
        // The roll comes 4 s after the later of the revive and the wave's end.
        EXPECT_GT(firstPickup, waveEnd);
        EXPECT_LE(firstPickup, waveEnd + 241);
    }
}

}  // namespace
