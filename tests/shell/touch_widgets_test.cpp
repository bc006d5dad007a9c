// The skill button's gating, hit area and slide-out over a run layer, and the list menu inside a
// scroll view: drags scroll instead of pressing, hidden buttons cannot be pressed.
#include <gtest/gtest.h>

#include "engine/core/Director.h"
#include "engine/core/RefArray.h"
#include "engine/core/Touch.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"
#include "engine/ui/ScrollView.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/CCSpriteEx.h"
#include "shell/FDMenu.h"
#include "support/GameTest.h"

namespace {

using engine::Director;
using engine::Rect;
using engine::Vec2;
using testing_support::stepFrames;

// Used to add the button to the run and later to look it up, which shows whether the run still
// holds it.
constexpr int kSkillButtonTag = 15;

// A run layer that counts the touches that reach it.
class RecordingRun : public GameMain {
public:
    // Counts before passing the touch on, so a touch that GameMain refuses is counted too. The
    // claim itself is returned unchanged.
    bool touchBegan(engine::Touch* touch) override {
        ++touchesSeen;
        return GameMain::touchBegan(touch);
    }
    int touchesSeen = 0;
};

// Asks the button's hit test directly with a bare touch, without the dispatcher or the skill's
// conditions having a say.
bool touchInside(const CCSpriteEx* button, Vec2 world) {
    engine::Touch touch;
    touch.setLocation(world);
    return button->isTouchInside(&touch);
}

class TouchWidgetsTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::keepServiceLogs();
    }
    // As a fixture member it is built before SetUp and destroyed after TearDown, so it exists for
    // the whole of each test, rebuilds included.
    AppDelegate app;
};

// ---------------------------------------------------------------- skill button

class SkillButtonTest : public TouchWidgetsTest {
protected:
    void SetUp() override {
        TouchWidgetsTest::SetUp();
        build();
    }

    // A fresh director and a run scene holding the button.
    void rebuild() {
        // The qualified call runs the teardown of that one level only, so the rest of the fixture,
        // with its AppDelegate, stays. The run and button pointers are stale from here until
        // build() replaces them.
        testing_support::EngineTest::TearDown();
        testing_support::keepServiceLogs();
        build();
    }

    void build() {
        engine::Scene* scene = engine::Scene::create();
        run = new RecordingRun();
        // A failed assertion returns from build() only, not from the test that called it, and
        // leaves button unset.
        ASSERT_TRUE(run->init());
        run->autorelease();
        scene->addChild(run);
        // A charged skill of ship 1 with a button on screen, as the run leaves it for the tap.
        run->shipUsed = 1;
        run->skillValue = 5;
        run->coinsToCharge = 20;
        // One above the 20 needed. The tests read this number back: 0 means the skill was used, 21
        // that the tap was refused.
        run->chargeCount = 21;
        run->setSFbutton(true);
        button = makeButton();
        run->addChild(button, 5, kSkillButtonTag);
        testing_support::runScene(scene);
    }

    static CCSpriteEx* makeButton() {
        auto* button = new CCSpriteEx();
        // There is no texture, so the rectangle alone gives the button its size.
        button->initWithTexture(nullptr, Rect(0, 0, 120, 80));
        button->autorelease();
        button->setAnchorPoint({0, 1});
        // With the anchor at the top left and y = 0.292 * 720 = 210.24, the button covers x 0 to
        // 120 and y 130.24 to 210.24.
        button->setPosition(0, 0.292f * 720);
        return button;
    }

    // The middle of the button as it is drawn now.
    Vec2 middle() const { return button->convertToWorldSpace({60, 40}); }

    RecordingRun* run = nullptr;
    CCSpriteEx* button = nullptr;
};

TEST_F(SkillButtonTest, UsesTheSkillOnlyWhenTheRunAllowsIt) {
    // Ships 1 to 3 are each refused only by their own effect, and the rows with the other two
    // effects on show that those do not matter. The crash row uses ship 4, which no effect
    // refuses, so the crash alone must stop it.
    struct Case {
        const char* name;
        bool crashed;
        int ship;
        bool shield, boost, magnet;
        bool used;
    } cases[] = {
        {"crashed", true, 4, false, false, false, false},
        {"shield skill under a shield", false, 1, true, false, false, false},
        {"boost skill under a boost", false, 2, false, true, false, false},
        {"magnet skill under a magnet", false, 3, false, false, true, false},
        {"star skill is never refused", false, 4, true, true, true, true},
        {"shield skill, other effects on", false, 1, false, true, true, true},
        {"boost skill under a shield", false, 2, true, false, true, true},
        {"magnet skill under a boost", false, 3, true, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A used button leaves the run and a used skill empties the charge, so each row needs a
        // new scene.
        rebuild();
        run->crashed = c.crashed;
        run->shipUsed = c.ship;
        run->shieldOn = c.shield;
        run->boostOn = c.boost;
        run->magnetOn = c.magnet;
        // Cleared after the setup, so a sound found below can only come from the tap: a used skill
        // makes some audio call, a refused one none.
        engine::AudioEngine::instance().clearCalls();

        Vec2 at = middle();
        testing_support::touchDown(at.x, at.y);
        EXPECT_EQ(run->touchesSeen, 1) << "the button never swallows";
        EXPECT_EQ(run->chargeCount, c.used ? 0 : 21);
        EXPECT_EQ(button->numberOfRunningActions(), c.used ? 1u : 0u);
        EXPECT_EQ(engine::AudioEngine::instance().calls().empty(), !c.used);
        testing_support::touchUp(at.x, at.y);
        // Longer than the slide-out takes. Refused rows wait just as long, which shows that their
        // button really stays.
        stepFrames(40);
        EXPECT_EQ(run->childByTag(kSkillButtonTag) != nullptr, !c.used);
        EXPECT_EQ(run->skillButtonShown, !c.used);
    }
}

TEST_F(SkillButtonTest, SlidesOutThenTellsTheRunAndLeaves) {
    // The button is still read after the run has dropped it, so a reference is held until the test
    // ends.
    engine::RefGuard keep(button);
    Vec2 start = middle();
    testing_support::tap(start.x, start.y);
    EXPECT_EQ(run->touchesSeen, 1) << "the run layer got the tap too";

    stepFrames(15);
    // The hit area has moved with the picture: the old place is empty, the new one still claims.
    Vec2 now = middle();
    // Makes sure the slide is under way before the two taps below rely on the button having moved.
    ASSERT_LT(now.x, start.x - 5);
    testing_support::tap(start.x, start.y);
    EXPECT_EQ(button->numberOfRunningActions(), 1u);
    run->chargeCount = 21;  // charged again: only the latch keeps the second tap from using it
    testing_support::tap(now.x, now.y);
    EXPECT_EQ(button->numberOfRunningActions(), 1u) << "a used button claims nothing while it leaves";
    EXPECT_EQ(run->chargeCount, 21) << "not used twice";
    // The run is told at the end of the slide, not at the tap, so halfway through the button still
    // counts as shown.
    EXPECT_TRUE(run->skillButtonShown);

    stepFrames(16);
    EXPECT_EQ(button->parent(), nullptr);
    EXPECT_FALSE(run->skillButtonShown);
    EXPECT_FALSE(Director::instance().touchDispatcher().isRegistered(button));
    EXPECT_EQ(button->numberOfRunningActions(), 0u);
    // The slide ends at x = -160. The button is 120 wide with its anchor on the left, so it lies
    // from -160 to -40, wholly off the screen.
    EXPECT_FLOAT_EQ(button->position().x, -1280.0f / 8);
    // Further frames show that nothing puts the button back once it has left.
    stepFrames(30);
    EXPECT_EQ(button->parent(), nullptr);
}

TEST_F(TouchWidgetsTest, ButtonOutsideARunLayerClaimsNothing) {
    engine::Layer* layer = engine::Layer::create();
    auto* button = new CCSpriteEx();
    button->initWithTexture(nullptr, Rect(0, 0, 120, 80));
    button->autorelease();
    button->setPosition(300, 300);
    layer->addChild(button);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(layer);
    testing_support::runScene(scene);

    EXPECT_EQ(Director::instance().touchDispatcher().priorityOf(button), kSkillButtonTouchPriority);
    testing_support::tap(300, 300);
    // Enough frames for a slide-out to show, had the tap wrongly started one.
    stepFrames(40);
    EXPECT_EQ(button->parent(), layer);
    EXPECT_EQ(button->numberOfRunningActions(), 0u);
    EXPECT_FLOAT_EQ(button->position().x, 300);
}

TEST_F(TouchWidgetsTest, HitAreaFollowsTheParentsScaleAndRotation) {
    engine::Node* parent = engine::Node::create();
    parent->setPosition(400, 300);
    parent->setScale(2);
    auto* button = new CCSpriteEx();
    button->initWithTexture(nullptr, Rect(0, 0, 100, 60));
    button->autorelease();
    button->setAnchorPoint({0, 0});
    // Through the parent the corner lands at 400 + 2 * 10 = 420 and 300 + 2 * 20 = 340, and the
    // 100 x 60 size doubles to 200 x 120.
    button->setPosition(10, 20);
    parent->addChild(button);

    // Scaled by two: the button covers (420, 340) to (620, 460), edges included.
    for (Vec2 edge : {Vec2(420, 340), Vec2(620, 460), Vec2(420, 460), Vec2(620, 340), Vec2(520, 340)})
        EXPECT_TRUE(touchInside(button, edge)) << edge.x << "," << edge.y;
    // One point beyond each of the four sides in turn.
    for (Vec2 out : {Vec2(419, 400), Vec2(621, 400), Vec2(520, 339), Vec2(520, 461)})
        EXPECT_FALSE(touchInside(button, out)) << out.x << "," << out.y;

    // Turned a quarter clockwise about the parent's origin, the button now hangs below it.
    parent->setRotation(90);
    // Half a unit inside opposite corners instead of on them, so float rounding in the rotation
    // cannot decide the result.
    EXPECT_TRUE(touchInside(button, button->convertToWorldSpace({0.5f, 0.5f})));
    EXPECT_TRUE(touchInside(button, button->convertToWorldSpace({99.5f, 59.5f})));
    // The middle is (60, 50) in the parent and (120, 100) once scaled. A quarter turn clockwise
    // makes that (100, -120), which added to (400, 300) gives (500, 180).
    EXPECT_TRUE(touchInside(button, {500, 180})) << "the middle, rotated";
    EXPECT_FALSE(touchInside(button, {520, 400})) << "the unrotated middle";
    EXPECT_FALSE(touchInside(button, button->convertToWorldSpace({-1, 30})));
    EXPECT_FALSE(touchInside(button, button->convertToWorldSpace({50, 61})));
}

// ---------------------------------------------------------------- list menu

// A vertical list window of 400 x 300 at (100, 100) onto 900 points of content, with an FDMenu in
// the container holding buttons of 160 x 80.
class ListMenuTest : public TouchWidgetsTest {
protected:
    void SetUp() override {
        TouchWidgetsTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        view = engine::ScrollView::create({400, 300});
        view->setDirection(engine::ScrollViewDirection::Vertical);
        view->setPosition(100, 100);
        view->setContentSize({400, 900});
        engine::RefArray* items = engine::RefArray::create();
        left = addButton(items, {100, 150}, leftPresses);
        right = addButton(items, {300, 150}, rightPresses);
        hidden = addButton(items, {100, 600}, hiddenPresses);
        menu = FDMenu::create(items);
        ASSERT_NE(menu, nullptr);
        // With the menu at the container's origin, the buttons' positions are content coordinates.
        // At offset 0 the left button's centre is at (200, 250) in the world.
        menu->setPosition(0, 0);
        view->container()->addChild(menu);
        scene->addChild(view);
        testing_support::runScene(scene);
    }

    static engine::MenuItem* addButton(engine::RefArray* items, Vec2 at, int& presses) {
        // The callback holds the counter by reference, so the counter must live for as long as the
        // button can be pressed.
        engine::MenuItem* item = engine::MenuItem::create([&presses](engine::Ref*) { ++presses; });
        item->setContentSize({160, 80});
        item->setPosition(at);
        items->append(item);
        return item;
    }

    // Half of the 160 x 80 size, converted afresh on each call, so it follows the list as it
    // scrolls. A point taken before a scroll is stale after it.
    static Vec2 centre(engine::Node* item) { return item->convertToWorldSpace({80, 40}); }

    engine::ScrollView* view = nullptr;
    FDMenu* menu = nullptr;
    engine::MenuItem* left = nullptr;
    engine::MenuItem* right = nullptr;
    engine::MenuItem* hidden = nullptr;
    int leftPresses = 0, rightPresses = 0, hiddenPresses = 0;
};

TEST_F(ListMenuTest, TakesTouchesAfterTheScrollView) {
    // Both the menu's use of the constant and the constant's value are pinned, so changing either
    // one shows up here.
    EXPECT_EQ(menu->touchPriority(), kFDMenuTouchPriority);
    EXPECT_EQ(kFDMenuTouchPriority, 1);
}

TEST_F(ListMenuTest, TapPressesAndASmallWobbleStillCounts) {
    Vec2 at = centre(left);
    testing_support::tap(at.x, at.y);
    EXPECT_EQ(leftPresses, 1);

    testing_support::touchDown(at.x, at.y);
    // A move of about 7 points in all, which must not be taken for a drag. The drag test's first
    // step is 15.
    testing_support::touchMove(at.x + 4, at.y - 6);
    testing_support::touchUp(at.x + 4, at.y - 6);
    EXPECT_EQ(leftPresses, 2);
    EXPECT_EQ(rightPresses + hiddenPresses, 0);
}

TEST_F(ListMenuTest, DragFromAButtonScrollsTheListWithoutPressing) {
    Vec2 at = centre(left);
    testing_support::touchDown(at.x, at.y);
    // Four moves of 15 points, 60 in all. The offset checked next is the full 60, so none of the
    // distance is lost to recognising the drag.
    for (int step = 1; step <= 4; ++step) testing_support::touchMove(at.x, at.y - 15 * step);
    EXPECT_FLOAT_EQ(view->contentOffset().y, -60) << "the list followed the finger";
    EXPECT_FALSE(left->isSelected());
    // The button rode along under the finger; lifting it there must not press it.
    Vec2 under = centre(left);
    EXPECT_FLOAT_EQ(under.y, at.y - 60);
    testing_support::touchUp(at.x, at.y - 60);
    // Lets any movement after the release play out, so a late press would be counted as well.
    stepFrames(120);
    EXPECT_EQ(leftPresses, 0);
}

TEST_F(ListMenuTest, ACancelledPressLetsGoWithoutPressingAndALaterTapPresses) {
    Vec2 at = centre(left);
    testing_support::touchDown(at.x, at.y);
    // Without a selection to begin with, the checks after the cancel would prove nothing.
    ASSERT_TRUE(left->isSelected());
    testing_support::touchCancel(at.x, at.y);
    EXPECT_FALSE(left->isSelected());
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_EQ(leftPresses, 0);

    testing_support::tap(at.x, at.y);
    EXPECT_EQ(leftPresses, 1);
}

TEST_F(ListMenuTest, ButtonOutsideTheWindowCannotBePressed) {
    Vec2 at = centre(hidden);
    // The centre is at 100 + 600 = 700, while the window ends at 100 + 300 = 400. Scrolling by
    // -400 brings it down to 300.
    ASSERT_GT(at.y, 400) << "above the window";
    testing_support::tap(at.x, at.y);
    EXPECT_EQ(hiddenPresses, 0);

    // Scrolled into the window it works.
    view->setContentOffset({0, -400});
    at = centre(hidden);
    ASSERT_LT(at.y, 400);
    testing_support::tap(at.x, at.y);
    EXPECT_EQ(hiddenPresses, 1);
}

TEST_F(ListMenuTest, ReleaseOfADroppedDragDoesNotPressAnotherFingersButton) {
    Vec2 from = centre(left);
    testing_support::touchDown(from.x, from.y, 0);
    testing_support::touchMove(from.x, from.y - 40, 0);
    // Read after the drag, because the list has moved and the right button with it.
    Vec2 other = centre(right);
    testing_support::touchDown(other.x, other.y, 1);
    EXPECT_TRUE(right->isSelected());
    // The menu now has the second finger's button selected, so the first finger's release must not
    // be taken as a press of it.
    testing_support::touchUp(from.x, from.y - 40, 0);
    EXPECT_EQ(rightPresses, 0);
    testing_support::touchUp(other.x, other.y, 1);
    EXPECT_EQ(rightPresses, 1);
    EXPECT_EQ(leftPresses, 0);
}

TEST_F(TouchWidgetsTest, ListMenuOutsideAScrollViewIsAPlainMenu) {
    int presses = 0;
    engine::MenuItem* item = engine::MenuItem::create([&presses](engine::Ref*) { ++presses; });
    item->setContentSize({400, 200});
    // The button is centred here and covers x 440 to 840 and y 260 to 460, so the whole slide
    // below stays on it.
    item->setPosition(640, 360);
    engine::RefArray* items = engine::RefArray::create();
    items->append(item);
    FDMenu* menu = FDMenu::create(items);
    menu->setPosition(0, 0);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(menu);
    testing_support::runScene(scene);

    // A long slide that stays on the button presses it: nothing scrolls here.
    testing_support::touchDown(500, 360);
    // The slide covers 200 points in all, several times the 40 that drops a press inside the
    // scroll view.
    testing_support::touchMove(600, 380);
    testing_support::touchUp(700, 380);
    EXPECT_EQ(presses, 1);
    // Well off the button, so the count stays at one.
    testing_support::tap(100, 100);
    EXPECT_EQ(presses, 1);
}

}  // namespace
