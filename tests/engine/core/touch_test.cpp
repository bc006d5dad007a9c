// Targeted touch dispatch and the back key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;

namespace {

// Shared log that the Catcher handlers append to. It outlives a single test, so SetUp must clear
// it or events would carry over.
std::vector<std::string> events;

class Catcher : public Layer {
public:
    // Hands back an autoreleased layer, so the caller owns no reference and must add it to a
    // parent before the pool drains. Priority and swallowing are set before the layer can
    // register, because registration reads them.
    static Catcher* make(std::string name, int priority, bool swallows, bool claims = true) {
        auto* c = new Catcher;
        c->init();
        c->name = std::move(name);
        c->priority = priority;
        c->swallows = swallows;
        c->claims = claims;
        c->autorelease();
        return c;
    }
    // Priority and swallows are passed on here, at registration. Changing these fields on a
    // registered layer does not update what the dispatcher was given, whereas claims is read
    // afresh at each began.
    void registerWithTouchDispatcher() override {
        Director::instance().touchDispatcher().addTargetedDelegate(this, priority, swallows);
    }
    // The result is read after onBegan has run, so whatever the callback does to the dispatcher
    // happens before this layer's claim is known.
    bool touchBegan(Touch*) override {
        events.push_back(name + " began");
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch*) override { events.push_back(name + " moved"); }
    // The name is logged before the callback runs, since the callback may remove this very layer.
    void touchEnded(Touch*) override {
        events.push_back(name + " ended");
        if (onEnded) onEnded();
    }
    void touchCancelled(Touch*) override {
        events.push_back(name + " cancelled");
        if (onCancelled) onCancelled();
    }
    void keyBackClicked() override { events.push_back(name + " back"); }

    std::string name;
    int priority = 0;
    bool swallows = false;
    bool claims = true;
    std::function<void()> onBegan;
    std::function<void()> onEnded;
    std::function<void()> onCancelled;
};

class TouchTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        events.clear();
        scene = Scene::create();
        testing_support::runScene(scene);
    }
    // Touch is enabled before the layer enters the running scene. The returned pointer is not an
    // owner: the scene's child list keeps the layer alive.
    Catcher* add(std::string name, int priority, bool swallows, bool claims = true) {
        Catcher* c = Catcher::make(std::move(name), priority, swallows, claims);
        c->setTouchEnabled(true);
        scene->addChild(c);
        return c;
    }
    Scene* scene = nullptr;
};

// Nobody claims, so all five are asked and the log shows the full order: -129, -128, 0, then the
// two at 1 with the later registration first.
TEST_F(TouchTest, LowerPriorityFirstAndAmongEqualsTheLastRegistered) {
    add("menu", -128, false, false);
    add("first1", 1, false, false);
    add("zero", 0, false, false);
    add("second1", 1, false, false);
    add("modal", -129, false, false);
    testing_support::touchDown(5, 5);
    EXPECT_EQ(events, (std::vector<std::string>{"modal began", "menu began", "zero began", "second1 began",
                                                "first1 began"}));
}

// The claim from "skill" does not stop the search, so "run" is asked too. That one swallows, which
// ends the search before "below". Moves and the end then go to the two claimers in the same order.
TEST_F(TouchTest, SwallowingClaimerHidesTheTouchAndOnlyClaimersGetTheRest) {
    add("skill", 0, false, true);  // claims, does not swallow
    add("run", 1, true, true);     // claims and swallows
    add("below", 2, false, true);  // never asked
    testing_support::touchDown(5, 5);
    testing_support::touchMove(6, 6);
    testing_support::touchUp(6, 6);
    EXPECT_EQ(events, (std::vector<std::string>{"skill began", "run began", "skill moved", "run moved",
                                                "skill ended", "run ended"}));
}

// Swallowing counts only together with a claim: "refuses" is registered as swallowing but returns
// false, so "takes" is still asked.
TEST_F(TouchTest, UnclaimedTouchGoesOnAndGetsNoFurtherPhases) {
    add("refuses", 0, true, false);
    add("takes", 1, true, true);
    testing_support::touchDown(1, 1);
    testing_support::touchCancel(1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"refuses began", "takes began", "takes cancelled"}));
}

// At -200, "late" sorts ahead of "top", yet it is absent from the first touch because it joined
// mid-dispatch. On the second touch it comes first, claims and swallows, so "top" is not asked.
// The touchUp between them ends the first claim.
TEST_F(TouchTest, ChangesDuringADispatchTakeEffectAfterIt) {
    Catcher* late = Catcher::make("late", -200, true, true);
    late->setTouchEnabled(true);
    Catcher* top = add("top", 0, false, true);
    Catcher* victim = add("victim", 5, false, true);
    top->onBegan = [&] {
        scene->addChild(late);       // registers during the dispatch: not asked now
        victim->removeFromParent();  // removed during the dispatch: skipped at once
    };
    testing_support::touchDown(1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"top began"}));
    testing_support::touchUp(1, 1);
    events.clear();
    top->onBegan = nullptr;
    testing_support::touchDown(1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"late began"}));
}

// The removal runs inside the ended phase, while the dispatcher is still delivering to this layer.
// Both counts must reach zero: the scene has dropped the child and the dispatcher its
// registration.
TEST_F(TouchTest, LayerRemovingItselfFromItsOwnTouchHandlerIsSafe) {
    Catcher* c = add("self", 0, true, true);
    c->onEnded = [c] { c->removeFromParentAndCleanup(true); };
    testing_support::tap(1, 1);
    EXPECT_EQ(scene->childrenCount(), 0u);
    EXPECT_EQ(Director::instance().touchDispatcher().delegateCount(), 0u);
}

// Two touches with two claimers each give four cancels, grouped by delegate and not by touch. The
// ids are usable again afterwards: the final tap with id 1 starts a fresh claim.
TEST_F(TouchTest, CancellingTheClaimsCancelsEachHeldTouchForItsClaimersOnly) {
    add("skill", 0, false, true);  // claims without swallowing: the run below claims the same touch
    add("run", 1, true, true);
    add("late", 2, true, true);  // never asked while the run swallows
    testing_support::touchDown(1, 1, 1);
    testing_support::touchDown(2, 2, 2);
    events.clear();

    Director::instance().touchDispatcher().cancelClaimedTouches();
    EXPECT_EQ(events, (std::vector<std::string>{"skill cancelled", "skill cancelled", "run cancelled",
                                                "run cancelled"}));
    events.clear();
    testing_support::touchMove(3, 3, 1);
    testing_support::touchUp(3, 3, 1);
    testing_support::touchCancel(3, 3, 2);
    EXPECT_TRUE(events.empty()) << "a cancelled touch goes to nobody after";

    testing_support::tap(4, 4, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"skill began", "run began", "skill ended", "run ended"}));
}

// Touch 1 is held by "opener" and "below", touch 2 by "holder". The third touch cancels those
// three claims from inside the opener's began. The opener then returns true, but that claim is
// cancelled at once, giving its second cancel, and the search continues to "below".
TEST_F(TouchTest, AClaimMadeWhileTheClaimsAreCancelledEndsWithThem) {
    Catcher* opener = add("opener", 0, false, true);
    Catcher* below = add("below", 1, true, true);
    add("holder", 2, true, true);
    testing_support::touchDown(1, 1, 1);  // the opener and the one below take it
    // With these two refusing, touch 2 falls through to "holder", so the claims end up spread over
    // three delegates.
    below->claims = false;
    opener->claims = false;
    testing_support::touchDown(2, 2, 2);  // only the holder takes it
    events.clear();
    below->claims = true;
    opener->claims = true;
    // The touch that opens something over everything, in its began.
    opener->onBegan = [] { Director::instance().touchDispatcher().cancelClaimedTouches(); };
    testing_support::touchDown(3, 3, 3);
    EXPECT_EQ(events, (std::vector<std::string>{"opener began", "opener cancelled", "below cancelled",
                                                "holder cancelled", "opener cancelled", "below began"}))
        << "the opener's claim is cancelled once its began returns; the touch goes on as unclaimed";
    events.clear();
    opener->onBegan = nullptr;
    // Touches 1 and 2 have no claimer left, so lifting all three fingers produces a single ended,
    // for touch 3.
    for (int id : {1, 2, 3}) testing_support::touchUp(5, 5, id);
    EXPECT_EQ(events, (std::vector<std::string>{"below ended"}))
        << "the touch below claimed after the cancel";
}

// Both hold the touch, but the first one's cancel handler removes the second before its turn. The
// remaining count of 1 is "first", which stays registered.
TEST_F(TouchTest, ADelegateRemovedByAnEarlierCancelGetsNoCancel) {
    Catcher* first = add("first", 0, false, true);
    Catcher* second = add("second", 1, true, true);
    testing_support::touchDown(1, 1);
    events.clear();
    first->onCancelled = [second] { second->removeFromParentAndCleanup(true); };
    Director::instance().touchDispatcher().cancelClaimedTouches();
    EXPECT_EQ(events, (std::vector<std::string>{"first cancelled"}));
    EXPECT_EQ(Director::instance().touchDispatcher().delegateCount(), 1u);
}

// A parent is called before its child, and "off" is skipped because its keypad was not enabled.
// Removing "a" takes the nested "b" out of the running scene as well, so neither hears the second
// key.
TEST_F(TouchTest, BackKeyGoesToEveryBackEnabledLayerOfTheRunningScene) {
    Catcher* a = Catcher::make("a", 0, false);
    Catcher* b = Catcher::make("b", 0, false);
    Catcher* off = Catcher::make("off", 0, false);
    a->setKeypadEnabled(true);
    b->setKeypadEnabled(true);
    scene->addChild(a);
    a->addChild(b);
    scene->addChild(off);
    testing_support::backKey();
    EXPECT_EQ(events, (std::vector<std::string>{"a back", "b back"}));
    events.clear();
    a->removeFromParent();
    testing_support::backKey();
    EXPECT_TRUE(events.empty());
}

}  // namespace
