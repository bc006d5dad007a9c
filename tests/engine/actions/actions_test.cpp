// The action library: end states, curves, composites, callbacks and the lifetimes around them.
#include "engine/actions/Actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::stepFrames;

namespace {

/// A node that reports its own destruction.
class Tracked : public Node {
public:
    // The node comes back autoreleased, so a caller that needs it beyond the current frame must
    // add it to a tree or retain it.
    static Tracked* make(bool* destroyed) {
        auto* node = new Tracked();
        node->destroyed_ = destroyed;
        node->autorelease();
        return node;
    }
    ~Tracked() override {
        if (destroyed_) *destroyed_ = true;
    }

private:
    // Not owned. The destructor writes through it, so the bool must outlive the node.
    bool* destroyed_ = nullptr;
};

/// What a Listener saw, kept outside it so it can be read after the listener is gone.
struct ListenerLog {
    int calls = 0;
    // Kept for comparing addresses; the log holds no reference to the node.
    Node* lastNode = nullptr;
    bool destroyed = false;
};

/// A game-side callback target for the member-function forms of CallFunc and CallFuncN.
class Listener : public Ref {
public:
    // A listener made with new starts with one reference, which its maker has to release. The log
    // must outlive the listener, because the destructor writes to it.
    explicit Listener(ListenerLog* log) : log_(log) {}
    ~Listener() override { log_->destroyed = true; }
    void onDone() { ++log_->calls; }
    void onNode(Node* node) { log_->lastNode = node; }

private:
    ListenerLog* log_;
};

/// The kind of action a game writes itself: only startWithTarget, update and stop are overridden.
/// It sways the node around its rotation and puts it back when stopped.
class Sway : public ActionInterval {
public:
    static Sway* create(float duration, float degrees) { return createObject<Sway>(duration, degrees); }
    bool init(float duration, float degrees) {
        degrees_ = degrees;
        return initWithDuration(duration);
    }
    // The base rotation is read when the action starts, not when it is created, so a sway later in
    // a sequence returns to whatever angle the earlier members left. Under a Repeat this runs once
    // a cycle.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        base_ = target->rotation();
        ++starts;
    }
    // One full sine wave over the action: the offset peaks at t = 0.25, crosses zero at 0.5,
    // reaches the opposite peak at 0.75 and is back near zero at 1. The raw t is recorded before
    // use so that tests can check its order and its last value.
    void update(float t) override {
        progress.push_back(t);
        target_->setRotation(base_ + degrees_ * std::sin(2 * std::numbers::pi_v<float> * t));
    }
    // Writes the saved angle back exactly, where the sine at t = 1 leaves a small rounding error.
    // This happens before the base class's stop, while target_ is still known to be set.
    void stop() override {
        target_->setRotation(base_);
        ++stops;
        ActionInterval::stop();
    }
    int starts = 0;
    int stops = 0;
    std::vector<float> progress;

private:
    float degrees_ = 0;
    float base_ = 0;
};

// Gives each test a running scene with one plain node in it. The scene holds the node, and the
// fixture keeps bare pointers without retaining either of them.
class ActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        testing_support::runScene(scene);
        node = Node::create();
        scene->addChild(node);
    }

    /// Steps frames until the node has no action left; returns how many it took (0 when it never ended).
    int framesUntilDone(Node* n, int limit = 600) {
        // The step comes before the check, so a node that had no action to begin with gives 1, not
        // 0. Frames stepped before the call are not counted.
        for (int frame = 1; frame <= limit; ++frame) {
            stepFrames(1);
            if (n->numberOfRunningActions() == 0) return frame;
        }
        return 0;
    }

    Scene* scene = nullptr;
    Node* node = nullptr;
};

// ---------------------------------------------------------------- end states

/// Every property an action may touch, so a case also catches an action changing the wrong one.
struct NodeState {
    // Start and end states share these defaults, so a property that a case leaves out of both must
    // come through the action unchanged.
    Vec2 position = {};
    float scaleX = 1;
    float scaleY = 1;
    float rotation = 0;
    uint8_t opacity = 255;
    Color3B color = {};
    bool visible = true;
};

// Writes all the fields, so a case does not depend on what a new node happens to start with.
void apply(Node* n, const NodeState& s) {
    n->setPosition(s.position);
    n->setScaleX(s.scaleX);
    n->setScaleY(s.scaleY);
    n->setRotation(s.rotation);
    n->setOpacity(s.opacity);
    n->setColor(s.color);
    n->setVisible(s.visible);
}

struct EndCase {
    const char* name;
    NodeState start;
    // A factory rather than a finished action: the table of cases is built before a fixture
    // exists, while the action should be created inside the running test.
    std::function<Action*()> make;
    NodeState end;
};

class ActionEndState : public ActionsTest, public ::testing::WithParamInterface<EndCase> {};

// A frame is 1/60 s, so 0.5 s is 30 frames. Checking on frame 29 as well catches an action that
// ends early, which the final state alone would not show.
TEST_P(ActionEndState, HalfSecondActionEndsOnFrame30InItsEndState) {
    const EndCase& c = GetParam();
    apply(node, c.start);
    node->runAction(c.make());
    stepFrames(29);
    EXPECT_EQ(node->numberOfRunningActions(), 1u) << "still running on frame 29";
    stepFrames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u) << "ended on frame 30";
    EXPECT_NEAR(node->position().x, c.end.position.x, 1e-4);
    EXPECT_NEAR(node->position().y, c.end.position.y, 1e-4);
    EXPECT_FLOAT_EQ(node->scaleX(), c.end.scaleX);
    EXPECT_FLOAT_EQ(node->scaleY(), c.end.scaleY);
    EXPECT_FLOAT_EQ(node->rotation(), c.end.rotation);
    EXPECT_EQ(node->opacity(), c.end.opacity);
    EXPECT_EQ(node->color(), c.end.color);
    EXPECT_EQ(node->isVisible(), c.end.visible);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Kinds, ActionEndState, ::testing::Values(
    EndCase{"MoveTo", {.position = {10, 10}}, [] { return MoveTo::create(0.5f, {100, -50}); },
            {.position = {100, -50}}},
    EndCase{"MoveBy", {.position = {10, 10}}, [] { return MoveBy::create(0.5f, {100, -50}); },
            {.position = {110, -40}}},
    EndCase{"ScaleTo", {.scaleX = 3, .scaleY = 3}, [] { return ScaleTo::create(0.5f, 0.5f); },
            {.scaleX = 0.5f, .scaleY = 0.5f}},
    EndCase{"ScaleToXY", {}, [] { return ScaleTo::create(0.5f, 2, -1); }, {.scaleX = 2, .scaleY = -1}},
    EndCase{"ScaleByMultipliesTheStartScale", {.scaleX = 2, .scaleY = 4},
            [] { return ScaleBy::create(0.5f, 1.5f); },
            {.scaleX = 3, .scaleY = 6}},
    EndCase{"RotateToEndsAtTheAngleItself", {.rotation = 350}, [] { return RotateTo::create(0.5f, 10); },
            {.rotation = 10}},
    EndCase{"RotateBy", {.rotation = 30}, [] { return RotateBy::create(0.5f, -45); }, {.rotation = -15}},
    EndCase{"FadeIn", {.opacity = 100}, [] { return FadeIn::create(0.5f); }, {.opacity = 255}},
    EndCase{"FadeOut", {.opacity = 40}, [] { return FadeOut::create(0.5f); }, {.opacity = 0}},
    EndCase{"FadeTo", {.opacity = 10}, [] { return FadeTo::create(0.5f, 200); }, {.opacity = 200}},
    EndCase{"TintTo", {.color = {10, 200, 30}}, [] { return TintTo::create(0.5f, 255, 0, 128); },
            {.color = {255, 0, 128}}},
    EndCase{"BlinkRestoresHidden", {.visible = false}, [] { return Blink::create(0.5f, 3); },
            {.visible = false}},
    EndCase{"BlinkRestoresShown", {}, [] { return Blink::create(0.5f, 4); }, {}},
    EndCase{"DelayTimeChangesNothing", {.position = {5, 5}}, [] { return DelayTime::create(0.5f); },
            {.position = {5, 5}}},
    EndCase{"EasedMoveStillEndsOnTheSpot", {},
            [] { return EaseExponentialOut::create(MoveBy::create(0.5f, {0, 80})); }, {.position = {0, 80}}},
    EndCase{"SequenceOfTwoQuarters", {},
            [] { return Sequence::create({MoveBy::create(0.25f, {10, 0}), MoveBy::create(0.25f, {0, 10})}); },
            {.position = {10, 10}}},
    EndCase{"RepeatOfTenths", {}, [] { return Repeat::create(MoveBy::create(0.1f, {3, 0}), 5); },
            {.position = {15, 0}}}),
    [](const ::testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ActionsTest, FadeInAndFadeOutIgnoreTheCurrentOpacityButFadeToStartsFromIt) {
    // Halfway from 0 to 255 is about 128. A fade that started from the current 200 would stand
    // near 228 here.
    node->setOpacity(200);
    node->runAction(FadeIn::create(1));
    stepFrames(30);
    EXPECT_NEAR(node->opacity(), 128, 1) << "FadeIn runs from 0 whatever the opacity was";
    node->stopAllActions();

    // After a quarter of the second, 255 * 0.75 is about 191. Starting from the current 10 would
    // give about 8 instead.
    node->setOpacity(10);
    node->runAction(FadeOut::create(1));
    stepFrames(15);
    EXPECT_NEAR(node->opacity(), 191, 1) << "FadeOut runs from 255";
    node->stopAllActions();

    // FadeTo does read the current value: halfway from 100 to 200 is 150.
    node->setOpacity(100);
    node->runAction(FadeTo::create(1, 200));
    stepFrames(30);
    EXPECT_NEAR(node->opacity(), 150, 1);
}

TEST_F(ActionsTest, BlinkTogglesTheGivenNumberOfTimesAndRestoresWhenStoppedEarly) {
    node->runAction(Blink::create(1, 2));
    // Holds changes, not frames: a value is added only when it differs from the last one. The
    // restored visibility at the end merges with the final shown half, so two blinks leave four
    // entries.
    std::vector<bool> seen;
    for (int i = 0; i < 60; ++i) {
        stepFrames(1);
        if (seen.empty() || seen.back() != node->isVisible()) seen.push_back(node->isVisible());
    }
    // Each of the two slices is hidden for its first half, shown for the second.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));

    node->runAction(Blink::create(1, 2));
    // Each blink lasts 0.5 s and hides the node for the first 15 frames. Five frames in, it is
    // still hidden, so only the stop can account for it being visible afterwards.
    stepFrames(5);
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

// ---------------------------------------------------------------- eases

struct EaseCase {
    const char* name;
    // Takes the inner action as a parameter so that the test can choose a move whose position
    // shows the progress directly.
    std::function<ActionEase*(ActionInterval*)> make;
    float t;
    float expected;
};

class EaseCurve : public ActionsTest, public ::testing::WithParamInterface<EaseCase> {};

// Checks the curve twice: by calling ease() directly, then by starting the action and updating it
// by hand. No frames are stepped, so timing plays no part. With a move of 1000 from the origin, x
// is 1000 times the eased progress; 0.25 must put the node at 250.
TEST_P(EaseCurve, ReshapesTheInnerProgress) {
    const EaseCase& c = GetParam();
    ActionEase* ease = c.make(MoveBy::create(1, {1000, 0}));
    EXPECT_NEAR(ease->ease(c.t), c.expected, 1e-6);
    // The inner action sees the eased progress.
    ease->startWithTarget(node);
    ease->update(c.t);
    EXPECT_NEAR(node->position().x, 1000 * c.expected, 1e-3);
}

// clang-format off
ActionEase* easeIn2(ActionInterval* a) { return EaseIn::create(a, 2); }
// Named functions instead of lambdas keep the rows of the table short. The rate is the exponent
// for EaseIn and the root for EaseOut.
ActionEase* easeIn3(ActionInterval* a) { return EaseIn::create(a, 3); }
ActionEase* easeOut2(ActionInterval* a) { return EaseOut::create(a, 2); }
ActionEase* expIn(ActionInterval* a) { return EaseExponentialIn::create(a); }
ActionEase* expOut(ActionInterval* a) { return EaseExponentialOut::create(a); }

// The expected values follow from the formulas. EaseIn at rate 3 gives 0.5^3 = 0.125, and EaseOut
// at rate 2 gives the square root of 0.25, which is 0.5. ExpIn is 2^(10(t-1)), so t = 0.5 gives
// 1/32; ExpOut is 1 - 2^(-10t), so t = 0.1 gives 0.5. The bare formulas miss by about 0.001 at
// ExpIn 0 and ExpOut 1, more than the tolerance, so those ends must be exactly 0 and 1.
INSTANTIATE_TEST_SUITE_P(Samples, EaseCurve, ::testing::Values(
    EaseCase{"In2_0", easeIn2, 0, 0}, EaseCase{"In2_half", easeIn2, 0.5f, 0.25f},
    EaseCase{"In2_1", easeIn2, 1, 1}, EaseCase{"In3_half", easeIn3, 0.5f, 0.125f},
    EaseCase{"Out2_quarter", easeOut2, 0.25f, 0.5f}, EaseCase{"Out2_1", easeOut2, 1, 1},
    EaseCase{"ExpIn_0", expIn, 0, 0}, EaseCase{"ExpIn_half", expIn, 0.5f, 0.03125f},
    EaseCase{"ExpIn_1", expIn, 1, 1}, EaseCase{"ExpOut_0", expOut, 0, 0},
    EaseCase{"ExpOut_tenth", expOut, 0.1f, 0.5f},
    EaseCase{"ExpOut_half", expOut, 0.5f, 0.96875f}, EaseCase{"ExpOut_1", expOut, 1, 1}),
    [](const ::testing::TestParamInfo<EaseCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ActionsTest, EasedMoveFollowsTheCurveFrameByFrame) {
    node->runAction(EaseIn::create(MoveBy::create(1, {100, 0}), 2));
    stepFrames(30);
    // Half the time squared is a quarter of the way: 0.5 * 0.5 * 100 = 25.
    EXPECT_NEAR(node->position().x, 25, 0.1);
    EXPECT_EQ(framesUntilDone(node), 30);
    EXPECT_FLOAT_EQ(node->position().x, 100);
}

// ---------------------------------------------------------------- sequence and spawn

TEST_F(ActionsTest, SequenceTrailingCallFuncFiresOnTheFrameTheMoveEnds) {
    // The callback captures this counter by reference and the loop below counts with it, so
    // firedOn receives the number of the frame being stepped.
    int frame = 0;
    int firedOn = 0;
    Vec2 positionWhenFired;
    node->runAction(Sequence::create({MoveTo::create(0.5f, {100, 0}), CallFunc::create([&] {
                                          firedOn = frame;
                                          positionWhenFired = node->position();
                                      })}));
    // Ends as soon as the call has fired; the limit of 40 keeps a call that never comes from
    // looping forever.
    for (frame = 1; frame <= 40 && firedOn == 0; ++frame) stepFrames(1);
    EXPECT_EQ(firedOn, 30);
    EXPECT_EQ(positionWhenFired, Vec2(100, 0));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceStartsEachMemberWhereThePreviousLeftTheNode) {
    // All three loops below share this counter, each going on from where the previous one stopped,
    // so the recorded frames count from the start of the sequence.
    int frame = 0;
    std::vector<int> calls;
    node->runAction(
        Sequence::create({MoveTo::create(0.5f, {100, 0}), CallFunc::create([&] { calls.push_back(frame); }),
                          DelayTime::create(0), MoveBy::create(0.5f, {0, 50}),
                          CallFunc::create([&] { calls.push_back(frame); })}));
    for (frame = 1; frame <= 30; ++frame) stepFrames(1);
    EXPECT_EQ(calls, std::vector<int>{30}) << "a call between two moves fires as the first one ends";
    EXPECT_EQ(node->position().x, 100);
    // A tolerance, not equality: rounding in the summed frame times may already hand the second
    // move a sliver of time on frame 30.
    EXPECT_NEAR(node->position().y, 0, 1e-3);
    for (; frame <= 45; ++frame) stepFrames(1);
    EXPECT_NEAR(node->position().y, 25, 0.01);
    // MoveBy has to read its start when its turn comes. Had it done so at creation, x would have
    // dropped back to 0.
    EXPECT_EQ(node->position().x, 100);
    for (; frame <= 60; ++frame) stepFrames(1);
    EXPECT_EQ(calls, (std::vector<int>{30, 60}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionsTest, SequenceOfInstantActionsFiresAllOnItsFirstStep) {
    // The node callback pushes -2 when it is given the wrong node, so one comparison checks both
    // the order and the argument. The zero delay between the calls must not cost a frame.
    std::vector<int> order;
    node->runAction(
        Sequence::create({CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0),
                          CallFuncN::create([&](Node* n) { order.push_back(n == node ? 2 : -2); }),
                          CallFunc::create([&] { order.push_back(3); })}));
    EXPECT_TRUE(order.empty()) << "nothing fires before the first step";
    stepFrames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// A refused composite is a null pointer, so code that builds actions has to check the result or
// pass it on. Spawn differs from Sequence in accepting a single member, as the Nested stop case
// further down relies on; only its empty list is refused here. runAction hands a null straight
// back.
TEST_F(ActionsTest, CompositesRejectBadMembers) {
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 1})}), nullptr) << "a sequence needs two members";
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 1}), nullptr}), nullptr);
    EXPECT_EQ(Spawn::create(std::vector<FiniteTimeAction*>{}), nullptr);
    EXPECT_EQ(Repeat::create(DelayTime::create(1), 0), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(Blink::create(1, 0), nullptr);
    EXPECT_EQ(CallFunc::create(std::function<void()>()), nullptr);
    EXPECT_EQ(EaseIn::create(nullptr, 2), nullptr);
    EXPECT_EQ(node->runAction(nullptr), nullptr);
}

TEST_F(ActionsTest, SpawnRunsMembersTogetherAndEndsWithTheLongest) {
    int calls = 0;
    // Both moves write the position of the same node, so each must add its own change. If one
    // wrote its start plus its own offset, it would erase the other's share and x or y would stay
    // at 0.
    node->runAction(Spawn::create({MoveBy::create(0.5f, {100, 0}), MoveBy::create(1, {0, 60}),
                                   Blink::create(0.25f, 1), CallFunc::create([&] { ++calls; })}));
    stepFrames(1);
    EXPECT_EQ(calls, 1) << "the instant member fires on the first step";
    EXPECT_FALSE(node->isVisible()) << "the blink runs alongside";
    stepFrames(29);
    EXPECT_NEAR(node->position().x, 100, 1e-3) << "the short move is done";
    EXPECT_NEAR(node->position().y, 30, 0.01) << "and both moves added up";
    EXPECT_TRUE(node->isVisible()) << "the blink ended and restored visibility";
    // The node counts the spawn as one action, however many members are still running inside it.
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_EQ(framesUntilDone(node), 30);
    EXPECT_NEAR(node->position().x, 100, 1e-3);
    EXPECT_NEAR(node->position().y, 60, 1e-3);
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- repeat

TEST_F(ActionsTest, RepeatRunsItsActionTheGivenNumberOfTimes) {
    // A cycle of 0.25 s is 15 frames, so three take 45; after the first 15 there are 30 left. The
    // last 30 frames show that a finished repeat does not start again.
    int calls = 0;
    node->runAction(Repeat::create(
        Sequence::create({MoveBy::create(0.25f, {10, 0}), CallFunc::create([&] { ++calls; })}), 3));
    stepFrames(15);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(framesUntilDone(node), 30);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->position().x, 30, 1e-3) << "each cycle starts from where the last one ended";
    stepFrames(30);
    EXPECT_EQ(calls, 3);

    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    stepFrames(1);
    // The count goes on from the earlier 3, so four more calls make 7.
    EXPECT_EQ(calls, 7) << "a repeated instant action fires every time on the first step";
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingAndCarriesLeftoverTimeIntoTheNextCycle) {
    int calls = 0;
    auto* forever = RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })}));
    node->runAction(forever);
    // 150 frames are 2.5 s, which is ten cycles of 0.25 s. If each cycle lost its leftover time,
    // rounding could push later calls onto later frames.
    stepFrames(150);
    EXPECT_EQ(calls, 10);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    EXPECT_FALSE(forever->isDone());

    // 0.3 s finishes one cycle with 0.05 s over; 0.2 s more then completes the next.
    node->stopAllActions();
    calls = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(0.25f), CallFunc::create([&] { ++calls; })})));
    // The main loop is called directly to feed it a single long frame, which stepFrames does not
    // do here.
    Director::instance().mainLoop(0.3f);
    EXPECT_EQ(calls, 1);
    Director::instance().mainLoop(0.2f);
    EXPECT_EQ(calls, 2);
    // A frame longer than several cycles runs them all.
    Director::instance().mainLoop(1.0f);
    // 0.3 + 0.2 + 1.0 is 1.5 s, or six cycles in total. Two had already run, so this one frame has
    // to complete the other four.
    EXPECT_EQ(calls, 6);
}

// An instant cycle uses up no time, so a loop that ran until the frame's time was spent would
// never end. The rule is one cycle a frame, and the removal test below uses it as a frame counter.
TEST_F(ActionsTest, RepeatForeverOfAnInstantSequenceFiresOncePerFrame) {
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0), CallFunc::create([&] { ++calls; })})));
    stepFrames(5);
    EXPECT_EQ(calls, 5);
}

// ---------------------------------------------------------------- reverse

TEST_F(ActionsTest, ReversesUndoTheirAction) {
    // The move is 15 frames each way: (10, 20) plus (30, -40) is (40, -20), and the reverse brings
    // it back.
    node->setPosition(10, 20);
    auto* move = MoveBy::create(0.25f, {30, -40});
    node->runAction(Sequence::create({move, move->reverse()}));
    stepFrames(15);
    EXPECT_EQ(node->position(), Vec2(40, -20));
    framesUntilDone(node);
    EXPECT_EQ(node->position(), Vec2(10, 20));

    node->setOpacity(255);
    node->runAction(FadeIn::create(0.25f)->reverse());
    framesUntilDone(node);
    EXPECT_EQ(node->opacity(), 0) << "the reverse of FadeIn fades out";
    node->runAction(FadeOut::create(0.25f)->reverse());
    stepFrames(1);
    // A fade in from 0 over 15 frames gains 255 / 15 = 17 on the first, so the value stays under
    // 20.
    EXPECT_LT(node->opacity(), 20);
    framesUntilDone(node);
    EXPECT_EQ(node->opacity(), 255) << "the reverse of FadeOut fades in";

    // Reversing an eased action reverses the inner move and swaps EaseIn for EaseOut. Halfway
    // back, the square root of 0.5 puts the node about 70.7 along the return, so x is near 29.3.
    auto* eased = EaseIn::create(MoveBy::create(1, {100, 0}), 2);
    ActionEase* back = eased->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_NE(dynamic_cast<EaseOut*>(back), nullptr);
    node->setPosition(0, 0);
    node->runAction(Sequence::create({eased, back}));
    stepFrames(60);
    EXPECT_FLOAT_EQ(node->position().x, 100);
    stepFrames(30);
    EXPECT_NEAR(node->position().x, 100 - 100 * std::sqrt(0.5f), 0.1) << "the way back eases out";
    framesUntilDone(node);
    EXPECT_FLOAT_EQ(node->position().x, 0);
}

TEST_F(ActionsTest, ReverseOfACompositeReversesEveryMemberOrNothing) {
    // The reversed short move has to wait 15 frames so that both members still end together at 0.5
    // s. On frame 15 the long one is halfway, at -25, while y has not moved.
    node->runAction(
        Spawn::create({MoveBy::create(0.5f, {50, 0}), MoveBy::create(0.25f, {0, 20})})->reverse());
    stepFrames(15);
    EXPECT_NEAR(node->position().x, -25, 0.01);
    EXPECT_EQ(node->position().y, 0) << "the shorter member runs backwards at the end";
    framesUntilDone(node);
    EXPECT_EQ(node->position(), Vec2(-50, -20));

    // MoveTo and TintTo have no reverse and return null. A wrapper or a sequence passes that on,
    // because leaving out the one member would give an action that does not undo the original.
    EXPECT_EQ(MoveTo::create(1, {0, 0})->reverse(), nullptr);
    EXPECT_EQ(EaseOut::create(MoveTo::create(1, {0, 0}), 2)->reverse(), nullptr);
    EXPECT_EQ(Sequence::create({MoveBy::create(1, {1, 0}), TintTo::create(1, 0, 0, 0)})->reverse(), nullptr);
    EXPECT_NE(RepeatForever::create(RotateBy::create(1, 90))->reverse(), nullptr);
}

// ---------------------------------------------------------------- tags, waiting, stopping

TEST_F(ActionsTest, TaggedActionsCanBeFoundAndStoppedAlone) {
    // runAction returns the action it was given, so the tag can be set after the start and the
    // lookup still finds it.
    Action* drift = node->runAction(RepeatForever::create(MoveBy::create(1, {60, 0})));
    drift->setTag(7);
    Action* spin = node->runAction(RepeatForever::create(RotateBy::create(1, 60)));
    spin->setTag(8);
    EXPECT_EQ(node->actionByTag(7), drift);
    EXPECT_EQ(node->actionByTag(8), spin);
    EXPECT_EQ(node->actionByTag(9), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 2u);

    stepFrames(10);
    node->stopActionByTag(7);
    EXPECT_EQ(node->actionByTag(7), nullptr);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    // Both values are read after the stop. Another ten frames must leave the position alone, while
    // the spin at 60 degrees a second adds one degree a frame, ten in all.
    Vec2 stoppedAt = node->position();
    float angle = node->rotation();
    stepFrames(10);
    EXPECT_EQ(node->position(), stoppedAt);
    EXPECT_NEAR(node->rotation(), angle + 10, 1e-3);
}

TEST_F(ActionsTest, ActionOnANodeOutsideTheTreeWaitsUntilItEnters) {
    Node* later = Node::create();
    later->retain();  // out of the tree nothing else holds it across frames
    later->runAction(MoveBy::create(0.5f, {100, 0}));
    // Longer than the 30 frames the move needs, so it would have finished had its time been
    // running.
    stepFrames(40);
    EXPECT_EQ(later->position(), Vec2(0, 0));
    EXPECT_EQ(later->numberOfRunningActions(), 1u);
    scene->addChild(later);
    // The full 30 frames are still needed after entering, which shows that the wait did not count
    // towards the duration.
    EXPECT_EQ(framesUntilDone(later), 30);
    EXPECT_EQ(later->position(), Vec2(100, 0));
    later->release();
}

struct StopCase {
    const char* name;
    // Puts the blink inside the composite under test, which then has to pass the stop on to it.
    std::function<Action*(ActionInterval*)> wrap;
};

class StoppedInTheMiddle : public ActionsTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppedInTheMiddle, CompositeForwardsStopToTheRunningInnerAction) {
    // A blink restores visibility only when it is stopped, so it shows whether stop reached it.
    node->runAction(GetParam().wrap(Blink::create(1, 1)));
    // Ten frames have to land in the blink's hidden half for each wrapper. EaseOut is the
    // tightest: progress is the square root of 10/60, about 0.41, and at 15 frames it would reach
    // 0.5 and show the node. The nested case loses three frames to its delay and is slowed by
    // EaseIn, so it is still early in the hidden half.
    stepFrames(10);
    ASSERT_FALSE(node->isVisible());
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
    // One more second shows that the stopped blink does not go on toggling.
    stepFrames(60);
    EXPECT_TRUE(node->isVisible());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Wrappers, StoppedInTheMiddle, ::testing::Values(
    StopCase{"Sequence", [](ActionInterval* a) -> Action* {
        // The zero delay makes the blink the second member, so a sequence that stopped only its
        // first one would fail.
        return Sequence::create({DelayTime::create(0), a, DelayTime::create(1)}); }},
    StopCase{"Spawn", [](ActionInterval* a) -> Action* { return Spawn::create({a, DelayTime::create(2)}); }},
    StopCase{"Repeat", [](ActionInterval* a) -> Action* { return Repeat::create(a, 3); }},
    StopCase{"RepeatForever", [](ActionInterval* a) -> Action* { return RepeatForever::create(a); }},
    StopCase{"Ease", [](ActionInterval* a) -> Action* { return EaseOut::create(a, 2); }},
    StopCase{"Nested", [](ActionInterval* a) -> Action* {
        // The stop has to pass through four layers here: the repeat, the sequence, the spawn and
        // the ease.
        return RepeatForever::create(
            Sequence::create({DelayTime::create(0.05f), Spawn::create({EaseIn::create(a, 2)})})); }}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });
// clang-format on

// ---------------------------------------------------------------- callbacks and lifetimes

struct RemovalCase {
    const char* name;
    // True removes the node's parent, which destroys the node along with it; false removes just
    // the node that runs the action.
    bool removeParent;
    // Wraps the sequence that ends in the removing callback.
    std::function<Action*(Sequence*)> wrap;
};

class RemovalFromACallback : public ActionsTest, public ::testing::WithParamInterface<RemovalCase> {};

// The hard case for ownership: a callback removes the node whose actions are being stepped at that
// moment. The tree holds the last reference, so the node can be destroyed while its action is
// still on the call stack, and nothing after that may use it.
TEST_P(RemovalFromACallback, StopsEverythingWithoutTouchingTheFreedNode) {
    const RemovalCase& c = GetParam();
    bool parentDestroyed = false;
    bool childDestroyed = false;
    Tracked* parent = Tracked::make(&parentDestroyed);
    Tracked* child = Tracked::make(&childDestroyed);
    scene->addChild(parent);
    parent->addChild(child);
    stepFrames(1);  // the pool lets go: the tree alone holds them now

    // Declared before the callbacks that capture them by reference, and alive until the test ends,
    // so the counters can still be read after the actions are gone.
    int frame = 0;
    int removedOn = 0;
    int after = 0;
    int ticks = 0;
    bool removeParent = c.removeParent;
    // The removal is the last statement, since n and its parent may no longer exist once it
    // returns. The parent is looked up first, while the node is still attached.
    auto* remove = CallFuncN::create([&, removeParent](Node* n) {
        removedOn = frame;
        Node* victim = removeParent ? n->parent() : n;
        victim->removeFromParentAndCleanup(true);
    });
    // The removal comes on frame 6 for the plain sequence, since 0.1 s is six frames. Under EaseIn
    // it comes later: half of the 12-frame sequence needs progress 0.5, and (8/12)^2 is 0.44 while
    // (9/12)^2 is 0.56, so frame 9. The checks therefore use removedOn, not a fixed number.
    auto* sequence = Sequence::create({MoveBy::create(0.1f, {5, 0}), remove,
                                       CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, {5, 0})});
    child->runAction(c.wrap(sequence));
    // Runs every frame after the removing action, so on the frame of the removal it must be skipped.
    child->runAction(
        RepeatForever::create(Sequence::create({DelayTime::create(0), CallFunc::create([&] { ++ticks; })})));

    for (frame = 1; frame <= 40; ++frame) stepFrames(1);
    // Without this, a callback that never fired would leave removedOn at 0 and make the later
    // comparison meaningless.
    ASSERT_GT(removedOn, 0);
    EXPECT_TRUE(childDestroyed);
    EXPECT_EQ(parentDestroyed, c.removeParent);
    EXPECT_EQ(after, 0) << "no member after the removing call ran";
    EXPECT_EQ(ticks, removedOn - 1) << "the node's later action stopped on the frame of the removal";
    // The fixture's own node is always there; the tracked parent adds a second child unless it was
    // the one removed.
    EXPECT_EQ(scene->childrenCount(), c.removeParent ? 1u : 2u);
}

// clang-format off
Action* plain(Sequence* s) { return s; }
// Leaves two things pending at the removal, a second cycle of the sequence and a 5 s delay beside
// it, and both have to end with the node.
Action* nested(Sequence* s) { return Spawn::create({Repeat::create(s, 2), DelayTime::create(5)}); }
// The sequence would start over after its last member, so the repeat must notice the removal
// instead of beginning another cycle.
Action* forever(Sequence* s) { return RepeatForever::create(s); }
Action* easedForever(Sequence* s) { return RepeatForever::create(EaseIn::create(s, 2)); }

INSTANTIATE_TEST_SUITE_P(Shapes, RemovalFromACallback, ::testing::Values(
    RemovalCase{"SelfPlain", false, plain}, RemovalCase{"ParentPlain", true, plain},
    RemovalCase{"SelfNested", false, nested}, RemovalCase{"ParentNested", true, nested},
    RemovalCase{"SelfForever", false, forever}, RemovalCase{"ParentEasedForever", true, easedForever}),
    [](const ::testing::TestParamInfo<RemovalCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ActionsTest, MemberCallbacksKeepTheirTargetAliveUntilTheActionDies) {
    // Declared before the listener and destroyed after it, because the listener's destructor
    // writes here.
    ListenerLog log;
    auto* listener = new Listener(&log);
    node->runAction(Sequence::create({DelayTime::create(0.1f), CallFunc::create(listener, &Listener::onDone),
                                      CallFuncN::create(listener, &Listener::onNode)}));
    // From here on the two call actions hold the only references to the listener.
    listener->release();  // the game drops its own reference before the calls are due
    // The delay of 0.1 s is six frames, so after five of them neither call is due.
    stepFrames(5);
    EXPECT_FALSE(log.destroyed) << "the actions hold it";
    EXPECT_EQ(log.calls, 0);
    stepFrames(1);
    EXPECT_EQ(log.calls, 1);
    EXPECT_EQ(log.lastNode, node);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_TRUE(log.destroyed) << "released with the finished actions";
}

// ---------------------------------------------------------------- game-written actions

TEST_F(ActionsTest, CustomIntervalActionRunsAloneAndInsideComposites) {
    // A start angle other than 0 shows that the sway returns to where it began and not simply to
    // zero.
    node->setRotation(5);
    auto* alone = Sway::create(0.5f, 20);
    alone->retain();  // to read it after the node lets go
    node->runAction(alone);
    // Eight of 30 frames is t = 0.27, just past the peak, where the sine is about 0.99 and the
    // rotation close to 25.
    stepFrames(8);
    EXPECT_GT(node->rotation(), 5 + 15) << "near the top of the sway";
    EXPECT_EQ(framesUntilDone(node), 22);
    EXPECT_FLOAT_EQ(node->rotation(), 5) << "stop put it back";
    EXPECT_EQ(alone->starts, 1);
    EXPECT_EQ(alone->stops, 1);
    ASSERT_FALSE(alone->progress.empty());
    // The last update has to deliver t = 1 exactly before the stop, however the frame times add
    // up.
    EXPECT_FLOAT_EQ(alone->progress.back(), 1);
    EXPECT_TRUE(std::is_sorted(alone->progress.begin(), alone->progress.end()));

    auto* member = Sway::create(0.25f, 20);
    member->retain();
    node->runAction(
        Repeat::create(Sequence::create({DelayTime::create(0.25f), EaseIn::create(member, 2)}), 2));
    // A cycle is 15 frames of delay and 15 of sway, so two make 60. The sway starts on frame 15,
    // as the delay ends, and 45 frames remain after that.
    stepFrames(14);
    EXPECT_EQ(member->starts, 0) << "a member starts only when its turn comes";
    stepFrames(1);
    EXPECT_EQ(member->starts, 1);
    EXPECT_EQ(framesUntilDone(node), 45);
    // The same object is started and stopped again in each cycle, so a custom action has to set up
    // its state on start and not count on being fresh.
    EXPECT_EQ(member->starts, 2);
    EXPECT_EQ(member->stops, 2);
    EXPECT_FLOAT_EQ(node->rotation(), 5);
    // Balances the two retains above, which kept the actions readable after the node had let go of
    // them.
    alone->release();
    member->release();
}

}  // namespace
