// The frame of render_bench (a background, 300 sprites, 20 labels) through the OpenGL ES 2 renderer
// on an offscreen EGL context (Mesa's llvmpipe here) and through the software renderer, in one run.
// Goals for GLES: at most 4 ms a frame with every sprite turned, and at most 4 draw calls for the
// sprites of one sheet. Without EGL the GLES cases say so in their label and measure nothing.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "platform/gles/EglOffscreen.h"
#include "platform/gles/GlesRenderer.h"
#include "platform/sdl/SdlRenderer.h"

using namespace engine;

namespace {

struct Ball {
    int size;
    Color4B tint;
};
const Ball kBalls[] = {{64, {255, 200, 0, 255}},
                       {64, {80, 200, 255, 255}},
                       {96, {255, 80, 80, 255}},
                       {32, {200, 255, 200, 255}}};

/// Round, soft-edged pictures like the game's coins and bubbles, so blending does real work: each
/// its own texture, or all four side by side on one sheet.
std::vector<Sprite*> ballSprites(bool oneSheet) {
    int sheetWidth = 0, sheetHeight = 0;
    for (const Ball& b : kBalls) sheetWidth += b.size, sheetHeight = std::max(sheetHeight, b.size);
    auto paint = [](const Ball& b, int x, int y) {
        float r = b.size / 2.0f, d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
        return static_cast<std::uint8_t>(d >= 1 ? 0 : 255 * std::min(1.0f, (1 - d) * 4));
    };
    auto texture = [](std::vector<std::uint8_t> rgba, int w, int h) {
        Image image;
        image.initWithRawData(std::move(rgba), w, h);
        return Texture2D::createWithImage(std::move(image));
    };
    std::vector<Sprite*> sprites;
    if (oneSheet) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(sheetWidth) * sheetHeight * 4, 0);
        int left = 0;
        for (const Ball& b : kBalls) {
            for (int y = 0; y < b.size; ++y)
                for (int x = 0; x < b.size; ++x) {
                    std::uint8_t* p = rgba.data() + (static_cast<std::size_t>(y) * sheetWidth + left + x) * 4;
                    p[0] = b.tint.r, p[1] = b.tint.g, p[2] = b.tint.b, p[3] = paint(b, x, y);
                }
            left += b.size;
        }
        Texture2D* sheet = texture(std::move(rgba), sheetWidth, sheetHeight);
        left = 0;
        for (const Ball& b : kBalls) {
            Rect rect(static_cast<float>(left), 0, static_cast<float>(b.size), static_cast<float>(b.size));
            Sprite* sprite = Sprite::createWithTexture(sheet, rect);
            sprite->retain();
            sprites.push_back(sprite);
            left += b.size;
        }
    } else {
        for (const Ball& b : kBalls) {
            std::vector<std::uint8_t> rgba;
            for (int y = 0; y < b.size; ++y)
                for (int x = 0; x < b.size; ++x)
                    rgba.insert(rgba.end(), {b.tint.r, b.tint.g, b.tint.b, paint(b, x, y)});
            Sprite* sprite = Sprite::createWithTexture(texture(std::move(rgba), b.size, b.size));
            sprite->retain();
            sprites.push_back(sprite);
        }
    }
    return sprites;
}

// A fixed sequence, so every run draws the same frame.
struct Lcg {
    std::uint32_t state = 12345;
    float next() {
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / 16777216.0f;
    }
};

/// render_bench's scene: every `rotatedEvery`-th sprite turned (0: none).
Scene* frameScene(int rotatedEvery, bool oneSheet) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({10, 30, 60, 255}));
    std::vector<Sprite*> kinds = ballSprites(oneSheet);
    Lcg random;
    for (int i = 0; i < 300; ++i) {
        const Sprite* kind = kinds[i % kinds.size()];
        Sprite* sprite = Sprite::createWithTexture(kind->texture(), kind->textureRect());
        sprite->setPosition(random.next() * 1280, random.next() * 720);
        if (rotatedEvery > 0 && i % rotatedEvery == 0) sprite->setRotation(random.next() * 360);
        scene->addChild(sprite);
    }
    for (Sprite* kind : kinds) kind->release();
    for (int i = 0; i < 20; ++i) {
        Label* label = Label::create("得分 " + std::to_string(1000 + i * 37), "FZY3JW.ttf", 24 + i % 3 * 4);
        label->setPosition(100 + (i % 5) * 250, 100 + (i / 5) * 150);
        scene->addChild(label, 1);
    }
    return scene;
}

/// Args: every n-th sprite turned (0: none, 1: all); the balls on one sheet (1) or four pictures (0).
void BM_GlesFrame(benchmark::State& state) {
    EglOffscreen context;
    if (!context.isReady()) {
        // Not an error: a machine without a GL driver has nothing to measure.
        state.SetLabel("skipped, no EGL: " + context.error());
        for (auto _ : state) {
        }
        return;
    }
    Director& director = Director::instance();
    director.reset();
    {
        GlesRenderer renderer;
        director.setRenderer(&renderer);
        director.runWithScene(frameScene(static_cast<int>(state.range(0)), state.range(1) != 0));
        director.mainLoop(1.0f / 60);  // enters the scene and uploads the textures
        glFinish();

        for (auto _ : state) {
            director.mainLoop(1.0f / 60);
            glFinish();  // the frame is drawn, not only queued
        }
        state.counters["drawCalls"] = renderer.drawCalls();
        state.SetLabel(context.rendererName());
        director.reset();
    }
}
BENCHMARK(BM_GlesFrame)
    ->ArgNames({"turnedEvery", "oneSheet"})
    ->ArgsProduct({{0, 10, 1}, {1, 0}})
    ->Unit(benchmark::kMillisecond);

/// The same frame through the software renderer, for comparison.
void BM_SoftwareFrame(benchmark::State& state) {
    Director& director = Director::instance();
    director.reset();
    {
        SdlRenderer renderer;
        director.setRenderer(&renderer);
        director.runWithScene(frameScene(static_cast<int>(state.range(0)), true));
        director.mainLoop(1.0f / 60);
        for (auto _ : state) director.mainLoop(1.0f / 60);
        director.reset();
    }
}
BENCHMARK(BM_SoftwareFrame)->ArgName("turnedEvery")->Arg(0)->Arg(10)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
