// What a laser wave must survive: the speed stages rolling again while it is armed or running, the
// laser sound on every way out, and a crash during the wave, before and after the revive.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "hazards/laser_fixture.h"

namespace {

using laser_testing::Draws;
using laser_testing::kPlayLaser;
using laser_testing::logged;
using laser_testing::seedWhere;

class LaserFaults : public laser_testing::LaserRunTest {
protected:
    /// The roll as a speed stage brings it, with draws that would arm a one-lane wave: it must
    /// neither draw nor touch the wave.
    void stageRolls() {
        laser->schedule(&LaserLayer::addsprite, 6);
        srand48(seedWhere([](Draws& d) { return d.next(100) <= 20 && d.next(4) == 0; }));
        const auto before = laser_testing::generatorState();
        laser->addsprite(0);
        EXPECT_EQ(laser_testing::generatorState(), before) << "a roll over a pending wave draws nothing";
        EXPECT_EQ(laser->laneCount, 4);
    }
    /// A crash at 1200 m a second into a wave: it stops the pickup and attack rolls.
    void crashDuringAWave() {
        run->currentSpace = 1200;
        arm(2);
        ASSERT_GT(framesUntil([&] { return laser->waveStarted; }, 3), 0);
        frames(60);
        run->crashed = true;
        props->unschedule(&laser_testing::PropsStandIn::addPros_update);
        field->stopAllJGupdate(true);
    }
};

TEST_F(LaserFaults, StageRollsOverAnArmedOrRunningWaveLeaveItToEnd) {
    field->addYLsprite(0, 900);
    arm(4);
    frames(2);
    ASSERT_TRUE(laser->propsClearSeen);
    ASSERT_FALSE(laser->fieldClearSeen);
    stageRolls();
    EXPECT_TRUE(laser->propsClearSeen) << "the spawner's clear flag, consumed, is not forgotten";

    moveTo(field->poleList.front(), -13);
    ASSERT_GT(framesUntil([&] { return laser->waveStarted; }, 3), 0) << "the wave still starts";
    frames(150);  // the first beams are out
    stageRolls();

    int mostBeams = 0;
    const int ended = framesUntil(
        [&] {
            mostBeams = std::max(mostBeams, childrenTagged(kTagBeam));
            return !laser->laserPending;
        },
        600);
    EXPECT_GT(ended, 0) << "the wave retracts and ends";
    EXPECT_EQ(mostBeams, 4);
    EXPECT_EQ(laser->childrenCount(), 0u);
}

TEST_F(LaserFaults, LaneWalkStopsAtTheLanesDrawn) {
    // A lane count that no longer matches the lanes drawn must not read past them.
    laser->laserPending = laser->waveStarted = true;
    laser->addLaser(2);
    laser->laneCount = 4;
    int mostBeams = 0;
    const int retracted = framesUntil(
        [&] {
            mostBeams = std::max(mostBeams, childrenTagged(kTagBeam));
            return laser->retractStarted;
        },
        600);
    EXPECT_GT(retracted, 0);
    EXPECT_EQ(mostBeams, 2);
}

enum class Exit { Retraction, EffectsTurnedOff, LayerRemoved, SceneReplaced };

std::string exitName(const testing::TestParamInfo<Exit>& info) {
    const char* names[] = {"Retraction", "EffectsTurnedOff", "LayerRemoved", "SceneReplaced"};
    return names[static_cast<int>(info.param)];
}

class LaserSound : public laser_testing::LaserRunTest, public testing::WithParamInterface<Exit> {};

TEST_P(LaserSound, LoopStopsOnEveryWayOutOfAWave) {
    testing_support::keepServiceLogs();
    arm(1);
    ASSERT_GT(framesUntil([&] { return laser->laserSoundId != 0; }, 300), 0);
    const std::string stop = "stopEffect " + std::to_string(laser->laserSoundId);
    frames(30);
    switch (GetParam()) {
        case Exit::Retraction:
            break;
        case Exit::EffectsTurnedOff:
            app.effectsOn = false;
            break;
        case Exit::LayerRemoved: {
            const engine::RefPtr<LaserLayer> kept = laser;  // out of the scene, not yet destroyed
            laser->removeFromParentAndCleanup(true);
            EXPECT_EQ(logged(stop), 1) << "stopped as it leaves the scene";
            laser = nullptr;
            break;
        }
        case Exit::SceneReplaced:
            engine::Director::instance().replaceScene(engine::Scene::create());
            laser = nullptr;
            break;
    }
    if (GetParam() == Exit::SceneReplaced)
        testing_support::stepFrames(300);  // the run layer has gone with its scene
    else
        frames(300);
    EXPECT_EQ(logged(kPlayLaser), 1);
    EXPECT_EQ(logged(stop), 1);
    if (laser) {
        EXPECT_FALSE(laser->laserPending) << "the wave has ended";
    }
}

INSTANTIATE_TEST_SUITE_P(Exits, LaserSound,
                         testing::Values(Exit::Retraction, Exit::EffectsTurnedOff, Exit::LayerRemoved,
                                         Exit::SceneReplaced),
                         exitName);

TEST_F(LaserFaults, WaveWithEffectsOffRunsSilent) {
    testing_support::keepServiceLogs();
    app.effectsOn = false;
    ASSERT_TRUE(runWave(2));
    EXPECT_EQ(logged(kPlayLaser), 0);
    for (const std::string& call : engine::AudioEngine::instance().calls())
        EXPECT_EQ(call.rfind("stopEffect", 0), std::string::npos) << call;
}

TEST_F(LaserFaults, WaveEndingInACrashRestartsNothingUntilTheRevive) {
    crashDuringAWave();
    ASSERT_GT(framesUntil([&] { return !laser->laserPending; }, 600), 0);

    EXPECT_TRUE(laser->isScheduled(&LaserLayer::addsprite)) << "the laser roll runs on through a crash";
    EXPECT_FALSE(field->isScheduled(&Background::sendJGfunction));
    EXPECT_FALSE(props->isScheduled(&laser_testing::PropsStandIn::addPros_update));
    frames(120);
    EXPECT_TRUE(field->poleList.empty()) << "no poles during the crash";
    EXPECT_TRUE(props->rolls.empty());
    // The flags are handed back, so the next wave can start.
    EXPECT_FALSE(field->fieldClearSent);
    EXPECT_TRUE(field->warnScheduleOn);
    EXPECT_FALSE(props->propsClearSent);

    run->crashed = false;  // the revive, which starts the rolls again itself
    frames(1);
    ASSERT_EQ(field->poleList.size(), 3u) << "the pole stream starts again";
    EXPECT_EQ(static_cast<int>(field->poleList.front()->position().x), 1408);
    frames(1);
    EXPECT_EQ(field->poleList.size(), 3u) << "once";
}

TEST_F(LaserFaults, WaveEndingAfterTheReviveRestartsTheRollsAsInALiveRun) {
    crashDuringAWave();
    run->reviving = true;  // the revive starts them again; the submarine moves back meanwhile
    field->stopAllJGupdate(false);
    props->schedule(&laser_testing::PropsStandIn::addPros_update, 4);
    frames(1);
    ASSERT_FALSE(props->isScheduled(&laser_testing::PropsStandIn::addPros_update)) << "the wave stops it";

    ASSERT_GT(framesUntil([&] { return !laser->laserPending; }, 600), 0);
    ASSERT_TRUE(run->crashed) << "still moving back";
    EXPECT_TRUE(props->isScheduled(&laser_testing::PropsStandIn::addPros_update));
    EXPECT_TRUE(field->isScheduled(&Background::sendJGfunction));
    EXPECT_EQ(field->poleList.size(), 3u) << "the pole wave after the wave, at once";
    const int end = props->frame;
    frames(4 * 60 + 1);
    ASSERT_EQ(props->rolls.size(), 1u);
    EXPECT_NEAR(props->rolls.front() - end, 4 * 60, 1) << "4 s after the wave";
}

}  // namespace
