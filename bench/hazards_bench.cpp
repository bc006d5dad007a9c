// One frame of the obstacle field's own work at 5000 m with a formation on screen (poles culled or
// kept, signs following the submarine, torpedoes culled or kept, flames placed), next to a bare
// Box2D step of the same bodies.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <optional>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "hazards/Background.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/RunTags.h"
#include "submarine/Hero.h"

namespace {

constexpr float kStep = 1.0f / 60;

// A run layer with the submarine and the field: the first wave, formation 13 on screen, two
// warning signs tracking, two torpedoes in flight, and the coins the coin rolls laid.
class HazardScene {
public:
    HazardScene() {
        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
        engine::pinClock(1700000000);  // the same draws, so the same coins, every time
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
        ready = frames.addSpriteFramesWithFile("backGround/Barrier/barrier.plist") &&
                frames.addSpriteFramesWithFile("prop/coin.plist");
        Barrierframecache = Jbframecache = &frames;

        engine::Scene* scene = engine::Scene::create();
        run = GameMain::createEmpty();
        ready = ready && run;
        if (!ready) return;
        scene->addChild(run);
        auto* hero = new Hero(run->bodies, 0);
        hero->autorelease();
        hero->setPosition(0, 320);
        run->addChild(hero, 4, kTagHero);
        director.runWithScene(scene);
        director.mainLoop(kStep);

        run->currentSpace = 5000;
        field = new Background(run->bodies);
        field->autorelease();
        run->addChild(field, 3, kTagObstacleField);
        field->setSudu(-37);
        field->addYLsprite2(13, 700);
        field->trackingOn = true;
        field->addJGsprite(1, 1272);
        field->addJGsprite(1, 1272);
        field->addZDsprite(1, b2Vec2(30, 6));
        field->addZDsprite(1, b2Vec2(36, 14));
        director.mainLoop(kStep);
    }
    ~HazardScene() {
        engine::Director::instance().reset();
        engine::SpriteFrameCache::instance().reset();
        engine::TextureCache::instance().reset();
        engine::FileUtils::instance().reset();
        engine::pinClock(std::nullopt);
        resetGlobals();
    }

    AppDelegate app;  // the run layer is built only for a running application
    bool ready = false;
    GameMain* run = nullptr;
    Background* field = nullptr;
};

void BM_FieldFrame(benchmark::State& state) {
    HazardScene hazards;
    if (!hazards.ready) {
        state.SkipWithError("the obstacle sheet or the run layer could not be made");
        return;
    }
    // The world stands still here, so every frame does the same work.
    for (auto _ : state) {
        hazards.field->update(kStep);
        hazards.field->update2(0);
    }
    state.counters["bodies"] = hazards.run->world->GetBodyCount();
}
BENCHMARK(BM_FieldFrame)->Unit(benchmark::kMicrosecond);

void BM_BareWorldStep(benchmark::State& state) {
    HazardScene hazards;
    if (!hazards.ready) {
        state.SkipWithError("the obstacle sheet or the run layer could not be made");
        return;
    }
    for (auto _ : state) hazards.run->world->Step(kStep, 8, 1);
    state.counters["bodies"] = hazards.run->world->GetBodyCount();
}
BENCHMARK(BM_BareWorldStep)->Unit(benchmark::kMicrosecond);

}  // namespace
