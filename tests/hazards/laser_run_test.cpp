// A long run of laser waves beside the obstacle field and its attacks: wave after wave ends, and
// the nodes and bodies they leave behind stay bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "hazards/laser_fixture.h"

namespace {

class LaserLongRun : public laser_testing::LaserRunTest {};

TEST_F(LaserLongRun, WavesKeepComingAndLeaveNothingBehind) {
    testing_support::keepServiceLogs();
    run->currentSpace = 2000;
    laser->schedule(&LaserLayer::addsprite, 5);  // the 2000 m stage
    field->stopAllJGupdate(false);
    field->addYLsprite(2, 1408);

    int waves = 0;
    bool wasPending = false;
    std::size_t mostLaserChildren = 0, mostBodies = 0, mostFieldChildren = 0;
    for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
        frames(1);
        if (frame % 997 == 0) pin(pinned + 1);  // the clock moves on, so the reseeds differ
        // The coin trails stand still in this run layer; its cull of coins would take them.
        if (frame % 60 == 0) run->coinBatchNode()->removeAllChildrenWithCleanup(true);
        if (wasPending && !laser->laserPending) ++waves;
        wasPending = laser->laserPending;
        mostLaserChildren = std::max(mostLaserChildren, laser->childrenCount());
        mostBodies = std::max(mostBodies, worldBodies() - coinCount());
        mostFieldChildren = std::max(mostFieldChildren, field->childrenCount());
        if (!laser->waveStarted || !laser->laserPending) {
            ASSERT_EQ(childrenTagged(kTagBeam), 0) << "frame " << frame;
            ASSERT_TRUE(laser->beamBodies.empty());
        }
    }
    if (laser->waveStarted && laser->laserPending) {  // a wave in progress runs to its end
        ASSERT_GT(framesUntil([&] { return !laser->laserPending; }, 600), 0);
        ++waves;
    }
    EXPECT_GE(waves, 5);
    EXPECT_LE(mostLaserChildren, 16u) << "two emitters, a beam and a glow per lane";
    EXPECT_LE(mostBodies, 20u) << "besides the coins";
    EXPECT_LE(mostFieldChildren, 20u);
    EXPECT_EQ(run->bodies->pendingCount(), 0u);
    int stops = 0;
    for (const std::string& call : engine::AudioEngine::instance().calls())
        stops += call.rfind("stopEffect", 0) == 0;
    EXPECT_EQ(laser_testing::logged(laser_testing::kPlayLaser), waves) << "a loop a wave";
    EXPECT_EQ(stops, waves) << "and every one stopped";
}

}  // namespace
