// A restart in place of a run: the files hold the run's counters before the new run loads them,
// the old run writes nothing after that, and the new run counts as in progress.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "run/CountersFixture.h"

namespace {

class CrashRestartTest : public counters_testing::CountersTest {};

TEST_F(CrashRestartTest, RestartSavesFirstAndTheNewRunIsInProgress) {
    storeKeys({{"ALLTotalCoin", 1000}});
    engine::Scene* scene = GameMain::scene();
    ASSERT_NE(scene, nullptr);
    auto* run = dynamic_cast<GameMain*>(scene->children().front());
    ASSERT_NE(run, nullptr);
    testing_support::runScene(scene);
    run->runCoins = 8;
    engine::Director::instance().pause();  // as behind the pause layer

    run->restartRun();
    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), 1008);
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 1008);
    EXPECT_FALSE(engine::Director::instance().isPaused());

    testing_support::stepFrames(2);  // the old run is replaced and destroyed
    auto* next = dynamic_cast<GameMain*>(engine::Director::instance().runningScene()->children().front());
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next, run);
    EXPECT_EQ(next->savedALLTotalCoin, 1008) << "the new run loaded what the old one had";
    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), 1008) << "counted once";
    EXPECT_TRUE(ISrunding);
}

}  // namespace
