// Fish leave the run past the left edge with their bodies, one fish at a time, for as long as
// the run goes on.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/core/RefPtr.h"
#include "hazards/FishRunFixture.h"

namespace {

using fish_testing::FishRunTest;
using testing_support::stepFrames;

TEST_F(FishRunTest, AFishPastTheLeftEdgeGoesWithItsBody) {
    addEmptySpawner();
    struct Case {
        float x;  // points, where the body stands when the spawner looks
        bool culled;
    };
    for (Case c : {Case{-49, false}, Case{-50, false}, Case{-51, true}, Case{-400, true}}) {
        SCOPED_TRACE(c.x);
        SpriteFish* fish = addFish(kFishShark, c.x, 300, 0);
        engine::RefPtr<SpriteFish> watch(fish);  // outlives its removal, to see its body gone
        ASSERT_EQ(bodyCount(), 1u);
        stepFrames(1);
        EXPECT_EQ(spawner->childrenCount(), c.culled ? 0u : 1u);
        EXPECT_EQ(bodyCount(), c.culled ? 0u : 1u);
        EXPECT_EQ(run->bodies->pendingCount(), 0u);
        EXPECT_EQ(fish->getPhysicsBody() == nullptr, c.culled);
        spawner->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(FishRunTest, SeveralFishPastTheEdgeGoInOneFrame) {
    addEmptySpawner();
    const engine::RefPtr<SpriteFish> kept = addFish(kFishSwordfish, 600, 400, 0);
    for (float x : {-60.0f, -300.0f, -90.0f}) addFish(kFishShark, x, 300, 0);
    ASSERT_EQ(bodyCount(), 4u);
    stepFrames(1);
    ASSERT_EQ(fish().size(), 1u);
    EXPECT_EQ(fish()[0], kept.get());
    EXPECT_EQ(bodyCount(), 1u);
    EXPECT_EQ(run->bodies->ownedCount(), 1u);
}

TEST_F(FishRunTest, ALongRunMakesOneFishAtATimeAndLeavesNothingBehind) {
    addSpawner();
    spawner->setsudu(-29);
    std::set<int> kinds;
    int made = 0;
    std::size_t before = spawner->childrenCount();
    for (int frame = 0; frame < 60 * 60 * 4; ++frame) {
        if (frame % 60 == 0) engine::pinClock(fish_testing::kSecond + frame / 60);  // the seconds pass
        if (frame == 60 * 60) spawner->ChangeRoute();                               // a crash ...
        if (frame == 60 * 60 + 90) spawner->ChangeRoute();                          // ... and a revive
        stepFrames(1);
        ASSERT_LE(spawner->childrenCount(), 1u) << frame;
        ASSERT_EQ(bodyCount(), spawner->childrenCount()) << frame;
        ASSERT_EQ(run->bodies->pendingCount(), 0u);
        if (before == 0 && spawner->childrenCount() == 1) {
            ++made;
            kinds.insert(fish()[0]->kind);
            EXPECT_FLOAT_EQ(fish()[0]->fishSpeed, -29) << frame;
        }
        before = spawner->childrenCount();
    }
    EXPECT_GT(made, 20) << "fish keep coming";
    EXPECT_EQ(kinds.size(), 3u);
    // The spawner leaves with the run layer, and its fish's bodies with it.
    spawner->removeFromParentAndCleanup(true);
    EXPECT_EQ(bodyCount(), 0u);
    EXPECT_EQ(run->bodies->ownedCount(), 0u);
}

}  // namespace
