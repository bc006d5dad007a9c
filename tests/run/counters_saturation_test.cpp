// Every counter a run adds to or a revive takes from stays within 0 to INT_MAX: at the top a coin,
// a gem or a pickup more leaves it there, and a revive's price never takes the SMKS below 0.
#include <climits>
#include <functional>
#include <string>

#include "engine/scene/Scene.h"
#include "run/CountersFixture.h"
#include "run/ReviveLayer.h"
#include "shell/RunTags.h"

namespace {

using counters_testing::CountersTest;

// One row of the table: a counter, its starting value, the action that moves it and the value
// expected afterwards. Naming the counter by pointer to member lets one loop set and read any int
// field of the run.
struct Case {
    const char* what;
    int GameMain::*counter;
    int before;
    std::function<void(GameMain&)> count;
    int after;
};

// The coin and skill counting depends on which submarine is chosen and whether its skill is on, so
// a row sets both before it calls the counting method.
void ship(GameMain& run, int chosen, bool skillOn) {
    run.shipChosen = chosen;
    run.skillOn = skillOn;
}

TEST_F(CountersTest, EveryRunCounterStopsAtTheTopOfTheIntRange) {
    using G = GameMain;
    // Starting values sit where the addition just reaches or passes the top. A plain coin adds 2:
    // from INT_MAX - 2 it lands exactly on INT_MAX, from INT_MAX - 1 it would go one past and is
    // held.
    const Case cases[] = {
        {"a coin reaching the top", &G::runCoins, INT_MAX - 2, [](G& g) { g.setXMLjb(0); }, INT_MAX},
        {"a coin at the top", &G::runCoins, INT_MAX - 1, [](G& g) { g.setXMLjb(0); }, INT_MAX},
        {"a doubled coin", &G::runCoins, INT_MAX - 3,
         [](G& g) {
             // Submarine 4 with its skill on doubles the coin to 4, so INT_MAX - 3 would go one
             // past the top; an undoubled coin would stop at INT_MAX - 1 and fail the row.
             ship(g, 4, true);
             g.setXMLjb(0);
         },
         INT_MAX},
        {"a chest's coins", &G::runCoins, INT_MAX - 299, [](G& g) { g.addRunCoins(300); }, INT_MAX},
        {"a skill coin of submarine 3", &G::runSkillCoins3, INT_MAX - 1,
         [](G& g) {
             ship(g, 3, true);
             g.setXMLship(0);
         },
         INT_MAX},
        {"a skill coin of submarine 4", &G::runSkillCoins4, INT_MAX - 3,
         [](G& g) {
             ship(g, 4, true);
             g.setXMLship(0);
         },
         INT_MAX},
        {"a shield", &G::pickedShields, INT_MAX, [](G& g) { g.setXMLprops(kTagShieldPickup); }, INT_MAX},
        {"a boost", &G::pickedBoosts, INT_MAX, [](G& g) { g.setXMLprops(kTagBoostPickup); }, INT_MAX},
        {"a magnet", &G::pickedMagnets, INT_MAX, [](G& g) { g.setXMLprops(kTagMagnetPickup); }, INT_MAX},
        {"a chest", &G::pickedChests, INT_MAX, [](G& g) { g.setXMLprops(kTagChestPickup); }, INT_MAX},
        {"a gem picked", &G::pickedSMKS, INT_MAX, [](G& g) { g.setXMLprops(kTagGemPickup); }, INT_MAX},
        {"a gem owned", &G::ownedSMKS, INT_MAX, [](G& g) { g.setXMLprops(kTagGemPickup); }, INT_MAX},
        {"a gem of submarine 5's skill", &G::ownedSMKS, INT_MAX, [](G& g) { g.countSkillGem(); }, INT_MAX},
        {"a fish hit", &G::runFishHits, INT_MAX, [](G& g) { g.setXMLzsw(); }, INT_MAX},
        {"a skill use of submarine 1", &G::runSkillUses1, INT_MAX,
         [](G& g) {
             ship(g, 1, false);
             g.setXMLDouble();
         },
         INT_MAX},
        {"a skill use of submarine 2", &G::runSkillUses2, INT_MAX,
         [](G& g) {
             ship(g, 2, false);
             g.setXMLDouble();
         },
         INT_MAX},
        {"the score of a long run", &G::runScore, 0,
         [](G& g) {
             // Each input fits in an int, but their sum does not, so the score has to be capped
             // while it is being added up.
             g.metres = INT_MAX - 5;
             g.propsPicked = INT_MAX / 2;
             g.setXMLscroe();
         },
         INT_MAX},
        {"a completed task", &G::tasksDone, INT_MAX, [](G& g) { g.setXMLtotolDianshu(); }, INT_MAX},
        {"a revive's price spent", &G::spentSMKS, INT_MAX - 31,
         [](G& g) {
             // The balance covers the price exactly, while the spent total would reach INT_MAX -
             // 31 + 32, one past the top.
             g.ownedSMKS = 32;
             g.countPaidRevive(32);
         },
         INT_MAX},
        {"a revive's price paid", &G::ownedSMKS, 32, [](G& g) { g.countPaidRevive(32); }, 0},
        {"a revive counted", &G::totalRevives, INT_MAX, [](G& g) { g.countPaidRevive(1); }, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A run saves when it is destroyed at the end of its turn, so the next one may start from
        // capped totals. Presetting the counter under test keeps its row independent of them.
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        (*run).*c.counter = c.before;
        c.count(*run);
        EXPECT_EQ((*run).*c.counter, c.after);
    }
}

// A balance at the top plus a gem or coins stays at the top in both documents; the rest of the
// run is counted as usual.
TEST_F(CountersTest, BalancesAtTheTopStayThereInBothDocuments) {
    // Stored before the run is built, because a run takes its starting balances from the files at
    // that point. The two coins below would bring ALLTotalCoin to INT_MAX + 1.
    storeKeys({{"AllTotalSMKS", INT_MAX}, {"ALLTotalCoin", INT_MAX - 1}, {"HighGetCoin", 10}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->setXMLprops(kTagGemPickup);
    run->setXMLjb(0);
    run->saveFile();
    for (const bool permanent : {false, true}) {
        SCOPED_TRACE(permanent ? "PermanentData.xml" : "the save file");
        EXPECT_EQ(savedKey(permanent, "AllTotalSMKS"), INT_MAX);
        EXPECT_EQ(savedKey(permanent, "ALLTotalCoin"), INT_MAX);
        EXPECT_EQ(savedKey(permanent, "HighGetCoin"), 10) << "2 coins are no best";
    }
}

// The revive dialog takes its price when the SMKS reach it, down to 0 and no further, and refuses
// one SMKS less.
TEST_F(CountersTest, ARevivesPriceNeverTakesTheSmksBelowZero) {
    for (const int owned : {1, 0}) {
        SCOPED_TRACE(testing::Message() << owned << " owned for a price of 1");
        engine::Scene* scene = engine::Scene::create();
        GameMain* run = GameMain::create();
        ASSERT_NE(run, nullptr);
        scene->addChild(run);
        testing_support::runScene(scene);
        run->ownedSMKS = owned;
        ReviveLayer* dialog = ReviveLayer::create();
        dialog->loadXMLrootelement(run->xmlDocs);
        run->addChild(dialog, 7, kTagReviveLayer);
        dialog->initDialog();
        // The balances 1 and 0 test both sides of the price only while it is 1.
        ASSERT_EQ(dialog->reviveCost, 1);
        dialog->menuReviveCallback(dialog);
        EXPECT_EQ(run->ownedSMKS, 0);
        // The balance doubles as the expected count: 1 buys one revive, 0 buys none.
        EXPECT_EQ(run->runRevives, owned);
        // The raw pointer keeps no run alive, so the checks on it come before the reset.
        engine::Director::instance().reset();
    }
}

}  // namespace
