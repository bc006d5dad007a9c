// The upgrade screen opened from the end of a run: the run saves before the screen is built, so the
// screen shows the run's coins and what its build saves outlives the run's destruction.
#include <gtest/gtest.h>

#include "run/GameMain.h"
#include "run/ResultsLayer.h"
#include "upgrades/UpLevelFixture.h"

namespace {

using upgrades_testing::UpLevelTest;

TEST_F(UpLevelTest, OpenedFromTheResultsItsBuildSavesOutliveTheRun) {
    storeKeys({{"ALLTotalCoin", 1000}, {"Totallevel", 2}});  // rank 2 unlocks submarine 1 for free
    engine::Scene* scene = GameMain::scene();
    testing_support::runScene(scene);
    auto* run = dynamic_cast<GameMain*>(scene->children().front());
    ASSERT_NE(run, nullptr);
    run->runCoins = 40;
    OnceAginLayer* results = OnceAginLayer::initOnceAginLayer();
    results->getCurrentData(500, 40);
    results->initDialog();
    run->addChild(results, 7);

    results->SJCallback(nullptr);  // its upgrade button
    engine::Scene* next = engine::Director::instance().pendingScene();
    ASSERT_TRUE(next && !next->children().empty());
    screen = dynamic_cast<UpLevel*>(next->children().front());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->coinBalance, 1040);
    testing_support::stepFrames(2);  // the run is replaced and destroyed
    ASSERT_EQ(engine::Director::instance().runningScene(), next);

    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 1040);
    EXPECT_EQ(stored(false, 1, "isUsed"), "true");
    EXPECT_EQ(stored(true, 7, "isUsed"), "true");
    expectEarnedInBoth(1, true);
    expectEarnedInBoth(6, true);
}

}  // namespace
