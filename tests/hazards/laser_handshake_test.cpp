// The laser handshake with the real obstacle field and a stand-in spawner: the arming roll, no
// wave before both partners are clear, and after the wave the rolls back at their intervals by
// distance with a new pole wave.
#include <gtest/gtest.h>

#include <vector>

#include "hazards/laser_fixture.h"

namespace {

using laser_testing::Draws;
using laser_testing::seedWhere;

class LaserHandshake : public laser_testing::LaserRunTest {};

TEST_F(LaserHandshake, RollArmsAWaveOnZeroToTwentyAndThenStopsItself) {
    struct Case {
        long draw;
        bool arms;
    };
    // The draws sit on both sides of the limit: 20 still arms a wave and 21 does not.
    for (const Case c : {Case{0, true}, Case{20, true}, Case{21, false}, Case{99, false}}) {
        SCOPED_TRACE(c.draw);
        // A case that armed leaves the wave pending and the roll stopped, so both are put back
        // before the next one.
        laser->laserPending = false;
        laser->schedule(&LaserLayer::addsprite, 10);
        const long seed = seedWhere([&](Draws& d) { return d.next(100) == c.draw; });
        // The replay follows the same seed: its first draw is the arming roll, its second picks
        // the lanes. A second draw with remainder 3 by 4 means four lanes.
        Draws replay(seed);
        replay.next();
        const int lanes = static_cast<int>(replay.next(4)) + 1;
        laser->laneCount = 0;
        // The flags start out true, the opposite of what arming leaves, so the checks below see
        // the roll clear them and not just find them false.
        laser->fieldClearSeen = laser->propsClearSeen = laser->waveStarted = laser->reArmed = true;
        srand48(seed);
        laser->addsprite(0);
        EXPECT_EQ(laser->laserPending, c.arms);
        EXPECT_EQ(laser->isScheduled(&LaserLayer::addsprite), !c.arms)
            << "the roll stops until the wave ends";
        if (c.arms) {
            EXPECT_EQ(laser->laneCount, lanes);
            EXPECT_FALSE(laser->fieldClearSeen || laser->propsClearSeen || laser->waveStarted ||
                         laser->reArmed);
        } else {
            EXPECT_EQ(laser->laneCount, 0);
        }
    }
}

TEST_F(LaserHandshake, WaveWaitsUntilTheFieldAndTheSpawnerHaveBothEmptied) {
    field->addYLsprite(0, 900);
    ASSERT_EQ(field->poleList.size(), 1u);
    auto* pickup = engine::Node::create();
    props->addChild(pickup);
    arm(2);

    frames(30);
    EXPECT_FALSE(laser->waveStarted) << "a pole and a pickup are on screen";
    EXPECT_EQ(laser->childrenCount(), 0u);
    EXPECT_FALSE(field->warnScheduleOn) << "the field stopped its attacks";

    // The pickup goes first and the pole stays, which shows that one partner's clear flag is taken
    // and remembered without starting the wave.
    pickup->removeFromParentAndCleanup(true);
    frames(2);
    EXPECT_TRUE(laser->propsClearSeen);
    EXPECT_FALSE(props->propsClear) << "consumed";
    EXPECT_FALSE(laser->waveStarted) << "the pole is still on screen";

    moveTo(field->poleList.front(), -13);
    const int started = framesUntil([&] { return laser->waveStarted; }, 10);
    // Two frames are allowed because the field has to raise its flag and the laser layer has to
    // take it up, which need not fall in the same frame.
    EXPECT_GE(started, 1);
    EXPECT_LE(started, 2);
    EXPECT_TRUE(laser->fieldClearSeen);
    EXPECT_FALSE(field->fieldClear) << "consumed";
    EXPECT_EQ(childrenTagged(kTagEmitterLeft), 2);
}

TEST_F(LaserHandshake, AfterAWaveTheLaserRollIsBackAtTenSecondsWhateverTheStageHadSet) {
    // The stage's interval differs from the ten seconds expected after the wave, so a layer that
    // merely kept the old one would arm near frame 300 and fail.
    laser->schedule(&LaserLayer::addsprite, 5);  // the 2000 m stage
    run->currentSpace = 2000;
    ASSERT_TRUE(runWave(3));
    EXPECT_TRUE(laser->isScheduled(&LaserLayer::addsprite));
    EXPECT_TRUE(laser->reArmed);

    // Nothing else may draw until the roll: no poles, no attacks.
    clearPoles();
    field->stopAllJGupdate(true);
    // The seed is set after the wave has run, since its own draws would have moved the generator
    // on. The next number drawn must be the roll's, and it passes.
    srand48(seedWhere([](Draws& d) { return d.next(100) <= 20; }));
    EXPECT_NEAR(framesUntil([&] { return laser->laserPending; }, 1000), 600, 1);
}

// A distance in metres at which a wave ends, and the seconds between attack rolls expected from
// there on.
struct RollCase {
    int metres;
    int attackSeconds;
};

class LaserRollsAfterWave : public laser_testing::LaserRunTest,
                            public testing::WithParamInterface<RollCase> {};

TEST_P(LaserRollsAfterWave, FieldAndSpawnerRollAgainAtTheirIntervalsWithThreeNewPoles) {
    const RollCase c = GetParam();
    field->schedule(&Background::sendJGfunction, 6);  // a speed stage's
    run->currentSpace = c.metres;
    ASSERT_TRUE(runWave(1));
    const int endedAt = props->frame;

    EXPECT_FALSE(field->fieldClearSent);
    EXPECT_TRUE(field->warnScheduleOn);
    EXPECT_FALSE(props->propsClearSent);
    EXPECT_TRUE(props->isScheduled(&laser_testing::PropsStandIn::addPros_update))
        << "the spawner's own name of its roll is the one the laser layer scheduled";
    ASSERT_EQ(field->poleList.size(), 3u) << "three single poles";
    // The screen is 1280 wide, and 1.1 times that is 1408.
    EXPECT_EQ(static_cast<int>(field->poleList.front()->position().x), 1408) << "from 1.1 widths";

    // The attack roll's interval: the first roll that draws an attack shows its sign. Nothing else
    // draws meanwhile.
    clearPoles();
    // The laser roll is due ten seconds after the wave, at frame 600. In the 15 s cases it would
    // take the seeded draws before the attack roll comes at frame 900.
    laser->unschedule(&LaserLayer::addsprite);
    srand48(seedWhere([](Draws& d) { return d.next(100) <= 49 && d.next(4) >= 1; }));
    EXPECT_NEAR(framesUntil([&] { return !field->warningList.empty(); }, 1200), c.attackSeconds * 60, 1);
    ASSERT_FALSE(props->rolls.empty());
    EXPECT_NEAR(props->rolls.front() - endedAt, 240, 1) << "the pickup roll every 4 s";
}

// The distances straddle both edges of the longer interval: 500 m still gives 8 s, 501 to 999 m
// give 15 s, and 1000 m is back at 8 s.
INSTANTIATE_TEST_SUITE_P(ByDistance, LaserRollsAfterWave,
                         testing::Values(RollCase{500, 8}, RollCase{501, 15}, RollCase{800, 15},
                                         RollCase{999, 15}, RollCase{1000, 8}, RollCase{2500, 8}),
                         [](const testing::TestParamInfo<RollCase>& info) {
                             return std::to_string(info.param.metres) + "m";
                         });

}  // namespace
