// Scene replacement, pause, end, the render-thread queue, notifications and the clock seam.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/core/Clock.h"
#include "engine/scene/Scene.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::stepFrames;

namespace {

// What the scenes did, in order, across all scenes of a test. The tests compare it whole, count
// single lines or look at the last one.
std::vector<std::string> journal;

class NamedScene : public Scene {
public:
    // The scene comes back autoreleased, so a test owns no reference and the "~" line shows when
    // the engine let the scene go. The name is set before the first line is written, since each
    // line carries it.
    static NamedScene* make(std::string name) {
        auto* s = new NamedScene;
        s->init();
        s->name = std::move(name);
        journal.push_back("build " + s->name);
        s->autorelease();
        return s;
    }
    ~NamedScene() override { journal.push_back("~" + name); }
    // Written after the base has entered, and in onExit before the base exits, so both lines fall
    // while the base class counts the scene as entered.
    void onEnter() override {
        Scene::onEnter();
        journal.push_back("enter " + name);
    }
    void onExit() override {
        journal.push_back("exit " + name);
        Scene::onExit();
    }
    void tick(float) { ++ticks; }
    // Does nothing; it only gives CallFuncN a member function to hold together with its scene.
    void touchNode(Node*) {}
    std::string name;
    int ticks = 0;
};

class DirectorTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Cleared after the base's set-up, so lines written up to then by earlier scenes do not
        // count.
        journal.clear();
    }
};

TEST_F(DirectorTest, ReplacementHappensAtTheNextFrameAfterTheNewSceneWasBuilt) {
    Director& d = Director::instance();
    d.runWithScene(NamedScene::make("menu"));
    stepFrames(1);
    NamedScene* run = NamedScene::make("run");
    d.replaceScene(run);
    EXPECT_NE(d.runningScene(), run) << "not before the next frame";
    stepFrames(1);
    EXPECT_EQ(d.runningScene(), run);
    // The old scene is exited and destroyed before the new one enters, although the new one was
    // built while the old still ran.
    EXPECT_EQ(journal, (std::vector<std::string>{"build menu", "enter menu", "build run", "exit menu",
                                                 "~menu", "enter run"}));
}

TEST_F(DirectorTest, ASecondReplacementInTheSameFrameWinsAndTheFirstIsNeverShown) {
    Director& d = Director::instance();
    d.runWithScene(NamedScene::make("menu"));
    stepFrames(1);
    d.replaceScene(NamedScene::make("first"));
    d.replaceScene(NamedScene::make("second"));
    stepFrames(1);
    EXPECT_EQ(static_cast<NamedScene*>(d.runningScene())->name, "second");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "enter first"), 0);
    // Being replaced while waiting must also free the scene: it is destroyed once without having
    // entered.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "~first"), 1);
}

TEST_F(DirectorTest, ASceneReplacedBeforeItWasShownIsCleanedUpSoItsCyclesBreak) {
    Director& d = Director::instance();
    NamedScene* unseen = NamedScene::make("unseen");
    // An action that keeps its own scene alive: only a cleanup lets it go.
    unseen->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(1), CallFuncN::create(unseen, &NamedScene::touchNode)})));
    // No frame runs between these two calls, so the first scene is still waiting when the second
    // takes its place.
    d.runWithScene(unseen);
    d.replaceScene(NamedScene::make("shown"));
    stepFrames(1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "~unseen"), 1);
}

TEST_F(DirectorTest, PauseStopsTimersAndActionsButNotTouchesOrReplacementAndResumeStartsWithZeroDt) {
    Director& d = Director::instance();
    NamedScene* s = NamedScene::make("s");
    d.runWithScene(s);
    stepFrames(1);
    // With interval 0 the timer is due every frame, so the three paused frames would show as ticks
    // if the pause did not hold.
    s->schedule(&NamedScene::tick, 0);
    d.pause();
    stepFrames(3);
    EXPECT_EQ(s->ticks, 0);
    d.replaceScene(NamedScene::make("next"));
    stepFrames(1);
    EXPECT_EQ(static_cast<NamedScene*>(d.runningScene())->name, "next") << "replacement goes on while paused";

    auto* t = NamedScene::make("t");
    d.replaceScene(t);
    stepFrames(1);
    // No frame has a negative dt, so a probe that was never updated cannot pass for one that got
    // zero.
    float seen = -1;
    struct Probe : Node {
        float* out;
        void update(float dt) override { *out = dt; }
    };
    auto* probe = new Probe;
    probe->out = &seen;
    probe->autorelease();
    t->addChild(probe);
    // Scheduled while still paused, so the probe's first update is the first frame after the
    // resume.
    probe->scheduleUpdate();
    d.resume();
    stepFrames(1);
    EXPECT_EQ(seen, 0.0f) << "first frame after resume";
    stepFrames(1);
    // Only the first frame is zeroed; the next gets the full step again.
    EXPECT_FLOAT_EQ(seen, 1.0f / 60);
}

TEST_F(DirectorTest, EndExitsTheSceneAndStopsTheLoop) {
    Director& d = Director::instance();
    d.runWithScene(NamedScene::make("only"));
    stepFrames(1);
    d.end();
    // end() only asks: the scene exits and the loop stops in the next frame, which also destroys
    // the scene.
    EXPECT_FALSE(d.hasEnded());
    stepFrames(1);
    EXPECT_TRUE(d.hasEnded());
    EXPECT_EQ(d.runningScene(), nullptr);
    EXPECT_EQ(journal.back(), "~only");
}

TEST_F(DirectorTest, TasksFromOtherThreadsRunOnTheRenderThreadAtTheStartOfTheNextFrame) {
    Director& d = Director::instance();
    std::vector<int> order;
    std::thread::id ranOn;
    std::thread worker([&] {
        EXPECT_FALSE(d.renderQueue().isRenderThread());
        // The tasks run after this loop is over, so i is captured by value; order and ranOn
        // outlive the thread and are captured by reference.
        for (int i = 0; i < 3; ++i)
            d.renderQueue().runOnRenderThread([&order, &ranOn, i] {
                order.push_back(i);
                ranOn = std::this_thread::get_id();
            });
    });
    // Joined before the second thread starts, so 0, 1 and 2 are surely queued before 7. Its place
    // at the front then comes from runOnRenderThreadFirst and not from thread timing.
    worker.join();
    // News of a change already made goes ahead of what was handed over before it.
    std::thread host([&] { d.renderQueue().runOnRenderThreadFirst([&order] { order.push_back(7); }); });
    host.join();
    // Neither thread ran a task itself; they all wait for the frame.
    EXPECT_TRUE(order.empty());
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{7, 0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    d.renderQueue().runOnRenderThread([&] { order.push_back(9); });
    EXPECT_EQ(order.back(), 9) << "on the render thread it runs at once";
}

TEST_F(DirectorTest, NotificationObserversMayRemoveThemselvesWhilePosted) {
    NotificationCenter& nc = Director::instance().notificationCenter();
    int a = 0, b = 0;
    // Only the addresses are used, as the observers' identities; the values are never read.
    int ownerA, ownerB;
    // The callback changes the observer list while the post is going through it. The first post
    // calls only this one (a 1, b 0), the second only the observer it added (a 1, b 1), and
    // "other" reaches neither.
    nc.addObserver(&ownerA, "reward", [&](Ref*) {
        ++a;
        nc.removeObserver(&ownerA, "reward");
        nc.addObserver(&ownerB, "reward", [&](Ref*) { ++b; });
    });
    nc.post("reward");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0) << "added during the post: not called by it";
    nc.post("reward");
    nc.post("other");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    nc.removeAllObservers(&ownerB);
    // Zero also proves that the first observer's removal during the post took effect, since only
    // the second was removed here.
    EXPECT_EQ(nc.observerCount("reward"), 0u);
}

TEST_F(DirectorTest, ClockCanBePinnedAndReleased) {
    pinClock(1700000000);
    EXPECT_EQ(currentTime(), 1700000000);
    pinClock(std::nullopt);
    // Passes only on a machine whose own clock is later than the pinned moment.
    EXPECT_GT(currentTime(), 1700000000);
}

TEST_F(DirectorTest, DesignResolutionStretchesAndTouchPixelsMapToDesignPoints) {
    GLView& v = Director::instance().view();
    v.setFrameSize(1920, 1200);
    // ExactFit scales each axis on its own: 1920 / 1280 = 1.5 across and 1200 / 720 = 1.667 down.
    // The whole design area stays visible, with its origin at zero.
    v.setDesignResolutionSize(1280, 720, ResolutionPolicy::ExactFit);
    EXPECT_EQ(Director::instance().visibleSize(), Size(1280, 720));
    EXPECT_EQ(Director::instance().visibleOrigin(), Vec2(0, 0));
    // Pixels count down from the top and design points up from the bottom. Pixel x 960 / 1.5 gives
    // 640, and the top row, y 0, becomes 720; the bottom, y 1200, becomes 0.
    Vec2 p = v.pixelsToDesign({960, 0});
    EXPECT_FLOAT_EQ(p.x, 640);
    EXPECT_FLOAT_EQ(p.y, 720);
    p = v.pixelsToDesign({0, 1200});
    EXPECT_FLOAT_EQ(p.y, 0);
}

}  // namespace
