// A run layer with its world, coin batch and submarine (tag 4) over the placeholder package, the
// obstacle and coin sheets loaded, the clock pinned; the obstacle field and a stand-in laser layer
// are added by the test. Draws are checked by replaying the generator here, in the test.
#pragma once

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "hazards/Background.h"
#include "submarine/LaserFlags.h"
#include "hazards/Sprite.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/RunTags.h"
#include "shell/VisibleRect.h"
#include "submarine/Hero.h"
#include "support/GameTest.h"
#include "support/Headless.h"

namespace hazard_testing {

inline constexpr std::time_t kSecond = 1700000000;
inline constexpr float kStep = 1.0f / 60;
inline constexpr float kW = 1280;
inline constexpr float kH = 720;

/// The process-wide generator replayed in the test: the values the game must draw.
class Draws {
public:
    explicit Draws(long seed) { srand48(seed); }
    long next() { return lrand48(); }
    long next(long modulus) { return lrand48() % modulus; }
    /// lo + draw % (hi - lo + 1), lo when lo > hi.
    int between(int lo, int hi) {
        if (lo > hi) hi = lo;
        return lo + static_cast<int>(next() % (static_cast<long>(hi) - lo + 1));
    }
    void reseed(long seed) { srand48(seed); }
};

/// One single pole of a wave as the replayed draws place it.
struct ExpectedPole {
    int x;
    float y;
    int orient;
    bool coinTrail;  ///< its coin roll succeeds (what is drawn after that is the coin placement's)
};

/// Replays addYLsprite(n, x) from the generator's present state: the spacing, then for each pole
/// its place, the reseed when it enters (the pinned second), its turn and its coin roll. Stops
/// after the first pole whose coin roll succeeds.
inline std::vector<ExpectedPole> replayWave(Draws& draws, int n, int x, float middle, long second,
                                            int chance) {
    const int spacing = draws.between(static_cast<int>(kW * 3.5 / 4), static_cast<int>(kW));
    std::vector<ExpectedPole> poles;
    for (int i = 0; i <= n; ++i) {
        ExpectedPole pole{x + i * spacing, 0, -1, false};
        const long place = draws.next(20);
        if (place < 10) {
            const bool lower = place < 5;
            pole.orient = static_cast<int>(draws.next(2));
            if (pole.orient == 0)
                pole.y = lower ? kH / 9 + middle / 2 : kH - kH / 9 - middle / 2;
            else
                pole.y = lower ? static_cast<float>(1.2 * kH / 9) : static_cast<float>(0.98 * (kH - kH / 9));
        } else {
            pole.y = static_cast<float>(draws.between(static_cast<int>(kH / 9 + 2 * middle / 3),
                                                      static_cast<int>(kH - kH / 9 - 2 * middle / 3)));
        }
        draws.reseed(second);
        if (pole.orient == -1) draws.next();
        pole.coinTrail = draws.next(100) <= chance;
        poles.push_back(pole);
        if (pole.coinTrail) break;
    }
    return poles;
}

/// The laser layer as its partners see it, until the real one comes.
class LaserStandIn : public engine::Node, public LaserFlags {};

class HazardRunTest : public testing_support::PackagedGameTest {
protected:
    void SetUp() override {
        PackagedGameTest::SetUp();
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
        ASSERT_TRUE(frames.addSpriteFramesWithFile("backGround/Barrier/barrier.plist"));
        ASSERT_TRUE(frames.addSpriteFramesWithFile("prop/coin.plist"));
        Barrierframecache = Jbframecache = &frames;
        pin(kSecond);

        scene = engine::Scene::create();
        run = GameMain::createEmpty();
        ASSERT_NE(run, nullptr);
        scene->addChild(run);
        hero = new Hero(run->bodies, 0);
        hero->autorelease();
        hero->setPosition(0, kH * 1.34f / 3);
        run->addChild(hero, 4, kTagHero);
        testing_support::runScene(scene);
        ASSERT_NE(hero->getPhysicsBody(), nullptr);
    }

    void pin(std::time_t second) {
        pinned = second;
        engine::pinClock(second);
    }

    /// The obstacle field, added to the running run layer: it enters the scene at once.
    Background* addField() {
        auto* field = new Background(run->bodies);
        field->autorelease();
        run->addChild(field, 3, kTagObstacleField);
        return field;
    }
    LaserStandIn* addLaser() {
        auto* laser = new LaserStandIn();
        laser->autorelease();
        run->addChild(laser, 3, kTagLaserLayer);
        return laser;
    }

    /// Frames of 1/60 s, the world stepped first as the run layer does.
    void frames(int count, bool stepWorld = true) {
        for (int i = 0; i < count; ++i) {
            if (stepWorld) run->bodies->step(kStep, 8, 1);
            testing_support::stepFrames(1);
        }
    }

    void placeHero(float yMetres) {
        b2Body* body = hero->getPhysicsBody();
        body->SetTransform(b2Vec2(body->GetPosition().x, yMetres), 0);
    }

    /// Moves an obstacle's body (metres), keeping its angle.
    static void moveTo(Sprite* object, float xMetres) {
        b2Body* body = object->getPhysicsBody();
        body->SetTransform(b2Vec2(xMetres, body->GetPosition().y), body->GetAngle());
    }

    std::size_t coinCount() const { return run->coinBatchNode()->childrenCount(); }
    std::size_t worldBodies() const { return static_cast<std::size_t>(run->world->GetBodyCount()); }

    AppDelegate app;
    std::time_t pinned = kSecond;
    engine::Scene* scene = nullptr;
    GameMain* run = nullptr;
    Hero* hero = nullptr;
};

}  // namespace hazard_testing
