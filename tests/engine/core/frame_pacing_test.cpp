// A host's renderer calls once per display refresh; the game must still run 60 frames a second of
// real time on a 30, 45, 60, 90 or 120 Hz display, draw on every call, and after a stall slow down
// for a moment rather than jump ahead.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/HostLifecycle.h"
#include "engine/scene/Scene.h"
#include "support/Headless.h"

using engine::Director;
using engine::FramePacer;
using engine::HostLifecycle;

namespace {

class QuietApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { Director::instance().stopAnimation(); }
    void applicationWillEnterForeground() override { Director::instance().startAnimation(); }
};

/// Counts the frames drawn and the game frames stepped (by a per-frame update).
class DrawCounter : public engine::Renderer {
public:
    void beginFrame() override { ++frames; }
    void drawTriangles(const engine::Texture2D*, const std::vector<engine::Vertex>&,
                       engine::BlendMode) override {}
    unsigned frames = 0;
};

class Stepper : public engine::Node {
public:
    void onEnter() override {
        Node::onEnter();
        scheduleUpdate();
    }
    void update(float dt) override {
        ++steps;
        seconds += dt;
    }
    unsigned steps = 0;
    double seconds = 0;
};

class FramePacing : public testing_support::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::setMonotonicClock([this] { return now; });
        Director::instance().setRenderer(&renderer);
        ASSERT_TRUE(lifecycle.start(app));
        auto* scene = engine::Scene::create();
        stepper = new Stepper();
        scene->addChild(stepper);
        stepper->release();
        Director::instance().runWithScene(scene);
    }

    /// One renderer call at the simulated time; returns the game frames it stepped.
    unsigned callAt(double seconds) {
        now = seconds;
        const unsigned before = stepper->steps;
        const unsigned drawnBefore = renderer.frames;
        EXPECT_TRUE(lifecycle.render());
        EXPECT_EQ(renderer.frames, drawnBefore + 1) << "every call draws once, at " << seconds << " s";
        return stepper->steps - before;
    }

    double now = 1000;  // any origin
    DrawCounter renderer;
    QuietApp app;
    HostLifecycle lifecycle;
    Stepper* stepper = nullptr;
};

struct Display {
    const char* name;
    double hertz;
    double jitterSeconds;  // each call early or late by up to this much
};

class DisplayRates : public FramePacing, public testing::WithParamInterface<Display> {};

TEST_P(DisplayRates, TenSecondsOfCallsStepSixHundredFramesOfOneSixtieth) {
    const Display display = GetParam();
    std::mt19937 draws(7);
    std::uniform_real_distribution<double> jitter(-display.jitterSeconds, display.jitterSeconds);
    const int calls = static_cast<int>(std::lround(10 * display.hertz));
    for (int k = 0; k <= calls; ++k) callAt(1000 + k / display.hertz + (k > 0 ? jitter(draws) : 0));
    // The first call steps a frame of its own; the game's clock then follows the real one.
    EXPECT_NEAR(stepper->steps, 601, 1) << display.name;
    EXPECT_NEAR(stepper->seconds, stepper->steps / 60.0, 1e-3) << "every frame is 1/60 s";
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayRates,
                         testing::Values(Display{"120Hz", 120, 0}, Display{"90Hz", 90, 0},
                                         Display{"60HzJitter", 60, 0.002}, Display{"45Hz", 45, 0},
                                         Display{"30Hz", 30, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FramePacing, AtTheGamesOwnRateWithVsyncJitterEveryCallStepsExactlyOneFrame) {
    std::mt19937 draws(11);
    std::uniform_real_distribution<double> jitter(-0.002, 0.002);
    for (int k = 0; k < 600; ++k)
        ASSERT_EQ(callAt(1000 + k / 60.0 + (k > 0 ? jitter(draws) : 0)), 1u) << "call " << k;
}

TEST_F(FramePacing, AtTwiceTheRateEverySecondCallStepsAFrameAndTheOthersOnlyDraw) {
    std::vector<unsigned> stepped;
    for (int k = 0; k < 9; ++k) stepped.push_back(callAt(1000 + k / 120.0));
    EXPECT_EQ(stepped, (std::vector<unsigned>{1, 0, 1, 0, 1, 0, 1, 0, 1}));
}

TEST_F(FramePacing, AfterAStallTheGameCatchesUpAFewFramesThenSlowsInsteadOfJumping) {
    callAt(1000);
    // Half a second without a call (a busy device) would owe 30 frames.
    EXPECT_EQ(callAt(1000.5), FramePacer::kMaxFramesPerCall);
    EXPECT_EQ(callAt(1000.5 + 1 / 60.0), 1u) << "the rest of the stall is not made up";
    EXPECT_EQ(callAt(1000.5 + 2 / 60.0), 1u);
}

TEST_F(FramePacing, TheTimeInTheBackgroundIsNotOwedAndNothingDrawsWhileStopped) {
    callAt(1000);
    lifecycle.enterBackground();
    now = 1001;
    const unsigned drawn = renderer.frames;
    EXPECT_FALSE(lifecycle.render()) << "a stopped game draws nothing";
    EXPECT_EQ(renderer.frames, drawn);
    lifecycle.enterForeground();
    EXPECT_EQ(callAt(1030), 1u) << "thirty seconds away are not stepped";
    EXPECT_EQ(callAt(1030 + 1 / 60.0), 1u);
}

TEST_F(FramePacing, AClockThatGoesBackStepsNothingAndStillDraws) {
    callAt(1000);
    EXPECT_EQ(callAt(999), 0u);
    EXPECT_EQ(callAt(999 + 1 / 60.0), 1u);
}

TEST_F(FramePacing, WhatTheHostHandsOverRunsAtTheNextCallEvenWithNoFrameDue) {
    callAt(1000);
    bool ran = false;
    std::thread([&] { lifecycle.post([&] { ran = true; }); }).join();
    EXPECT_EQ(callAt(1000.001), 0u);
    EXPECT_TRUE(ran);
}

}  // namespace
