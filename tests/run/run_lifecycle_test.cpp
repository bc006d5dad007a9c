// The run scene's build, intro and end: its children with their tags and z-orders, the submarine
// chosen from the save file, the intro and the first live frame, the run flag across a restart
// and the app's trip to the background, and the loops that stop with the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/SpriteBatchNode.h"
#include "hazards/Background.h"
#include "run/AudioRecord.h"
#include "run/GameMain.h"
#include "run/RunSceneFixture.h"
#include "shell/RunTags.h"
#include "shell/SaveStore.h"
#include "submarine/Hero.h"

namespace {

using engine::Director;
using testing_support::stepFrames;

// Adds nothing to the base fixture and gives these tests their own suite name. enterRun() shows a
// run at the start of its intro, and the tests step through the intro when they need it live.
class RunLifecycleTest : public run_testing::RunSceneTest {};

TEST_F(RunLifecycleTest, BuildsItsWorldObjectsAtTheirTagsAndZOrders) {
    GameMain* run = enterRun();
    // Higher z is drawn later, so the submarine at 4 covers obstacles at 3 and fish at 2, while
    // the pause button, launch base and hint lie above it.
    const struct {
        int tag, z;
    } expected[] = {{kTagPauseButton, 5}, {kTagBackdrop, 0},   {kTagObstacleField, 3},
                    {kTagFish, 2},        {kTagPickups, 1},    {kTagCoinBatch, 1},
                    {kTagHero, 4},        {kTagLaunchBase, 5}, {kTagHint, 5}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.tag);
        engine::Node* child = run->childByTag(e.tag);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->zOrder(), e.z);
    }
    EXPECT_GT(run->coinBatchNode()->childrenCount(), 0u) << "the first formation is laid";
    ASSERT_NE(run->distanceLabel, nullptr);
    EXPECT_EQ(run->distanceLabel->string(), "0M");
    EXPECT_EQ(Director::instance().touchDispatcher().priorityOf(run), kRunTouchPriority);
}

TEST_F(RunLifecycleTest, IntroGlidesInThenTheRunGoesLive) {
    GameMain* run = enterRun();
    stepFrames(60);
    EXPECT_FALSE(run->runStarted);
    EXPECT_EQ(run->distanceLabel->string(), "0M");
    EXPECT_EQ(run->getCurrentSpace(), 0);
    // The remainder, so that both calls together make exactly the intro's length.
    stepFrames(run_testing::kIntroFrames - 60);
    ASSERT_TRUE(run->runStarted);
    EXPECT_EQ(run->speed, -21);
    EXPECT_NE(run->heroJoint, nullptr);
    EXPECT_GT(run->heroWidth, 0);
    // Physics units to pixels; the expected place is 1.17 * 1280 / 4 = 374.4.
    const float x = run->hero->getPhysicsBody()->GetPosition().x * 32;
    EXPECT_NEAR(x, 1.17f * 1280 / 4, 5) << "where the last intro frame left its body";
    stepFrames(1);
    EXPECT_EQ(run->distanceLabel->string(), "1M") << "the first live frame";
    stepFrames(200);
    EXPECT_NEAR(run->hero->getPhysicsBody()->GetPosition().x * 32, x, 0.01)
        << "the joint holds it on its line";
}

TEST_F(RunLifecycleTest, SubmarineAndSkillComeFromTheSaveFile) {
    savestore::Document doc;
    ASSERT_TRUE(
        savestore::loadDocument(doc, std::string(DOVRAKEL_SOURCE_DIR) + "/Resources/comvarneskdovrakel.xml"));
    tinyxml2::XMLElement* root = doc.RootElement();
    const char* ships[] = {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel"};
    // Marks one ship and clears the other five, so what an earlier case chose does not linger.
    auto select = [&](int ship, int level) {
        for (int i = 0; i < 6; ++i)
            savestore::setAttributeText(savestore::child(root, ships[i]), "isSelected",
                                        i == ship ? "true" : "false");
        savestore::setAttributeNumber(savestore::child(root, ships[ship]), "sefLevel", level);
    };
    // Reads the expected skill from the same file by walking the level elements to the matching
    // id, with -1 when none matches. The text goes through ruvoParseData before it is read as a
    // number.
    auto skillOf = [&](int ship, int level) {
        for (tinyxml2::XMLElement* l = savestore::child(root, ships[ship])->FirstChildElement("level"); l;
             l = l->NextSiblingElement("level"))
            if (savestore::attributeNumber(l, "id") == level)
                return leadingInt(ruvoParseData(savestore::text(savestore::child(l, "xGuo"))));
        return -1;
    };
    // Draws ahead of the code under test. chooseShip() has to seed with the same value itself,
    // since this draw has already moved the sequence on. The remainder plus one gives a ship from
    // 1 to 4.
    srand48(1700000000);
    const int drawn = static_cast<int>(lrand48() % 4) + 1;  // ship 5's skill under the pinned clock

    // Boost distance grows by 100 a level from 100 at level 0: level 3 gives 400, level 5 gives
    // 600. Ship 5 borrows a drawn ship set to level 0, hence 100 and not the 200 of its own level
    // 1.
    struct Case {
        int ship, level, used, boost;
    } cases[] = {{0, 0, 0, 100}, {2, 3, 2, 400}, {4, 5, 4, 600}, {5, 1, drawn, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ship);
        select(c.ship, c.level);
        if (c.ship == 5) savestore::setAttributeNumber(savestore::child(root, ships[drawn]), "sefLevel", 0);
        // An empty run is enough because chooseShip() takes the save root as an argument; the
        // guard keeps it alive, as no scene holds it.
        GameMain* run = GameMain::createEmpty();
        engine::RefGuard keep(run);
        run->chooseShip(root);
        EXPECT_EQ(run->shipChosen, c.ship);
        EXPECT_EQ(run->shipUsed, c.used);
        EXPECT_EQ(run->boostDistance, c.boost);
        if (c.used == 0) {
            EXPECT_EQ(run->skillValue, 0);
            EXPECT_EQ(run->coinsToCharge, 0);
        } else {
            EXPECT_EQ(run->skillValue, skillOf(c.used, c.ship == 5 ? 0 : c.level));
            EXPECT_GT(run->coinsToCharge, 0);
        }
    }
    EXPECT_EQ(GameMain::getWhichNLC(5), "MSZ.png");
    EXPECT_EQ(GameMain::getWhichNLC(0), "");
    EXPECT_EQ(GameMain::getINT(0), 100);
    EXPECT_EQ(GameMain::getINT(3), 400);
    // Level 6 lies past the highest level used above and falls back to 100.
    EXPECT_EQ(GameMain::getINT(6), 100);
}

TEST_F(RunLifecycleTest, RestartedRunStillPausesWhenTheAppComesBack) {
    enterRun();
    ASSERT_TRUE(ISrunding);
    // The pause layer's restart: the next run is built while this one still runs.
    engine::Scene* next = GameMain::scene();
    auto* restarted = static_cast<GameMain*>(next->children().front());
    // The new run was built first and the old one ends now. An ending run that cleared the flag
    // regardless would make the new run look ended too, and the app's return would not pause it.
    Director::instance().replaceScene(next);
    stepFrames(2);  // the old run is gone
    EXPECT_TRUE(ISrunding) << "the restarted run is in progress";

    stepFrames(run_testing::kIntroFrames);
    ASSERT_TRUE(restarted->runStarted);
    app.applicationDidEnterBackground();
    app.applicationWillEnterForeground();
    // The pause is checked after one more frame, which gives the return time to take effect.
    stepFrames(1);
    EXPECT_TRUE(restarted->paused);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_FALSE(isBackComing);

    // The return left the director paused, so that is undone before the run is replaced.
    Director::instance().resume();
    Director::instance().replaceScene(engine::Scene::create());
    stepFrames(2);
    EXPECT_FALSE(ISrunding) << "no run left";
}

TEST_F(RunLifecycleTest, SoundsFollowTheSettings) {
    struct Case {
        bool music, effects;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.effects);
        // Set before enterRun(), which starts the music and the loops.
        app.musicOn = c.music;
        app.effectsOn = c.effects;
        const auto& calls = run_testing::recordAudio();
        GameMain* run = enterRun();
        auto has = [&calls](const std::string& call) {
            return std::find(calls.begin(), calls.end(), call) != calls.end();
        };
        EXPECT_TRUE(has("playBackgroundMusic music/01DoingBGM.ogg loop"));
        EXPECT_EQ(has("pauseBackgroundMusic"), !c.music) << "started and paused at once";
        EXPECT_TRUE(has("playEffect soundfx/03QTgo.ogg loop"));
        EXPECT_TRUE(has("playEffect soundfx/22Envirent.ogg loop"));
        // Loops start even with effects off and are then paused by their id, so a later resume has
        // something to act on; the one-shot sound checked next is not started at all.
        EXPECT_EQ(has("pauseEffect " + std::to_string(run->ambientSoundId)), !c.effects);
        EXPECT_EQ(has("playEffect soundfx/17JDKM.ogg"), c.effects);
        stepFrames(run_testing::kIntroFrames);
        EXPECT_EQ(has("playEffect soundfx/23QTcc.ogg"), c.effects) << "the run-start sound";
        testing_support::touchDown(640, 360);
        testing_support::touchUp(640, 360);
        EXPECT_EQ(has("resumeEffect " + std::to_string(run->engineSoundId)), c.effects)
            << "the first touch starts the engine";
    }
}

TEST_F(RunLifecycleTest, EveryLoopStopsWithTheScene) {
    const auto& calls = run_testing::recordAudio();
    GameMain* run = enterRun();
    // Copied now, because the run is gone by the time its stop calls are checked.
    const unsigned engineLoop = run->engineSoundId;
    const unsigned ambientLoop = run->ambientSoundId;
    ASSERT_NE(engineLoop, 0u);
    ASSERT_NE(ambientLoop, 0u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "pauseEffect " + std::to_string(engineLoop)), calls.end())
        << "the engine loop waits for the first touch";
    Director::instance().replaceScene(engine::Scene::create());
    stepFrames(2);
    // Exactly one stop for each id: none would leave a loop sounding over the next scene.
    for (unsigned id : {engineLoop, ambientLoop})
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "stopEffect " + std::to_string(id)), 1) << id;
}

}  // namespace
