// One frame drawn offscreen into the 1280 x 720 software target: the director's visit of a scene
// of 300 sprites and 20 labels, and the draw. The goal is under 4 ms a frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "platform/sdl/SdlRenderer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Round, soft-edged pictures like the game's coins and bubbles, so blending does real work.
Texture2D* makeBall(int size, Color4B tint) {
    std::vector<std::uint8_t> rgba;
    float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            auto a = static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * std::min(1.0f, (1 - d) * 4));
            rgba.insert(rgba.end(), {tint.r, tint.g, tint.b, a});
        }
    Image image;
    image.initWithRawData(std::move(rgba), size, size);
    return Texture2D::createWithImage(std::move(image));
}

// A fixed sequence, so every run draws the same frame.
struct Lcg {
    std::uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0f;
    }
};

/// The frame: a full-screen background, 300 sprites of 32 to 96 points (every `rotatedEvery`-th
/// turned) and 20 score-like labels.
void frameBench(benchmark::State& state, int rotatedEvery) {
    Director& director = Director::instance();
    director.reset();
    SdlRenderer renderer;
    director.setRenderer(&renderer);

    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({10, 30, 60, 255}));
    std::vector<Texture2D*> textures{makeBall(64, {255, 200, 0, 255}), makeBall(64, {80, 200, 255, 255}),
                                     makeBall(96, {255, 80, 80, 255}), makeBall(32, {200, 255, 200, 255})};
    Lcg random;
    for (int i = 0; i < 300; ++i) {
        Sprite* sprite = Sprite::createWithTexture(textures[i % textures.size()]);
        sprite->setPosition(random.next() * 1280, random.next() * 720);
        if (rotatedEvery > 0 && i % rotatedEvery == 0) sprite->setRotation(random.next() * 360);
        scene->addChild(sprite);
    }
    for (int i = 0; i < 20; ++i) {
        Label* label = Label::create("得分 " + std::to_string(1000 + i * 37), "FZY3JW.ttf", 24 + i % 3 * 4);
        label->setPosition(100 + (i % 5) * 250, 100 + (i / 5) * 150);
        scene->addChild(label, 1);
    }
    director.runWithScene(scene);
    director.mainLoop(1.0f / 60);  // enters the scene and uploads the textures

    for (auto _ : state) director.mainLoop(1.0f / 60);
    director.reset();
}

// The argument: every n-th sprite is turned (0: none, 1: all); turned sprites cost the most in
// software.
void BM_FrameOf300SpritesAnd20Labels(benchmark::State& state) {
    frameBench(state, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FrameOf300SpritesAnd20Labels)
    ->ArgName("turnedEvery")
    ->Arg(10)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
