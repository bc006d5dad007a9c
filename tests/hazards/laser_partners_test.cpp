// The laser layer with its two real partners, the obstacle field and the pickup spawner: a wave
// waits for both to empty, and after it the spawner's own roll is running again.
#include <gtest/gtest.h>

#include <vector>

#include "hazards/Background.h"
#include "hazards/LaserLayer.h"
#include "submarine/PickupRunFixture.h"
#include "submarine/Props.h"

namespace {

class LaserPartners : public pickup_testing::PickupRunTest {};

TEST_F(LaserPartners, AWaveWaitsForTheRealSpawnerAndFieldThenTheSpawnerRollsAgain) {
    Background* field = addField();
    for (const engine::RefPtr<Sprite>& pole : std::vector(field->poleList))
        pole->removeFromParentAndCleanup(true);
    field->poleList.clear();
    ProsLayer* spawner = addSpawner();
    LaserLayer* laser = LaserLayer::initLayer(run->bodies);
    run->addChild(laser, 3, kTagLaserLayer);

    spawner->addPros(1, 0, {0, 0});
    ASSERT_EQ(pickups(spawner).size(), 1u);
    laser->laserPending = true;  // a wave armed with one lane
    laser->laneCount = 1;
    laser->unschedule(&LaserLayer::addsprite);
    frames(30);
    EXPECT_FALSE(spawner->isScheduled(&ProsLayer::addPros_update)) << "no rolls while a wave is pending";
    EXPECT_FALSE(laser->waveStarted) << "a pickup is still on screen";

    moveTo(pickups(spawner).front(), -20);  // past the cull line
    int waited = 0;
    while (!laser->waveStarted && waited < 10) {
        frames(1);
        ++waited;
    }
    EXPECT_TRUE(laser->waveStarted) << "both partners are empty";
    EXPECT_TRUE(laser->propsClearSeen);
    EXPECT_TRUE(spawner->propPairs.empty());

    int ended = 0;
    while (laser->laserPending && ended < 1200) {
        frames(1);
        ++ended;
    }
    ASSERT_FALSE(laser->laserPending) << "the wave ended";
    EXPECT_TRUE(spawner->isScheduled(&ProsLayer::addPros_update))
        << "the laser layer restarted the spawner's own roll";
    EXPECT_FALSE(spawner->propsClearSent);
}

}  // namespace
