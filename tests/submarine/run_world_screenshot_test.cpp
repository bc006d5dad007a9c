// The run's world objects together on screen: the submarine, a formation of coins and an effect,
// drawn headless from the placeholder package into one screenshot.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/SpriteBatchNode.h"
#include "platform/sdl/SdlRenderer.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "submarine/Dress.h"
#include "submarine/Hero.h"
#include "support/GameTest.h"
#include "support/TempDir.h"

namespace {

class RunWorldScreenshot : public testing_support::PackagedGameTest {
protected:
    void SetUp() override {
        PackagedGameTest::SetUp();
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
        for (auto [plist, handle] : {std::pair{"prop/coin.plist", &Jbframecache},
                                     {"prop/MainS.plist", &Djframecache},
                                     {"backGround/MAINBG.plist", &MainSceneframecache}}) {
            ASSERT_TRUE(frames.addSpriteFramesWithFile(plist)) << plist;
            *handle = &frames;
        }
    }
    AppDelegate app;
};

TEST_F(RunWorldScreenshot, ShowsTheSubmarineAFormationOfCoinsAndAnEffect) {
    engine::SdlRenderer renderer;
    ASSERT_TRUE(renderer.isReady());
    engine::Director& director = engine::Director::instance();
    director.setRenderer(&renderer);

    engine::Scene* scene = engine::Scene::create();
    GameMain* run = GameMain::createEmpty();
    ASSERT_NE(run, nullptr);
    scene->addChild(run);
    auto* hero = new Hero(run->bodies, 0);
    hero->autorelease();
    hero->setPosition(300, 360);
    run->addChild(hero, 4, kTagHero);
    run->addNewJbWay(2, 30, {500, 0});
    Dress* shield = Dress::initdress(0, {300, 140}, 0, 0, 0);  // apart, so each can be seen
    ASSERT_NE(shield, nullptr);
    run->addChild(shield, 5);
    director.runWithScene(scene);
    testing_support::stepFrames(10);

    testing_support::TempDir dir;
    ASSERT_TRUE(renderer.saveScreenshot(dir.file("world.png")));
    EXPECT_TRUE(testing_support::fileExists(dir.file("world.png")));

    // The hull's placeholder colour where the submarine stands (pixel rows count from the top).
    engine::Color4B hull = renderer.readPixel(300 - 38, 720 - 360 - 20);  // clear of its name
    EXPECT_GT(hull.r, 150);
    EXPECT_GT(hull.g, 100);
    // Gold coins to the right of the formation's origin.
    int gold = 0;
    for (int y = 0; y < 720; y += 4)
        for (int x = 700; x < 1280; x += 4) {
            engine::Color4B p = renderer.readPixel(x, y);
            gold += (p.r > 200 && p.g > 150 && p.b < 80) ? 1 : 0;
        }
    EXPECT_GT(gold, 50) << "the formation's coins are drawn";
    engine::Color4B ring = renderer.readPixel(300, 720 - 140 - 100);
    EXPECT_GT(ring.b, 150) << "the shield ring is drawn";
    EXPECT_GT(run->coinBatchNode()->childrenCount(), 29u);
    director.setRenderer(nullptr);
}

}  // namespace
