// The loading screen's load step with the placeholder package: install and merge the documents,
// queue the 30 pictures (and load the rest at once), until the last one has arrived and the main
// menu replaces the screen.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/HttpClient.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/LoadingScene.h"
#include "shell/MainScene.h"

namespace {

bool onMainMenu() {
    engine::Scene* s = engine::Director::instance().runningScene();
    return s && !s->children().empty() && dynamic_cast<MainScene*>(s->children().front());
}

// Frames run as fast as they can here, so the step takes however many of them the worker needs
// for the pictures; this long means it will never reach the main menu: fail instead of spinning.
constexpr std::chrono::seconds kLimit{10};

void BM_LoadStep(benchmark::State& state) {
    // The main menu is built only for a running application.
    auto app = std::make_unique<AppDelegate>();
    char pattern[] = "/tmp/dovrakel-bench-XXXXXX";
    std::string data = mkdtemp(pattern);
    engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
    XMLRources = data;
    // Refused at once: no network in a benchmark.
    setRemoteSettingsUrl("http://127.0.0.1:9/gamesetting/dovrakel/config.txt");
    engine::Director& director = engine::Director::instance();
    for (auto _ : state) {
        state.PauseTiming();
        director.reset();
        engine::HttpClient::destroyInstance();
        engine::SpriteFrameCache::instance().reset();
        engine::TextureCache::instance().reset();
        engine::AudioEngine::instance().reset();
        engine::Scene* scene = LoadingScene::scene();
        auto* loading = static_cast<LoadingScene*>(scene->children().front());
        director.runWithScene(scene);
        director.mainLoop(1.0f / 60);
        state.ResumeTiming();
        loading->loadImages(0);
        const auto deadline = std::chrono::steady_clock::now() + kLimit;
        while (!onMainMenu() && std::chrono::steady_clock::now() < deadline) director.mainLoop(1.0f / 60);
        if (!onMainMenu()) {
            state.SkipWithError("the loading screen never reached the main menu");
            break;
        }
    }
    director.reset();
    engine::HttpClient::destroyInstance();
    engine::TextureCache::instance().reset();
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_LoadStep)->Unit(benchmark::kMillisecond);

}  // namespace
