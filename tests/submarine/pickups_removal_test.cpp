// Pickups leave with their streaks and bodies: past the cull line (all of them in the same frame,
// however many), all at once on a crash, and one by one when taken; the spawner keeps running
// with nothing left.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "submarine/PickupRunFixture.h"

namespace {

class PickupRemovalTest : public pickup_testing::PickupRunTest {
protected:
    /// What is left of a pickup that was removed, held here so it can be looked at.
    struct Held {
        engine::RefPtr<Props> prop;
        engine::RefPtr<engine::MotionStreak> streak;
    };
    Held hold(ProsLayer* spawner, Props* prop) { return {prop, streakOf(spawner, prop)}; }

    static void expectGone(const Held& held) {
        EXPECT_EQ(held.prop->parent(), nullptr);
        EXPECT_EQ(held.prop->getPhysicsBody(), nullptr) << "its body went with it";
        EXPECT_EQ(held.streak->parent(), nullptr) << "its streak went with it";
    }

    /// Five pickups on screen, the streaks placed.
    std::vector<Props*> fiveOnScreen(ProsLayer* spawner) {
        for (int kind = 0; kind < kPropKinds; ++kind) spawner->addPros(1, kind, engine::Vec2(0, 0));
        std::vector<Props*> props = pickups(spawner);
        for (std::size_t i = 0; i < props.size(); ++i) moveTo(props[i], 6.0f + 6.0f * static_cast<float>(i));
        frames(1);
        return props;
    }
};

TEST_F(PickupRemovalTest, EveryPickupPastTheCullLineGoesInThatFrame) {
    ProsLayer* spawner = addSpawner();
    const std::vector<Props*> props = fiveOnScreen(spawner);
    // Three past the line, two of them side by side in the list, and one just short of it.
    const float xs[] = {-6.26f, -7.0f, -6.24f, -30.0f, 10.0f};
    for (std::size_t i = 0; i < props.size(); ++i) moveTo(props[i], xs[i]);
    const std::vector<Held> culled = {hold(spawner, props[0]), hold(spawner, props[1]),
                                      hold(spawner, props[3])};

    frames(1, false);  // the world stands still: the line is met exactly where they were put

    for (const Held& held : culled) expectGone(held);
    EXPECT_EQ(pickups(spawner), (std::vector<Props*>{props[2], props[4]}));
    EXPECT_EQ(spawner->childrenCount(), 4u);
    EXPECT_EQ(worldBodies(), 1u + 2u);
}

TEST_F(PickupRemovalTest, ACrashRemovesEveryPickupOnScreen) {
    ProsLayer* spawner = addSpawner();
    std::vector<Props*> props = fiveOnScreen(spawner);
    spawner->removeProp(props[0]);
    spawner->removeProp(props[4]);
    props = pickups(spawner);
    ASSERT_EQ(props.size(), 3u);
    std::vector<Held> held;
    for (Props* prop : props) held.push_back(hold(spawner, prop));

    spawner->RemoveAllProps();

    for (const Held& h : held) expectGone(h);
    EXPECT_TRUE(spawner->propPairs.empty());
    EXPECT_EQ(spawner->childrenCount(), 0u);
    EXPECT_EQ(worldBodies(), 1u);
    frames(120);  // the streak placement and the cull run on, over nothing
    EXPECT_EQ(spawner->childrenCount(), 0u);
}

TEST_F(PickupRemovalTest, ATakenPickupGoesAloneAndTheOthersKeepTheirStreaks) {
    ProsLayer* spawner = addSpawner();
    const std::vector<Props*> props = fiveOnScreen(spawner);
    const Held taken = hold(spawner, props[2]);

    spawner->removeProp(props[2]);
    expectGone(taken);
    spawner->removeProp(props[2]);  // a second removal of the same pickup changes nothing

    const std::vector<Props*> left = pickups(spawner);
    EXPECT_EQ(left, (std::vector<Props*>{props[0], props[1], props[3], props[4]}));
    EXPECT_EQ(spawner->childrenCount(), 8u);
    EXPECT_EQ(worldBodies(), 1u + 4u);
    frames(1);
    for (const Props* prop : left) {
        const b2Vec2 p = prop->getPhysicsBody()->GetPosition();
        EXPECT_EQ(streakOf(spawner, prop)->position(), engine::Vec2(32 * p.x, 32 * p.y));
    }
}

}  // namespace
