// The spawner's first fish, its roll for the next one and the draws both take, replayed from
// the pinned second.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "hazards/FishRunFixture.h"
#include "submarine/BodyFollower.h"
#include "support/HazardSensor.h"

namespace {

using fish_testing::DrawnFish;
using fish_testing::FishRunTest;
using fish_testing::kDrawRange;
using fish_testing::replayFishDraws;
using testing_support::stepFrames;

// The first seed from `from` whose first frame's roll calls addsprite with n fish.
long seedForRoll(int n, long from = 1) {
    // The search has no limit, so n must be a count the sum below can give, 0 or 1 for a fraction
    // under one. It leaves the generator moved on, so callers seed again with the result.
    for (long seed = from;; ++seed) {
        srand48(seed);
        // The first draw decides whether addsprite is called at all: only remainders 0 and 1 pass,
        // two in a hundred.
        if (lrand48() % 100 >= 2) continue;
        float f = static_cast<float>(lrand48()) / kDrawRange;
        // Doubling and truncating turns a fraction of 0.3 into no fish and 0.7 into one.
        if (static_cast<int>(f + f) == n) return seed;
    }
}

TEST_F(FishRunTest, EnteringMakesOneFishAtOnceFromTheDrawsOfThePinnedSecond) {
    std::set<int> kinds;
    for (std::time_t second = fish_testing::kSecond; second < fish_testing::kSecond + 12; ++second) {
        SCOPED_TRACE(second);
        engine::pinClock(second);
        srand48(second);
        DrawnFish expected = replayFishDraws();
        // The draw that follows the replay's last one. The spawner reseeds from the pinned second
        // as it enters, so one draw more or fewer on its side would leave a different number next.
        long next = lrand48();

        addSpawner();
        ASSERT_EQ(fish().size(), 1u);
        SpriteFish* made = fish()[0];
        EXPECT_EQ(made->kind, expected.kind);
        EXPECT_EQ(made->tag(), kTagFishBody);
        EXPECT_EQ(made->zOrder(), kFishZ);
        EXPECT_EQ(spawner->lastFish, made);
        b2Body* body = made->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 1920.0f / 32);
        EXPECT_FLOAT_EQ(body->GetPosition().y, static_cast<float>(expected.y) / 32);
        EXPECT_EQ(lrand48(), next) << "the fish took exactly its draws";
        kinds.insert(made->kind);

        // Each second needs an empty world, or the next pass would count this fish as well; its
        // body must go with the spawner.
        spawner->removeFromParentAndCleanup(true);
        EXPECT_EQ(bodyCount(), 0u);
    }
    EXPECT_EQ(kinds.size(), 3u) << "a dozen seconds show every kind";
}

TEST_F(FishRunTest, AFishIsASensorOfTheHazardFilterSizedByItsPicture) {
    addEmptySpawner();
    struct Case {
        int kind;
        float width, height;  // the placeholder frames, in points
    };
    for (Case c : {Case{kFishSwordfish, 168, 56}, Case{kFishShark, 180, 84}, Case{kFishJellyfish, 72, 96}}) {
        SCOPED_TRACE(c.kind);
        SpriteFish* made = addFish(c.kind, 640, 360, 0);
        b2Body* body = made->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(bodyOwner(body), made);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        EXPECT_FLOAT_EQ(body->GetAngularDamping(), 0.05f);
        // The box is checked by its half extents in metres, at 32 points a metre: the swordfish's
        // 168 by 56 points give 2.625 by 0.875.
        testing_support::expectHazardSensorBox(body, c.width / 2 / 32, c.height / 2 / 32);
        EXPECT_FALSE(made->isHit);
        made->removeFromParentAndCleanup(true);
    }
}

TEST_F(FishRunTest, TheRollReseedsEvenWhenItMakesNoFish) {
    addEmptySpawner();
    srand48(seedForRoll(0));
    stepFrames(1);
    EXPECT_TRUE(fish().empty());
    long after = lrand48();
    srand48(fish_testing::kSecond);
    EXPECT_EQ(after, lrand48()) << "the generator starts again from the pinned second";
}

TEST_F(FishRunTest, ARollOfOneMakesTheFishOfThePinnedSecond) {
    addEmptySpawner();
    srand48(fish_testing::kSecond);
    DrawnFish expected = replayFishDraws();

    // The replay has used up draws, so the generator is set again for the roll itself.
    srand48(seedForRoll(1));
    stepFrames(1);
    ASSERT_EQ(fish().size(), 1u);
    EXPECT_EQ(fish()[0]->kind, expected.kind);
    EXPECT_FLOAT_EQ(fish()[0]->getPhysicsBody()->GetPosition().y, static_cast<float>(expected.y) / 32);
}

TEST_F(FishRunTest, FramesWithoutACallTakeOneDrawAndFramesWithAFishNone) {
    addEmptySpawner();
    long seed = 1;
    for (;; ++seed) {  // a frame whose roll fails
        srand48(seed);
        if (lrand48() % 100 >= 2) break;
    }
    // A frame that takes exactly one draw leaves this seed's second number as the next one.
    srand48(seed);
    lrand48();
    long second = lrand48();
    srand48(seed);
    stepFrames(1);
    EXPECT_TRUE(fish().empty());
    EXPECT_EQ(lrand48(), second);

    addFish(kFishShark, 1920, 360, -21);
    // Seeding comes after the fish is added, so draws made for it do not count. Five frames that
    // draw nothing leave the first number waiting.
    srand48(seed);
    long first = lrand48();
    srand48(seed);
    stepFrames(5);
    EXPECT_EQ(lrand48(), first) << "no roll while a fish lives";
}

}  // namespace
