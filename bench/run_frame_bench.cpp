// The run layer's update on one of its busiest frames: past 5000 m with a pole formation, the
// fish, pickups and a coin formation on screen, next to a bare Box2D step of the same world.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Scene.h"
#include "hazards/Background.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/SaveInstall.h"
#include "submarine/ProsLayer.h"

namespace {

constexpr float kStep = 1.0f / 60;
// Both measure the same two seconds from the same start (the clock is pinned, so the draws are
// the same): the run's frames, and the bare steps of its world.
constexpr int kFrames = 120;

class BusyRun {
public:
    BusyRun() {
        char pattern[] = "/tmp/dovrakel-run-bench-XXXXXX";
        data_ = mkdtemp(pattern);
        XMLRources = data_;
        engine::Director& director = engine::Director::instance();
        director.reset();
        engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
        engine::pinClock(1700000000);
        engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
        ready = savestore::installAndMergeDocuments();
        for (const char* sheet : {"backGround/Barrier/barrier.plist", "trimming/fish.plist",
                                  "prop/coin.plist", "prop/MainS.plist", "backGround/MAINBG.plist"})
            ready = frames.addSpriteFramesWithFile(sheet) && ready;
        Barrierframecache = Fishframecache = Jbframecache = Djframecache = MainSceneframecache = &frames;
        engine::Scene* scene = GameMain::scene();
        run = scene && !scene->children().empty() ? dynamic_cast<GameMain*>(scene->children().front())
                                                  : nullptr;
        ready = ready && run;
        if (!ready) return;
        director.runWithScene(scene);
        for (int i = 0; i < 150; ++i) director.mainLoop(kStep);  // past the intro: the run is live
        ready = run->runStarted;
        run->reviveGuard = true;          // nothing is deadly: the run stays busy
        run->distanceAccumulator = 7500;  // 5000 shown metres: the last speed stage
        for (int i = 0; i < 30; ++i) director.mainLoop(kStep);
        run->obstacleField->addYLsprite2(20, 1400);
        run->propsLayer->addPros(1, 0, {0, 0});
        run->propsLayer->addPros(1, 2, {0, 0});
        run->addNewJbWay(2, 30, {700, 0});
        director.mainLoop(kStep);
    }
    ~BusyRun() {
        engine::Director::instance().reset();
        engine::SpriteFrameCache::instance().reset();
        engine::TextureCache::instance().reset();
        engine::AudioEngine::instance().reset();
        engine::FileUtils::instance().reset();
        engine::pinClock(std::nullopt);
        resetGlobals();
        std::filesystem::remove_all(data_);
    }

    AppDelegate app;  // the run is built only for a running application
    bool ready = false;
    GameMain* run = nullptr;

private:
    std::string data_;
};

void BM_BusiestRunFrame(benchmark::State& state) {
    BusyRun busy;
    if (!busy.ready) {
        state.SkipWithError("the run could not be built and started");
        return;
    }
    state.counters["bodiesAtStart"] = busy.run->world->GetBodyCount();
    for (auto _ : state) busy.run->update(kStep);  // the run's own frame: step, steer, coins, contacts
    state.counters["bodiesAtEnd"] = busy.run->world->GetBodyCount();
}
BENCHMARK(BM_BusiestRunFrame)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

void BM_BareStepOfTheSameWorld(benchmark::State& state) {
    BusyRun busy;
    if (!busy.ready) {
        state.SkipWithError("the run could not be built and started");
        return;
    }
    state.counters["bodiesAtStart"] = busy.run->world->GetBodyCount();
    for (auto _ : state) busy.run->world->Step(kStep, 8, 1);
}
BENCHMARK(BM_BareStepOfTheSameWorld)->Unit(benchmark::kMicrosecond)->Iterations(kFrames);

}  // namespace
