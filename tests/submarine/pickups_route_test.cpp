// A pickup as it enters: its picture, tag and sensor body beyond the right edge, the route drawn
// after a reseed with the current second, the weave its vertical speed runs, and the streak that
// follows it from the next frame.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "shell/ObstacleSupport.h"
#include "submarine/PickupRunFixture.h"
#include "support/HazardSensor.h"

namespace {

using hazard_testing::kH;
using hazard_testing::kW;
using pickup_testing::Draws;
using pickup_testing::kSecond;
using pickup_testing::Route;
using pickup_testing::routeOf;

class PickupRouteTest : public pickup_testing::PickupRunTest {
protected:
    /// A second whose reseed draws the route of that limit.
    static long secondFor(int limit) {
        // The search has no upper end, so limit must be one that routeOf can return (15 or 25 in
        // these tests); with another value it would never come back.
        for (long second = kSecond;; ++second) {
            Draws draws(second);
            if (routeOf(draws.next(3)).limit == limit) return second;
        }
    }
};

TEST_F(PickupRouteTest, EachKindEntersBeyondTheRightEdgeWithItsPictureAndASensorBox) {
    // Indexed by kind, so the order here is the order of the kinds, and a further kind needs a
    // name added before the loop reaches it.
    const char* const frameNames[] = {"Mfhz.png", "Mpsq.png", "Mct.png", "Mbaoxiang.png", "Msmks.png"};
    ProsLayer* spawner = addSpawner();
    for (int kind = 0; kind < kPropKinds; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        // A different second for each kind, since adding a pickup reseeds from the clock: one
        // shared second would give all five the same route.
        const long second = kSecond + 10 + kind;
        pin(second);
        spawner->addPros(1, kind, engine::Vec2(0, 0));
        Props* prop = pickups(spawner).back();
        EXPECT_EQ(prop->tag(), 200 + kind);
        EXPECT_EQ(prop->zOrder(), 2);
        EXPECT_FALSE(prop->isTaken);
        engine::SpriteFrame* frame = engine::SpriteFrameCache::instance().spriteFrameByName(frameNames[kind]);
        ASSERT_NE(frame, nullptr);
        ASSERT_NE(prop->sprite, nullptr);
        EXPECT_TRUE(prop->sprite->isFrameDisplayed(frame));

        b2Body* body = prop->getPhysicsBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(bodyOwner(body), prop);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        // Box2D works in metres, at 32 points to the metre, so the point sizes are divided by 32.
        // The body starts at one and a half times kW and half of kH.
        EXPECT_FLOAT_EQ(body->GetPosition().x, 1.5f * kW / 32);
        EXPECT_FLOAT_EQ(body->GetPosition().y, kH / 2 / 32);
        const engine::Size size = frameSize(engine::SpriteFrameCache::instance(), frameNames[kind]);
        // Half extents, as SetAsBox takes them: a picture 64 points wide gives 64 / 2 / 32 = 1
        // metre on each side of the centre.
        testing_support::expectHazardSensorBox(body, size.width / 2 / 32, size.height / 2 / 32);

        // With the kind passed in, the route is the first draw after the reseed, so a replay from
        // the same second gives the same one. No frame has run yet, so the body still has its
        // starting speed, the limit itself.
        Draws draws(second);
        const Route route = routeOf(draws.next(3));
        EXPECT_EQ(prop->routeLimit, route.limit);
        EXPECT_EQ(prop->routeVx, route.vx);
        EXPECT_EQ(body->GetLinearVelocity(),
                  b2Vec2(static_cast<float>(route.vx), static_cast<float>(route.limit)));
    }
    // Both routes came up among these seconds, so both were drawn through the table.
    std::vector<int> limits;
    for (const Props* prop : pickups(spawner)) limits.push_back(prop->routeLimit);
    EXPECT_NE(std::find(limits.begin(), limits.end(), 15), limits.end());
    EXPECT_NE(std::find(limits.begin(), limits.end(), 25), limits.end());
}

TEST_F(PickupRouteTest, TheVerticalSpeedWeavesInSteadyStepsBetweenItsTurningPoints) {
    ProsLayer* spawner = addSpawner();
    for (const int limit : {15, 25}) {
        SCOPED_TRACE("limit " + std::to_string(limit));
        pin(secondFor(limit));
        // Clears the pickup of the previous limit, so that only the new one is in the world.
        spawner->RemoveAllProps();
        spawner->addPros(1, kPropMagnet, engine::Vec2(0, 0));
        Props* prop = pickups(spawner).back();
        ASSERT_EQ(prop->routeLimit, limit);
        b2Body* body = prop->getPhysicsBody();
        const float startY = body->GetPosition().y;

        // L - 1, ..., 0, -1, ..., -(L + 1), -L, ..., 0, 1, ..., L + 1, L, ...: a cycle of 4 (L + 1).
        const int cycle = 4 * (limit + 1);
        std::vector<float> expected;
        float v = static_cast<float>(limit);
        int step = -1;
        for (int frame = 0; frame < 2 * cycle; ++frame) {
            v += static_cast<float>(step);
            // The comparison is strict, so the speed goes one past the limit before it turns. With
            // limit 15 it runs 14, 13, ... to -16, then up to 16 and back to 15 after 64 frames;
            // the second cycle shows that the pattern repeats without drift.
            if (step < 0 && v < -static_cast<float>(limit)) step = 1;
            if (step > 0 && v > static_cast<float>(limit)) step = -1;
            expected.push_back(v);
        }
        std::vector<float> seen;
        float top = startY, bottom = startY;
        for (int frame = 0; frame < 2 * cycle; ++frame) {
            frames(1);
            seen.push_back(body->GetLinearVelocity().y);
            EXPECT_FLOAT_EQ(body->GetLinearVelocity().x, static_cast<float>(prop->routeVx));
            top = std::max(top, body->GetPosition().y);
            bottom = std::min(bottom, body->GetPosition().y);
        }
        // Exact comparison works because the speeds are whole numbers, which a float holds
        // exactly.
        EXPECT_EQ(seen, expected);
        const float l = static_cast<float>(limit);
        // The body moves at its old speed before the weave changes it, so the first frame still
        // rises at the full limit: for 15, (15 + 14 + ... + 1) / 60 = 2 metres.
        EXPECT_NEAR(top - startY, l * (l + 1) / 120, 1e-3) << "the first rise";
        // A full swing starts from rest and peaks one past the limit: for 15, 1 + ... + 16 + ... +
        // 1 = 256, and 256 / 60 is about 4.27 metres.
        EXPECT_NEAR(top - bottom, (l + 1) * (l + 1) / 60, 1e-3) << "the swing";
    }
}

TEST_F(PickupRouteTest, TheStreakFollowsItsPickupFromTheNextFrame) {
    ProsLayer* spawner = addSpawner();
    spawner->addPros(2, kPropChest, engine::Vec2(0, 0));
    const std::vector<Props*> props = pickups(spawner);
    ASSERT_EQ(props.size(), 2u);
    for (const Props* prop : props) {
        engine::MotionStreak* streak = streakOf(spawner, prop);
        EXPECT_EQ(streak->tag(), kTagStreak);
        EXPECT_EQ(streak->zOrder(), 1);
        EXPECT_FLOAT_EQ(streak->fadeTime(), 0.5f);
        EXPECT_FLOAT_EQ(streak->strokeWidth(), 32);
        EXPECT_NE(streak->texture(), nullptr);
    }
    for (int frame = 1; frame <= 30; ++frame) {
        frames(1);
        for (const Props* prop : props) {
            const b2Vec2 p = prop->getPhysicsBody()->GetPosition();
            const engine::MotionStreak* streak = streakOf(spawner, prop);
            // Equal to the body's position after the step, so the streak has to be placed once the
            // world has moved; placed before, it would lag by a frame.
            EXPECT_EQ(streak->position(), engine::Vec2(32 * p.x, 32 * p.y)) << "frame " << frame;
        }
    }
    // Thirty frames are half a second, as long as the fade time checked above.
    EXPECT_GT(streakOf(spawner, props[0])->pointCount(), 10u) << "a trail behind it";
}

}  // namespace
