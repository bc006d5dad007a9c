// Building the upgrade screen: the free unlocks by rank, the rows as the files describe them, the
// list's opening position, leaving, a restart after a visit, and the next run with the new values.
#include <gtest/gtest.h>

#include "engine/resources/SpriteFrameCache.h"
#include "run/GameMain.h"
#include "run/ReviveLayer.h"
#include "shell/Globals.h"
#include "shell/RunTags.h"
#include "shell/SaveInstall.h"
#include "submarine/ProsLayer.h"
#include "upgrades/UpLevelFixture.h"
#include "upgrades/UpgradeTables.h"

namespace {

using upgrades_testing::UpLevelTest;

// The template's free-unlock ranks: 2, 4, 6, 8 and 10 for submarines 1 to 5.
TEST_F(UpLevelTest, EachVisitUnlocksWhatTheRankReachesInBothFilesAndGrantsItAtOnce) {
    struct Case {
        int rank;
        int unlockedUpTo;
    };
    for (Case c : {Case{1, 0}, {2, 1}, {5, 2}, {7, 3}, {9, 4}, {10, 5}}) {
        SCOPED_TRACE(c.rank);
        storeKeys({{"Totallevel", c.rank}});
        open();
        for (int ship = 1; ship <= 5; ++ship) {
            const bool free = ship <= c.unlockedUpTo;
            EXPECT_EQ(stored(false, ship, "isUsed"), free ? "true" : "false") << ship;
            EXPECT_EQ(stored(true, ship, "isUsed"), free ? "true" : "false")
                << "durable, as the tasks screen's";
            EXPECT_EQ(card(ship)->isEnabled(), free);
            expectEarnedInBoth(ship, free);
        }
        expectEarnedInBoth(6, c.unlockedUpTo > 0);
        EXPECT_EQ(stored(true, 7, "isUsed"), c.unlockedUpTo > 0 ? "true" : "false");
        EXPECT_EQ(upgradeButton(7)->isVisible(), c.unlockedUpTo > 0);
        EXPECT_EQ(dynamic_cast<engine::Label*>(screen->rankLabel)->string(), "等级：" + itostring(c.rank));
        engine::Director::instance().reset();
        SetUp();
    }
}

// Each row's price line shows the table's price of its next level, and nothing at level 5.
TEST_F(UpLevelTest, PriceLinesShowTheTablesPriceOfTheNextLevel) {
    const int levels[] = {0, 3, 4, 1, 5, 0, 0, 2, 5, 4};  // by row; row 6 is the caption
    for (int row = 1; row <= 9; ++row)
        if (row != 6) setRow(row, "sefLevel", itostring(levels[row]));
    for (int ship = 1; ship <= 5; ++ship) setRow(ship, "isUsed", "true");
    open();
    for (int row = 1; row <= 9; ++row) {
        if (row == 6) continue;
        const bool top = levels[row] == 5;
        // The dice submarine has no upgrades: its line is empty and it has no button.
        const std::string expected = top ? "(hidden)" : getCoinLevel(row, levels[row] + 1);
        EXPECT_EQ(priceShown(row), expected) << row;
        EXPECT_EQ(upgradeButton(row)->isVisible(), row != 5 && !top) << row;
    }
}

TEST_F(UpLevelTest, ALockedRowShowsItsUnlockPriceAndTheLanguagesEffectTexts) {
    setRow(1, "isUsed", "true");
    setRow(1, "sefLevel", "2");
    app.languageFlag = 1;
    open();
    EXPECT_EQ(screen->shipEffectTexts[1], "Skill: shield for 8 s");
    EXPECT_EQ(screen->shipEffectTexts[3], "解锁价格：30000");
    EXPECT_EQ(screen->shipEffectTexts[0].empty(), false);
    EXPECT_EQ(priceShown(3), "(hidden)");
    EXPECT_FALSE(upgradeButton(3)->isVisible());
}

// Rows 0 to 5 come back at the top of the view; the attribute rows towards the list's end.
TEST_F(UpLevelTest, TheListOpensWhereTheLastPressWas) {
    struct Case {
        int row;
        float offset;
    };
    for (Case c : {Case{0, -600}, {3, -240}, {5, 0}, {6, -240}, {8, 0}, {9, 120}}) {
        UpLevel::lastTouchedRow = c.row;
        open();
        auto* view = dynamic_cast<engine::ScrollView*>(screen->childByTag(101));
        ASSERT_NE(view, nullptr);
        EXPECT_FLOAT_EQ(view->contentOffset().y, c.offset) << c.row;
        engine::Director::instance().reset();
    }
}

TEST_F(UpLevelTest, BackAndTheBackKeyLeaveOnceForTheMainMenu) {
    open();
    screen->achievementFlags[11] = 1;  // raised by an action earlier in the visit
    screen->isfhClicked(nullptr);
    engine::Scene* menu = engine::Director::instance().pendingScene();
    ASSERT_NE(menu, nullptr);
    testing_support::backKey();
    screen->isfhClicked(nullptr);
    EXPECT_EQ(engine::Director::instance().pendingScene(), menu);
    expectEarnedInBoth(12, true);
}

// After a visit the next start reinstalls the save file and merges the durable values into it:
// nothing bought is undone.
TEST_F(UpLevelTest, ARestartAfterAVisitKeepsEverythingBought) {
    storeKeys({{"ALLTotalCoin", 100000}});
    open();
    unlockButton(1)->activate();
    card(1)->activate();
    upgradeButton(1)->activate();
    upgradeButton(7)->activate();
    upgradeButton(9)->activate();
    const int left = 100000 - 5000 - 1000 - 5000 - 8000;
    engine::Director::instance().reset();

    ASSERT_TRUE(savestore::installAndMergeDocuments());

    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), left);
    EXPECT_EQ(stored(false, 1, "isUsed"), "true");
    EXPECT_EQ(stored(false, 1, "isSelected"), "true");
    EXPECT_EQ(stored(false, 0, "isSelected"), "false");
    EXPECT_EQ(stored(false, 1, "sefLevel"), "1");
    EXPECT_EQ(stored(false, 7, "isUsed"), "true");
    EXPECT_EQ(stored(false, 7, "sefLevel"), "1");
    EXPECT_EQ(stored(false, 9, "sefLevel"), "1");
    for (int id : {1, 6, 7, 11, 13}) expectEarnedInBoth(id, true);
}

// The next run reads what the screen saved: the selected hull and its skill at the bought level,
// the coins that charge it, the pickups' chance and the revive's price.
TEST_F(UpLevelTest, TheNextRunUsesTheSelectedSubmarineAndTheBoughtLevels) {
    storeKeys({{"ALLTotalCoin", 100000}});
    open();
    unlockButton(1)->activate();
    card(1)->activate();
    upgradeButton(1)->activate();
    upgradeButton(1)->activate();
    upgradeButton(7)->activate();
    upgradeButton(8)->activate();
    upgradeButton(9)->activate();
    engine::Director::instance().reset();

    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    for (auto [plist, handle] : {std::pair{"backGround/Barrier/barrier.plist", &Barrierframecache},
                                 {"trimming/fish.plist", &Fishframecache},
                                 {"prop/coin.plist", &Jbframecache},
                                 {"prop/MainS.plist", &Djframecache},
                                 {"backGround/MAINBG.plist", &MainSceneframecache}}) {
        ASSERT_TRUE(frames.addSpriteFramesWithFile(plist)) << plist;
        *handle = &frames;
    }
    engine::Scene* scene = GameMain::scene();
    auto* run = dynamic_cast<GameMain*>(scene->children().front());
    testing_support::runScene(scene);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->shipChosen, 1);
    EXPECT_EQ(run->getSFdrunker(), 1);
    EXPECT_EQ(run->skillValue, 8) << "shield seconds at level 2";
    EXPECT_EQ(run->coinsToCharge, 90);
    auto* pickups = dynamic_cast<ProsLayer*>(run->childByTag(3));
    ASSERT_NE(pickups, nullptr);
    EXPECT_EQ(pickups->spawnChance, 25) << "the pickups' chance at level 1";
    run->runRevives = 2;
    run->openReviveLayer();
    auto* revive = dynamic_cast<ReviveLayer*>(run->childByTag(kTagReviveLayer));
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->reviveCost, 2) << "the third revive at level 1 costs 2 instead of 4";
}

}  // namespace
