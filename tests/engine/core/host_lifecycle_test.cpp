// The host lifecycle both hosts drive, and the render-thread rules under it: a background or
// foreground report has reached the game when it returns, from any thread and whether or not the
// render thread still draws, without ever overlapping a frame; what arrives before the render
// thread exists waits for it; the quit handler runs once, after the frame in which the game ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/HostLifecycle.h"
#include "engine/scene/Scene.h"
#include "support/Headless.h"

using engine::Director;
using engine::HostLifecycle;
using testing_support::EngineTest;

namespace {

/// Notes what reached it and on which thread.
class RecordingApp : public engine::Application {
public:
    bool applicationDidFinishLaunching() override {
        heard.push_back("launch");
        return true;
    }
    void applicationDidEnterBackground() override { note("background"); }
    void applicationWillEnterForeground() override { note("foreground"); }
    void note(const std::string& what) {
        heard.push_back(what);
        threads.push_back(std::this_thread::get_id());
        if (frameRunning) overlapped = true;
    }

    std::vector<std::string> heard;
    std::vector<std::thread::id> threads;
    std::atomic<bool> frameRunning{false};  // set by FrameMarker
    std::atomic<bool> overlapped{false};
};

/// Holds each frame open for a moment, marking it as running.
class FrameMarker : public engine::Node {
public:
    explicit FrameMarker(RecordingApp& app) : app_(app) {}
    void update(float) override {
        app_.frameRunning = true;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        app_.frameRunning = false;
    }

private:
    RecordingApp& app_;
};

void fromAnotherThread(const std::function<void()>& call) {
    std::thread(call).join();
}

class Lifecycle : public EngineTest {
protected:
    using Lines = std::vector<std::string>;
    RecordingApp app;
    HostLifecycle lifecycle{[this] { ++quits; }};
    int quits = 0;
};

TEST_F(Lifecycle, AReportFromAnotherThreadHasReachedTheGameWhenItReturnsEvenWithNoFrameAfterIt) {
    ASSERT_TRUE(lifecycle.start(app));
    lifecycle.frame(testing_support::kFrame);
    // A phone's render thread stops drawing after the pause: no frame follows these reports.
    fromAnotherThread([&] { lifecycle.enterBackground(); });
    EXPECT_EQ(app.heard, (Lines{"launch", "background"}));
    fromAnotherThread([&] { lifecycle.enterForeground(); });
    EXPECT_EQ(app.heard, (Lines{"launch", "background", "foreground"}));
    EXPECT_FALSE(lifecycle.isInBackground());
}

TEST_F(Lifecycle, ReportsAndInputBeforeTheStartWaitForTheRenderThreadAndRunAfterTheLaunch) {
    Director::instance().renderQueue().clear();
    std::thread::id inputRanOn;
    fromAnotherThread([&] {
        lifecycle.enterBackground();
        lifecycle.post([&] { inputRanOn = std::this_thread::get_id(); });
    });
    EXPECT_TRUE(app.heard.empty());
    ASSERT_TRUE(lifecycle.start(app));
    EXPECT_EQ(app.heard, Lines{"launch"});
    lifecycle.frame(testing_support::kFrame);
    EXPECT_EQ(app.heard, (Lines{"launch", "background"}));
    EXPECT_EQ(app.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_EQ(inputRanOn, std::this_thread::get_id());
}

TEST_F(Lifecycle, ARepeatedReportIsOneChangeAndTheFirstForegroundIsNoChange) {
    ASSERT_TRUE(lifecycle.start(app));
    for (bool background : {false, true, true, false, false, true}) {
        if (background)
            lifecycle.enterBackground();
        else
            lifecycle.enterForeground();
    }
    EXPECT_EQ(app.heard, (Lines{"launch", "background", "foreground", "background"}));
}

TEST_F(Lifecycle, ReportsFromAnotherThreadNeverRunDuringAFrame) {
    ASSERT_TRUE(lifecycle.start(app));
    auto* scene = engine::Scene::create();
    auto* marker = new FrameMarker(app);
    marker->autorelease();
    scene->addChild(marker);
    Director::instance().runWithScene(scene);
    lifecycle.frame(testing_support::kFrame);
    marker->scheduleUpdate();

    constexpr int kPairs = 40;
    std::atomic<bool> done{false};
    std::thread ui([&] {
        for (int i = 0; i < kPairs; ++i) {
            lifecycle.enterBackground();
            lifecycle.enterForeground();
        }
        done = true;
    });
    // The game stops nothing here, so frames keep running all the while, a moment apart as a
    // phone's are (its buffer swap comes between them).
    while (!done) {
        lifecycle.frame(testing_support::kFrame);
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    ui.join();
    EXPECT_FALSE(app.overlapped) << "a handler ran while a frame was in progress";
    ASSERT_EQ(app.heard.size(), 1u + 2 * kPairs);
    EXPECT_EQ(app.heard.back(), "foreground");
}

TEST_F(Lifecycle, TheQuitHandlerRunsOnceAfterTheFrameInWhichTheGameEnded) {
    ASSERT_TRUE(lifecycle.start(app));
    Director::instance().runWithScene(engine::Scene::create());
    lifecycle.frame(testing_support::kFrame);
    Director::instance().end();
    EXPECT_FALSE(lifecycle.hasQuit());
    lifecycle.frame(testing_support::kFrame);
    EXPECT_TRUE(lifecycle.hasQuit());
    lifecycle.frame(testing_support::kFrame);
    EXPECT_EQ(quits, 1);
}

TEST_F(Lifecycle, WhileTheGameStoppedItsAnimationFramesOnlyRunWhatWasHandedOver) {
    ASSERT_TRUE(lifecycle.start(app));
    Director& d = Director::instance();
    lifecycle.frame(testing_support::kFrame);
    const unsigned frames = d.frameCount();
    d.stopAnimation();
    bool ran = false;
    fromAnotherThread([&] { lifecycle.post([&] { ran = true; }); });
    lifecycle.frame(testing_support::kFrame);
    EXPECT_TRUE(ran);
    EXPECT_EQ(d.frameCount(), frames);
}

// The render-thread queue alone, as the host's report natives use it.
TEST(RenderThreadQueue, UntilARenderThreadIsKnownEveryThreadQueues) {
    engine::RenderQueue queue;
    bool ran = false;
    EXPECT_FALSE(queue.isRenderThread());
    queue.runOnRenderThread([&] { ran = true; });
    EXPECT_FALSE(ran) << "no thread may take the render thread's part before it exists";
    EXPECT_EQ(queue.pending(), 1u);

    queue.markRenderThread();
    queue.runOnRenderThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    bool fromOther = false;
    fromAnotherThread([&] {
        EXPECT_FALSE(queue.isRenderThread());
        queue.runOnRenderThread([&] { fromOther = true; });
    });
    EXPECT_FALSE(fromOther);
    queue.drain();
    EXPECT_TRUE(fromOther);
}

}  // namespace
