// The host lifecycle both hosts drive, and the render-thread rules under it: a background or
// foreground report has reached the game when it returns, from any thread and whether or not the
// render thread still draws, without ever overlapping a frame; what arrives before the render
// thread exists waits for it; the quit handler runs once, after the frame in which the game ended.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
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

struct QuitCase {
    const char* name;
    bool stoppedBefore;   // the game had stopped its animation before the OK reached it
    bool pauseAfterOk;    // the player presses Home in the frame after the OK
    bool endsAtThePause;  // the report, not a render call, carries the end out
};
void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmedQuit : public Lifecycle, public testing::WithParamInterface<QuitCase> {};

// The quit dialog's OK ends the director, which a phone's next frame carries out; but a pause may
// come first, a frame may not be due, or the game may already have stopped. The end comes at the
// next render call or pause all the same, and the app hears of no background or foreground after
// it (its audio engine is shut down by then).
TEST_P(ConfirmedQuit, EndsAtTheNextRenderOrPauseAndNoHandlerRunsAfterIt) {
    const QuitCase& c = GetParam();
    engine::setMonotonicClock([] { return 100.0; });  // after the first call no game frame is due
    Director& d = Director::instance();
    ASSERT_TRUE(lifecycle.start(app));
    d.runWithScene(engine::Scene::create());
    lifecycle.render();
    ASSERT_NE(d.runningScene(), nullptr);
    if (c.stoppedBefore) d.stopAnimation();
    // The OK's tap, handed over from the UI thread and dispatched by the next render call.
    fromAnotherThread([&] { lifecycle.post([&d] { d.end(); }); });
    lifecycle.render();
    ASSERT_FALSE(d.hasEnded());

    if (c.pauseAfterOk) fromAnotherThread([&] { lifecycle.enterBackground(); });
    EXPECT_EQ(d.hasEnded(), c.endsAtThePause);
    EXPECT_EQ(d.runningScene() == nullptr, c.endsAtThePause);
    EXPECT_EQ(quits, 0) << "the quit handler runs on the render thread";
    lifecycle.render();
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(quits, 1);

    fromAnotherThread([&] { lifecycle.enterForeground(); });
    fromAnotherThread([&] { lifecycle.enterBackground(); });
    lifecycle.render();
    EXPECT_EQ(app.heard, Lines{"launch"});
    EXPECT_EQ(quits, 1);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, ConfirmedQuit,
                         testing::Values(QuitCase{"PauseInTheFrameAfterOk", false, true, true},
                                         QuitCase{"NoPauseAndNoFrameDue", false, false, false},
                                         QuitCase{"StoppedBeforeTheOkWasDispatched", true, false, false},
                                         QuitCase{"StoppedThenPaused", true, true, true}),
                         [](const testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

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
