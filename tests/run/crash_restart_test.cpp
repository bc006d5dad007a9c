// A restart in place of a run, from the run itself and from the pause dialog: the files hold the
// run's counters before the new run loads them, the old run writes nothing after that, and the
// new run counts as in progress.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/CountersFixture.h"
#include "run/PauseLayer.h"

namespace {

using CrashRestartTest = counters_testing::PackagedCountersTest;

// The pause dialog as the run's pause button opens it, then its Restart (the fourth item) tapped.
void restartFromThePauseDialog(GameMain& run) {
    run.openPauseLayer();
    PauseLayer* dialog = nullptr;  // it shares its tag with the pause button
    for (engine::Node* child : run.children())
        if (auto* found = dynamic_cast<PauseLayer*>(child)) dialog = found;
    ASSERT_NE(dialog, nullptr);
    auto* restart = static_cast<engine::MenuItem*>(dialog->menu->children().at(3));
    const engine::Size size = restart->contentSize();
    const engine::Vec2 at = restart->convertToWorldSpace({size.width / 2, size.height / 2});
    testing_support::tap(at.x, at.y);
}

TEST_F(CrashRestartTest, RestartSavesFirstAndTheNewRunIsInProgress) {
    const struct {
        const char* door;
        void (*restart)(GameMain&);
    } doors[] = {
        {"the run's restart", [](GameMain& run) { run.restartRun(); }},
        {"the pause dialog's restart", restartFromThePauseDialog},
    };
    for (const auto& d : doors) {
        SCOPED_TRACE(d.door);
        storeKeys({{"ALLTotalCoin", 1000}});
        engine::Scene* scene = GameMain::scene();
        ASSERT_NE(scene, nullptr);
        auto* run = dynamic_cast<GameMain*>(scene->children().front());
        ASSERT_NE(run, nullptr);
        testing_support::runScene(scene);
        run->runCoins = 8;
        engine::Director::instance().pause();  // as behind the pause layer

        d.restart(*run);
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
        engine::Director::instance().reset();
    }
}

}  // namespace
