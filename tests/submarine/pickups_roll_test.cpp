// The spawn roll every 4 s, its stop on a crash and restart on a revive, and the spawner's side
// of the laser handshake against a stand-in laser layer.
#include <gtest/gtest.h>

#include "submarine/PickupRunFixture.h"

namespace {

constexpr int kRollFrames = 240;

class PickupRollTest : public pickup_testing::PickupRunTest {
protected:
    void SetUp() override {
        PickupRunTest::SetUp();
        writeSave("0", 99);  // every roll brings a pickup
    }
    std::size_t pickupCount(const ProsLayer* spawner) const { return pickups(spawner).size(); }
};

TEST_F(PickupRollTest, RollsEveryFourSecondsUntilTheCrashAndAgainAfterTheRevive) {
    ProsLayer* spawner = addSpawner();
    frames(kRollFrames - 1);
    EXPECT_EQ(pickupCount(spawner), 0u);
    frames(1);
    EXPECT_EQ(pickupCount(spawner), 1u);
    frames(kRollFrames);
    EXPECT_EQ(pickupCount(spawner), 2u);

    // The crash, as the run scene makes it.
    spawner->RemoveAllProps();
    spawner->unschedule(&ProsLayer::addPros_update);
    frames(3 * kRollFrames);
    EXPECT_EQ(spawner->childrenCount(), 0u);

    // The revive.
    spawner->schedule(&ProsLayer::addPros_update, kPropRollSeconds);
    frames(kRollFrames - 1);
    EXPECT_EQ(pickupCount(spawner), 0u);
    frames(1);
    EXPECT_EQ(pickupCount(spawner), 1u);
    EXPECT_FALSE(spawner->propsClear) << "no laser layer: no handshake";
}

TEST_F(PickupRollTest, APendingWaveStopsTheRollAndHearsOnceWhenTheSpawnerIsEmpty) {
    hazard_testing::LaserStandIn* laser = addLaser();
    ProsLayer* spawner = addSpawner();
    for (int wave = 0; wave < 2; ++wave) {
        SCOPED_TRACE("wave " + std::to_string(wave));
        frames(2 * kRollFrames);
        ASSERT_EQ(pickupCount(spawner), 2u);

        laser->laserPending = true;
        frames(1);
        EXPECT_FALSE(spawner->isScheduled(&ProsLayer::addPros_update));
        // A revive restarts the roll meanwhile: stopped again on the next frame.
        spawner->schedule(&ProsLayer::addPros_update, kPropRollSeconds);
        frames(1);
        EXPECT_FALSE(spawner->isScheduled(&ProsLayer::addPros_update));
        EXPECT_FALSE(spawner->propsClear) << "pickups are still there";

        // The pickups fly off; the flag goes up in the frame the last one leaves.
        bool raisedEarly = false;
        int n = 0;
        while (spawner->childrenCount() > 0 && n < 3000) {
            raisedEarly |= spawner->propsClear;
            frames(1);
            ++n;
        }
        ASSERT_EQ(spawner->childrenCount(), 0u);
        EXPECT_FALSE(raisedEarly);
        EXPECT_TRUE(spawner->propsClear);
        EXPECT_TRUE(spawner->propsClearSent);

        spawner->propsClear = false;  // the laser layer consumes it
        frames(3 * kRollFrames);
        EXPECT_FALSE(spawner->propsClear) << "raised once a wave";
        EXPECT_EQ(spawner->childrenCount(), 0u) << "nothing comes while the wave is pending";

        // The end of the wave, as the laser layer makes it.
        laser->laserPending = false;
        spawner->propsClearSent = false;
        spawner->schedule(&ProsLayer::addPros_update, kPropRollSeconds);
    }
}

TEST_F(PickupRollTest, AWaveArmedOnAnEmptySpawnerHearsAtOnce) {
    hazard_testing::LaserStandIn* laser = addLaser();
    ProsLayer* spawner = addSpawner();
    laser->laserPending = true;
    frames(1);
    EXPECT_TRUE(spawner->propsClear);
}

}  // namespace
