// Timers and per-frame updates: firing rule, ordering, changes from inside callbacks, pausing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::stepFrames;

namespace {

// Checks when timers and per-frame updates fire by having Ticker nodes append their name and
// callback to this shared list. Tests schedule callbacks on nodes in a running scene, step whole
// frames of 1/60 s and then compare either the count of one entry or the full order. Some
// callbacks change the schedule while it is being run, which exercises the scheduler in the middle
// of a frame. SetUp empties the list, since it outlives each test.
std::vector<std::string> calls;

class Ticker : public Node {
public:
    static Ticker* make(std::string name) {
        auto* t = new Ticker;
        t->name = std::move(name);
        t->autorelease();
        return t;
    }
    void update(float) override { calls.push_back(name + ".update"); }
    void a(float dt) {
        calls.push_back(name + ".a");
        lastDt = dt;
    }
    void b(float) { calls.push_back(name + ".b"); }
    void once(float) {
        unschedule(&Ticker::once);  // one-shot timers unschedule themselves first
        calls.push_back(name + ".once");
    }
    void stopOther(float) {
        calls.push_back(name + ".stopOther");
        other->unschedule(&Ticker::a);
    }
    void scheduleNew(float) {
        calls.push_back(name + ".scheduleNew");
        other->schedule(&Ticker::b, 0);
    }
    /// Destroys `other` and puts a new ticker in its place, with the same timer.
    void replaceOther(float) {
        if (!other) return;
        calls.push_back(name + ".replaceOther");
        Node* parent = other->parent();
        other->removeFromParentAndCleanup(true);  // its last reference: it is freed here
        other = nullptr;
        Ticker* made = make("new");
        parent->addChild(made);
        made->schedule(&Ticker::b, 0);
    }
    std::string name;
    Ticker* other = nullptr;
    float lastDt = 0;
};

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        calls.clear();
        scene = Scene::create();
        testing_support::runScene(scene);
    }
    int count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    Scene* scene = nullptr;
};

TEST_F(SchedulerTest, TimerFiresWhenElapsedReachesItsIntervalAndElapsedResets) {
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->schedule(&Ticker::a, 4.0f);
    // 239 frames are about 3.98 s, just short of the interval; one more reaches 4 s.
    stepFrames(239);
    EXPECT_EQ(count("t.a"), 0);
    stepFrames(1);
    EXPECT_EQ(count("t.a"), 1) << "a 4 s timer fires on frame 240";
    EXPECT_NEAR(t->lastDt, 4.0f, 1e-3);
    stepFrames(240);
    // Another 240 frames give just one more call, so the count starts again from zero after
    // firing.
    EXPECT_EQ(count("t.a"), 2);
}

TEST_F(SchedulerTest, NoCatchUpAfterALongFrameAndIntervalZeroFiresEveryFrame) {
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->schedule(&Ticker::a, 1.0f);
    t->schedule(&Ticker::b, 0);
    // One single frame of 5 s. The 1 s timer has five intervals behind it but fires once, and it
    // receives the whole 5 s as its dt.
    Director::instance().mainLoop(5.0f);
    EXPECT_EQ(count("t.a"), 1);
    EXPECT_NEAR(t->lastDt, 5.0f, 1e-3);
    stepFrames(3);
    // One call from the long frame and one from each of the three that follow.
    EXPECT_EQ(count("t.b"), 4);
}

TEST_F(SchedulerTest, SchedulingAgainOnlyChangesTheInterval) {
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->schedule(&Ticker::a, 10.0f);
    stepFrames(60);  // 1 s elapsed so far
    t->schedule(&Ticker::a, 2.0f);
    // 60 + 59 = 119 frames, about 1.98 s since the first scheduling. Had the second call restarted
    // the count, the timer would need 120 frames of its own.
    stepFrames(59);
    EXPECT_EQ(count("t.a"), 0);
    stepFrames(1);
    EXPECT_EQ(count("t.a"), 1) << "elapsed kept: fires 2 s after the first scheduling";
}

TEST_F(SchedulerTest, OneShotTimerAfterItsDelayAndRescheduledFromItsOwnCallback) {
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->scheduleOnce(&Ticker::b, 0.5f);
    t->schedule(&Ticker::once, 0.25f);
    // One second is long enough for a repeating 0.25 s timer to fire four times and a 0.5 s one
    // twice, so a count of 1 shows that both stopped after their first call.
    stepFrames(60);
    EXPECT_EQ(count("t.b"), 1);
    EXPECT_EQ(count("t.once"), 1);
    EXPECT_FALSE(t->isScheduled(&Ticker::b));
    EXPECT_FALSE(t->isScheduled(&Ticker::once));
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleOthersAndScheduleNewOnesWhichStartNextFrame) {
    Ticker* x = Ticker::make("x");
    Ticker* y = Ticker::make("y");
    scene->addChild(x);
    scene->addChild(y);
    x->other = y;
    y->other = x;
    x->schedule(&Ticker::stopOther, 0);  // stops y.a before its turn in this frame
    y->schedule(&Ticker::a, 0);
    y->schedule(&Ticker::scheduleNew, 0);  // schedules x.b: not in this frame
    stepFrames(1);
    // y.a is missing although it was due, because x ran first and removed it in the same pass.
    EXPECT_EQ(calls, (std::vector<std::string>{"x.stopOther", "y.scheduleNew"}));
    calls.clear();
    stepFrames(1);
    // x.b comes after y's timer although x joined the scene first: timers run in the order they
    // were scheduled and are not grouped by node. Scheduling x.b again on each frame adds no
    // second entry.
    EXPECT_EQ(calls, (std::vector<std::string>{"x.stopOther", "y.scheduleNew", "x.b"}));
}

// The destroyed node's timer is only marked until the dispatch ends, and the allocator may well
// put the new node at its address: the new one must not take that timer over and start at once.
TEST_F(SchedulerTest, ANodeMadeWhereADestroyedOneWasStartsItsTimerNextFrameToo) {
    Ticker* x = Ticker::make("x");
    Ticker* old = Ticker::make("old");
    scene->addChild(x);
    scene->addChild(old);
    x->schedule(&Ticker::replaceOther, 0);  // before old.b in this frame's order
    old->schedule(&Ticker::b, 0);
    stepFrames(1);  // the pool lets go of both: their parent holds the last reference
    x->other = old;
    calls.clear();
    stepFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"x.replaceOther"});
    calls.clear();
    stepFrames(1);
    EXPECT_EQ(calls, std::vector<std::string>{"new.b"});
}

TEST_F(SchedulerTest, UpdatesRunInRegistrationOrderBeforeTimers) {
    Ticker* p = Ticker::make("p");
    Ticker* q = Ticker::make("q");
    scene->addChild(p);
    scene->addChild(q);
    // q registers before p although p was added to the scene first, so the expected order can only
    // come from the scheduleUpdate calls.
    q->scheduleUpdate();
    p->schedule(&Ticker::a, 0);
    p->scheduleUpdate();
    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"q.update", "p.update", "p.a"}));
}

TEST_F(SchedulerTest, EverythingSetUpBeforeEnteringWaitsUntilTheNodeEnters) {
    Ticker* t = Ticker::make("t");
    // The node has no parent during the next five frames, so this reference keeps it alive until
    // it is added; the release at the end balances it.
    t->retain();
    t->scheduleUpdate();
    t->schedule(&Ticker::a, 0);
    stepFrames(5);
    EXPECT_TRUE(calls.empty());
    scene->addChild(t);
    stepFrames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"t.update", "t.a"}));
    t->pauseSchedulerAndActions();
    stepFrames(2);
    // Still the two entries from the frame before the pause, so it holds back both the update and
    // the timer.
    EXPECT_EQ(calls.size(), 2u);
    t->resumeSchedulerAndActions();
    t->release();
}

TEST_F(SchedulerTest, DestroyedNodeLeavesNothingBehind) {
    Ticker* t = Ticker::make("t");
    scene->addChild(t);
    t->schedule(&Ticker::a, 0);
    t->scheduleUpdate();
    t->removeFromParentAndCleanup(false);  // no cleanup: the destructor must unschedule
    stepFrames(2);
    // The scene held the last lasting reference, so the node dies with its timer and update still
    // registered; neither may be called afterwards.
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(Director::instance().scheduler().timerCount(), 0u);
}

}  // namespace
