// The spawn chance comes from the save file's current XYXLevel level, and each roll brings a
// pickup exactly when its draw of 100 is at most that chance: checked against the generator
// replayed here, over every upgrade level, a level without a match and the chance of 99.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "submarine/PickupRunFixture.h"

namespace {

using pickup_testing::Draws;
using pickup_testing::kSecond;

class PickupChanceTest : public pickup_testing::PickupRunTest {};

TEST_F(PickupChanceTest, EachUpgradeLevelGivesItsChanceAndTheRollsFollowIt) {
    struct Case {
        const char* level;
        int coin;  // written over the template's value when not -1
        int chance;
    };
    const Case cases[] = {
        {"0", -1, 20}, {"1", -1, 25}, {"2", -1, 30}, {"3", -1, 35},
        {"4", -1, 40}, {"5", -1, 50}, {"9", -1, 0},  // no such level
        {"2", 99, 99},
    };
    constexpr int kRolls = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("level ") + c.level + ", coin " + std::to_string(c.coin));
        pin(kSecond);
        writeSave(c.level, c.coin);
        ProsLayer* spawner = addSpawner();
        EXPECT_EQ(spawner->spawnChance, c.chance);

        // A new second for every roll, so the reseed of each new pickup changes the draws.
        std::vector<int> kinds;  // of each roll's pickup, -1 for none
        for (int roll = 0; roll < kRolls; ++roll) {
            pin(kSecond + 1 + roll);
            const std::size_t before = spawner->propPairs.size();
            spawner->addPros_update(kPropRollSeconds);
            kinds.push_back(spawner->propPairs.size() > before ? pickups(spawner).back()->kind : -1);
        }

        // Replayed after the rolls: the test's draws come from the game's generator too.
        Draws draws(kSecond);  // the spawner reseeds as it enters
        std::vector<int> expectedKinds;
        for (int roll = 0; roll < kRolls; ++roll) {
            if (draws.next(100) > c.chance) {
                expectedKinds.push_back(-1);
                continue;
            }
            expectedKinds.push_back(static_cast<int>(draws.next(kPropKinds)));
            draws.reseed(kSecond + 1 + roll);
            draws.next(3);  // its route
        }
        EXPECT_EQ(kinds, expectedKinds);
        if (c.chance == 99) {
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), -1), 0) << "every roll";
        }

        spawner->removeFromParentAndCleanup(true);
        EXPECT_EQ(worldBodies(), 1u) << "only the submarine's body is left";
    }
}

}  // namespace
