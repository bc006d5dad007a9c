// The run layer's shell: the run flag over its life, the skill use's charge threshold and sound,
// its touch priority behind the skill button, and the back key's pause.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "run/AudioRecord.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/MainScene.h"
#include "support/GameTest.h"

namespace {

using engine::Director;

// The app member exists before SetUp runs and outlasts each test body. The run layer needs it:
// without an AppDelegate, GameMain::create returns null.
class GameMainShellTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::keepServiceLogs();
    }
    AppDelegate app;
};

TEST_F(GameMainShellTest, RunFlagLastsFromConstructionToDestruction) {
    // The flag is a global, so a run left over from an earlier test would show here.
    ASSERT_FALSE(ISrunding);
    engine::Scene* scene = GameMain::scene();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->childrenCount(), 1u);
    auto* run = dynamic_cast<GameMain*>(scene->children().front());
    ASSERT_NE(run, nullptr);
    // Checked before the scene runs: building the layer is enough to raise the flag.
    EXPECT_TRUE(ISrunding);
    testing_support::runScene(scene);
    EXPECT_EQ(Director::instance().touchDispatcher().priorityOf(run), kRunTouchPriority);
    // Pins the number itself, since the line above would still pass if the constant changed.
    EXPECT_EQ(kRunTouchPriority, 1);

    // The replacement takes effect in the next frame, which destroys the old run and lowers the
    // flag.
    Director::instance().replaceScene(engine::Scene::create());
    testing_support::stepFrames(1);
    EXPECT_FALSE(ISrunding);
}

class RunLayerWithoutAppTest : public testing_support::GameTest {};

TEST_F(RunLayerWithoutAppTest, IsNotBuiltAndLeavesNoRunFlag) {
    ASSERT_EQ(AppDelegate::shared(), nullptr);
    EXPECT_EQ(GameMain::create(), nullptr);
    // Unlike create, scene() still returns a scene here, so its callers can't take a first child
    // for granted.
    engine::Scene* scene = GameMain::scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->childrenCount(), 0u) << "the scene is shown empty";
    EXPECT_FALSE(ISrunding);
}

// Each row uses a fresh run. The charge counts as full once it equals the threshold: 20 of 20
// spends it to 0, while 19 of 20 leaves 19 and plays nothing.
TEST_F(GameMainShellTest, SkillUseWaitsForTheChargeAndPlaysTheShipsSound) {
    struct Case {
        int charge, threshold, skillValue, ship;
        bool effects;
        int chargeAfter;
        const char* sound;  // null: none
    } cases[] = {
        {19, 20, 5, 1, true, 19, nullptr},  // not charged: nothing at all
        {20, 20, 5, 1, true, 0, "soundfx/05FHZjn.ogg"},
        {25, 20, 300, 2, true, 0, "soundfx/07HJ.ogg"},
        {21, 20, 5, 3, true, 0, "soundfx/04CLjn.ogg"},
        {21, 20, 5, 4, true, 0, "soundfx/06FHjn.ogg"},
        {21, 20, 5, 4, false, 0, nullptr},  // effects off: silent
        {21, 20, 0, 3, true, 0, nullptr},   // no skill value: the charge goes, nothing starts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "charge " << c.charge << " ship " << c.ship);
        GameMain* run = GameMain::create();
        ASSERT_NE(run, nullptr);
        // This run is never added to a scene, so no parent holds it while the row is checked.
        engine::RefGuard keep(run);
        // The app is shared by all rows, so each one sets the switch, and it is turned back on
        // after the loop.
        app.effectsOn = c.effects;
        run->chargeCount = c.charge;
        run->coinsToCharge = c.threshold;
        run->skillValue = c.skillValue;
        run->shipUsed = c.ship;
        // Recording starts after the run is built, so the log holds only what the skill use plays.
        const auto& calls = run_testing::recordAudio();

        run->DoubleClicked();
        EXPECT_EQ(run->chargeCount, c.chargeAfter);
        // Expected in every row, even where the charge was too low to start anything.
        EXPECT_EQ(run->getSFdrunker(), c.ship);
        if (c.sound) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_NE(calls[0].find(c.sound), std::string::npos) << calls[0];
            EXPECT_NE(run->skillSoundId, 0u);
        } else {
            EXPECT_TRUE(calls.empty());
        }
    }
    app.effectsOn = true;
}

TEST_F(GameMainShellTest, TouchesSteerUntilTheCrash) {
    engine::Scene* scene = GameMain::scene();
    auto* run = static_cast<GameMain*>(scene->children().front());
    testing_support::runScene(scene);

    testing_support::touchDown(640, 360);
    EXPECT_FALSE(run->fingerDown) << "not claimed during the intro move";
    testing_support::touchUp(640, 360);
    // Two seconds are 120 frames, and one more lets the end of the intro take effect.
    testing_support::stepFrames(121);  // the 2 s intro
    ASSERT_TRUE(run->runStarted);

    testing_support::touchDown(640, 360);
    EXPECT_TRUE(run->fingerDown);
    testing_support::touchUp(640, 360);
    EXPECT_FALSE(run->fingerDown);
    testing_support::touchDown(640, 360);
    testing_support::touchCancel(640, 360);
    EXPECT_FALSE(run->fingerDown) << "a lost touch lets go";

    // Set by hand without a contact, so nothing but this flag can be what refuses the next touch.
    run->crashed = true;
    testing_support::touchDown(640, 360);
    EXPECT_FALSE(run->fingerDown);
    testing_support::touchUp(640, 360);
}

TEST_F(GameMainShellTest, BackKeyPausesOnceEvenDuringTheIntro) {
    engine::Scene* scene = GameMain::scene();
    auto* run = static_cast<GameMain*>(scene->children().front());
    testing_support::runScene(scene);
    const auto& calls = run_testing::recordAudio();
    testing_support::backKey();
    EXPECT_TRUE(run->paused);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_EQ(Director::instance().pendingScene(), nullptr) << "the run stays";
    // Counts exact matches in the log, which is captured by reference, so each call sees the
    // entries added since the last one.
    const auto clicks = [&calls] {
        return std::count(calls.begin(), calls.end(), std::string("playEffect soundfx/01Btn.ogg"));
    };
    EXPECT_EQ(clicks(), 1);
    testing_support::backKey();
    EXPECT_EQ(clicks(), 1) << "a second press does nothing";

    // The intro waits while the director is paused, and goes on once it resumes.
    testing_support::stepFrames(180);
    // The 180 frames are 3 s, longer than the whole 2 s intro, so an intro that ignored the pause
    // would have finished by now.
    EXPECT_FALSE(run->runStarted);
    Director::instance().resume();
    // The key was pressed before any frame was stepped, so the full 120 frames of the intro are
    // still due. Two more leave a margin.
    testing_support::stepFrames(122);
    EXPECT_TRUE(run->runStarted);
    EXPECT_TRUE(ISrunding);
}

}  // namespace
