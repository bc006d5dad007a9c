// The revive's price: doubling with each revive of the run beyond the SCF level, held at 32, free
// for a level outside 0 to 5; and the price the dialog shows and charges for the saved level.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "run/CountersFixture.h"
#include "run/ReviveLayer.h"

namespace {

TEST(RevivePrice, DoublesWithEachReviveBeyondTheLevelUpTo32) {
    struct Case {
        int level;
        std::vector<int> costs;  // for 0, 1, 2, ... revives already made
    } cases[] = {
        {0, {1, 2, 4, 8, 16, 32, 32}},
        {1, {1, 1, 2, 4, 8, 16, 32, 32}},
        {2, {1, 1, 1, 2, 4}},
        {5, {1, 1, 1, 1, 1, 1, 2, 4, 8, 16, 32, 32}},
        {-1, {0, 0, 0}},
        {6, {0, 0, 0}},
    };
    for (const Case& c : cases)
        for (int r = 0; r < static_cast<int>(c.costs.size()); ++r)
            EXPECT_EQ(ReviveLayer::reviveCostFor(r, c.level), c.costs[r])
                << "level " << c.level << ", " << r << " revives";
}

// Past 31 revives the power itself no longer fits an int; the price must still be 32, never a
// negative price that would pay the player for reviving.
TEST(RevivePrice, StaysAt32HoweverManyRevivesWereMade) {
    for (int level = 0; level <= 5; ++level)
        for (int revives : {30, 31, 32, 36, 37, 63, 64, 1000, INT_MAX})
            EXPECT_EQ(ReviveLayer::reviveCostFor(revives, level), 32) << "level " << level << ", " << revives;
}

using RevivePriceShown = counters_testing::PackagedCountersTest;

TEST_F(RevivePriceShown, ForEachScfLevelTheDialogShowsAndChargesThePrice) {
    struct Case {
        int level, revives, cost;
    } cases[] = {{0, 0, 1},  {0, 3, 8}, {1, 3, 4},   {2, 4, 4}, {3, 6, 8},
                 {4, 9, 32}, {5, 6, 2}, {5, 40, 32}, {6, 3, 0}, {-2, 3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.revives << " revives");
        editFiles([&](savestore::Document& save, savestore::Document&) {
            savestore::setAttributeNumber(savestore::child(save.RootElement(), "SCFLevel"), "sefLevel",
                                          c.level);
        });
        engine::Scene* scene = engine::Scene::create();
        GameMain* run = GameMain::create();
        ASSERT_NE(run, nullptr);
        scene->addChild(run);
        testing_support::runScene(scene);
        run->runRevives = c.revives;
        run->ownedSMKS = 40;
        ReviveLayer* dialog = ReviveLayer::create();
        dialog->loadXMLrootelement(run->xmlDocs);
        run->addChild(dialog, 7, kTagReviveLayer);
        dialog->initDialog();

        EXPECT_EQ(dialog->reviveCost, c.cost);
        bool shown = false;
        for (engine::Node* child : dialog->children())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                shown = shown || label->string() == "X" + std::to_string(c.cost);
        EXPECT_TRUE(shown);
        dialog->menuReviveCallback(dialog);
        EXPECT_EQ(run->ownedSMKS, 40 - c.cost);
        EXPECT_EQ(run->runRevives, c.revives + 1);
    }
}

}  // namespace
