// The skill's looping sound belongs to the run layer: a second use stops the first loop before
// the next starts, and whatever way the layer goes, every loop it started stops, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "run/AudioRecord.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/MainScene.h"
#include "support/GameTest.h"

namespace {

using testing_support::stepFrames;

constexpr const char* kLoop = "playEffect soundfx/07HJ.ogg loop";  // ship 2's skill

class SkillLoopTest : public testing_support::GameTest {
protected:
    static void charge(GameMain* run) {
        run->shipUsed = 2;
        run->skillValue = 300;
        run->coinsToCharge = 20;
        run->chargeCount = 20;
    }
    static void use(GameMain* run) {
        charge(run);
        run->DoubleClicked();
    }
    static long count(const std::vector<std::string>& calls, const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    }
    AppDelegate app;
};

TEST_F(SkillLoopTest, SecondUseStopsTheFirstLoopBeforeStartingAnother) {
    GameMain* run = GameMain::create();
    ASSERT_NE(run, nullptr);
    engine::RefGuard keep(run);
    const auto& calls = run_testing::recordAudio();

    use(run);
    const unsigned first = run->skillSoundId;
    use(run);
    EXPECT_NE(run->skillSoundId, first);
    EXPECT_EQ(calls, (std::vector<std::string>{kLoop, "stopEffect " + std::to_string(first), kLoop}));

    // A use with the sound switched off still ends the loop playing; none starts.
    app.effectsOn = false;
    const unsigned second = run->skillSoundId;
    use(run);
    EXPECT_EQ(run->skillSoundId, 0u);
    EXPECT_EQ(calls.back(), "stopEffect " + std::to_string(second));
    EXPECT_EQ(count(calls, kLoop), 2);
    app.effectsOn = true;
}

TEST_F(SkillLoopTest, LoopStopsOnceWhicheverWayTheRunLayerGoes) {
    struct Way {
        const char* name;
        bool entered;  // on a running scene when the skill is used
        bool kept;     // kept alive by someone else: only leaving the scene can stop the loop
        std::function<void(engine::Scene*, GameMain*)> leave;
    };
    const Way ways[] = {
        {"its scene replaced", true, false,
         [](engine::Scene*, GameMain*) {
             engine::Director::instance().replaceScene(engine::Scene::create());
         }},
        {"left for the main menu", true, false,
         [](engine::Scene*, GameMain*) { engine::Director::instance().replaceScene(MainScene::scene()); }},
        {"taken off its scene and kept", true, true,
         [](engine::Scene* scene, GameMain* run) { scene->removeChild(run, false); }},
        {"the sound switched off meanwhile", true, false,
         [this](engine::Scene*, GameMain*) {
             app.effectsOn = false;
             engine::Director::instance().replaceScene(engine::Scene::create());
         }},
        {"destroyed without ever entering", false, false, [](engine::Scene*, GameMain*) {}},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        engine::Director::instance().reset();
        app.effectsOn = true;
        engine::Scene* scene = GameMain::scene();
        auto* run = static_cast<GameMain*>(scene->children().front());
        if (way.entered) testing_support::runScene(scene);
        const auto& calls = run_testing::recordAudio();
        use(run);
        ASSERT_EQ(calls.size(), 1u);
        const std::string stop = "stopEffect " + std::to_string(run->skillSoundId);

        engine::RefPtr<GameMain> keeper = way.kept ? run : nullptr;

        way.leave(scene, run);
        stepFrames(2);  // the scene changes, the pool drains

        EXPECT_EQ(ISrunding, way.kept) << "the layer is gone unless kept";
        EXPECT_EQ(count(calls, stop), 1) << "stopped, once";
        keeper = nullptr;
        EXPECT_EQ(count(calls, stop), 1) << "not again when the layer goes";
    }
    app.effectsOn = true;
}

}  // namespace
