// The spawner run headless for minutes with a pickup on every roll, the clock ticking, laser waves
// and crashes with revives coming and going: what it holds stays bounded, every pickup has its
// streak and its body, and the world holds nothing else of it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/RefPtr.h"
#include "submarine/PickupRunFixture.h"

namespace {

constexpr int kMinutes = 6;
constexpr int kFrames = kMinutes * 60 * 60;
constexpr int kWaveEvery = 40 * 60;   // frames
constexpr int kWaveLength = 7 * 60;   // from the flag consumed to the wave's end
constexpr int kCrashEvery = 95 * 60;  // frames
constexpr int kReviveAfter = 5 * 60;

class PickupLongRunTest : public pickup_testing::PickupRunTest {};

TEST_F(PickupLongRunTest, MinutesOfPickupsLeaveOnlyTheBodiesOfThoseStillThere) {
    writeSave("0", 99);
    hazard_testing::LaserStandIn* laser = addLaser();
    ProsLayer* spawner = addSpawner();
    std::time_t second = pickup_testing::kSecond;
    int waveEndsAt = -1;
    int reviveAt = -1;
    std::size_t most = 0;
    int waves = 0;
    int created = 0;
    engine::RefPtr<Props> newest;  // held, so a new pickup never comes at its address

    for (int frame = 1; frame <= kFrames; ++frame) {
        if (frame % 60 == 0) pin(++second);
        if (frame % kWaveEvery == 0 && !laser->laserPending) laser->laserPending = true;
        if (frame % kCrashEvery == 0) {
            spawner->RemoveAllProps();
            spawner->unschedule(&ProsLayer::addPros_update);
            reviveAt = frame + kReviveAfter;
        }
        if (frame == reviveAt) spawner->schedule(&ProsLayer::addPros_update, kPropRollSeconds);
        frames(1);

        if (spawner->propsClear) {  // the laser layer's side
            spawner->propsClear = false;
            waveEndsAt = frame + kWaveLength;
        }
        if (frame == waveEndsAt) {
            laser->laserPending = false;
            spawner->propsClearSent = false;
            spawner->schedule(&ProsLayer::addPros_update, kPropRollSeconds);
            ++waves;
        }

        const std::vector<Props*> props = pickups(spawner);
        ASSERT_EQ(spawner->childrenCount(), spawner->propPairs.size()) << "frame " << frame;
        ASSERT_EQ(worldBodies(), 1 + props.size()) << "frame " << frame;
        most = std::max(most, props.size());
        if (!props.empty() && props.back() != newest) {
            newest = props.back();
            ++created;
        }
        for (const Props* prop : props) ASSERT_GE(prop->getPhysicsBody()->GetPosition().x, -6.25f);
    }

    EXPECT_GE(waves, kMinutes - 1);
    EXPECT_GT(created, 40);
    EXPECT_LE(most, 2u) << "a pickup is gone within seven seconds, one comes every four";
    spawner->removeFromParentAndCleanup(true);
    EXPECT_EQ(worldBodies(), 1u);
}

}  // namespace
