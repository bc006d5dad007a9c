// The scroll view: dragging, gliding and settling back in bounds, animated offsets, its delegate,
// which touches it takes, and a menu inside it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Menu.h"
#include "engine/core/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"
#include "engine/scene/Sprite.h"
#include "support/Headless.h"

using namespace engine;
using testing_support::EngineTest;
using testing_support::stepFrames;
using testing_support::touchDown;
using testing_support::touchMove;
using testing_support::touchUp;

namespace {

// Reads the offset from inside the callback, so a test can tell whether the view had already
// stored the new position when it called.
class ScrollCounter : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView* view) override {
        ++scrolls;
        last = view->contentOffset();
    }
    void scrollViewDidZoom(ScrollView*) override {}
    int scrolls = 0;
    Vec2 last;
};

// The view is 200 x 300 with its bottom-left corner at (100, 100) on screen.
class ScrollViewTest : public EngineTest {
protected:
    // Tests that loop over cases call this again to get a fresh scene and view for each one. The
    // counter is a member that is not reset here, so tests that count set it to zero themselves.
    void SetUp() override {
        EngineTest::SetUp();
        scene = Scene::create();
        testing_support::runScene(scene);
        view = ScrollView::create({200, 300});
        view->setPosition(100, 100);
        view->setDelegate(&counter);
        scene->addChild(view);
    }

    /// Drags from the middle of the view by (dx, dy) in ten steps, without lifting.
    void drag(float dx, float dy) {
        Vec2 from(200, 250);
        touchDown(from.x, from.y);
        // Each move covers a tenth of the distance, and the last one decides how fast a release
        // glides: drag(0, 100) moves 10 points at a time and ends at y = 350.
        for (int i = 1; i <= 10; ++i) touchMove(from.x + dx * i / 10, from.y + dy * i / 10);
    }
    // Lifts at the spot of the last move, so the release adds no movement. The 200 and 250 must
    // stay equal to the starting point in drag.
    void dragAndRelease(float dx, float dy) {
        drag(dx, dy);
        touchUp(200 + dx, 250 + dy);
    }
    /// Steps until the offset stays put (gliding and settling are over).
    void settle() {
        for (int i = 0; i < 600; ++i) {
            Vec2 before = view->contentOffset();
            stepFrames(1);
            // An unchanged offset does not count during the first 21 frames, because the content
            // may stand still for a moment before it starts to glide or settle. After 600 frames
            // the wait is given up.
            if (view->contentOffset() == before && i > 20) return;
        }
        // This failure does not end the test, so the caller still compares the offset and reports
        // where the content was.
        ADD_FAILURE() << "the scroll view never came to rest";
    }

    Scene* scene = nullptr;
    ScrollView* view = nullptr;
    ScrollCounter counter;
};

// Compares per axis within a thousandth of a point, since drags and glides add up float steps.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << "x";
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << "y";
}

// ---------------------------------------------------------------- dragging

TEST_F(ScrollViewTest, DraggingMovesTheContentAlongTheAllowedAxes) {
    struct Case {
        ScrollViewDirection direction;
        const char* name;
        Vec2 expected;
    };
    const Case cases[] = {
        {ScrollViewDirection::Vertical, "vertical", {-200, -350}},
        {ScrollViewDirection::Horizontal, "horizontal", {-170, -300}},
        {ScrollViewDirection::Both, "both", {-170, -350}},
    };
    // The drag of (30, -50) from (-200, -300) would lead to (-170, -350); an axis that is not
    // allowed keeps its starting value. The container's position must agree with the offset.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        view->setDirection(c.direction);
        view->setContentSize({600, 900});
        view->setContentOffset({-200, -300});
        drag(30, -50);
        EXPECT_TRUE(view->isDragging());
        expectNear(view->contentOffset(), c.expected);
        expectNear(view->container()->position(), c.expected);
        touchUp(230, 200);
        EXPECT_FALSE(view->isDragging());
        TearDown();
    }
}

TEST_F(ScrollViewTest, OnReleaseTheContentSettlesInsideItsBounds) {
    // view - content per axis is the far end; a short content stays at view - content.
    struct Case {
        const char* what;
        ScrollViewDirection direction;
        Size content;
        Vec2 start;
        Vec2 dragBy;
        Vec2 rest;
    };
    using D = ScrollViewDirection;
    // For 900 points of content in a view 300 high, the offset may rest from 300 - 900 = -600 to
    // 0. Dragging from -600 by -100 pulls it past the end, and it must return to -600. With 100
    // points of content the sole resting place is 300 - 100 = 200, which keeps a short list at the
    // top, whichever way it is pushed.
    const Case cases[] = {
        {"vertical, pulled past the top", D::Vertical, {200, 900}, {0, -600}, {0, -100}, {0, -600}},
        {"vertical, pulled past the bottom", D::Vertical, {200, 900}, {0, 0}, {0, 100}, {0, 0}},
        {"vertical, short list sticks to the top", D::Vertical, {200, 100}, {0, 200}, {0, -60}, {0, 200}},
        {"vertical, short list pushed up", D::Vertical, {200, 100}, {0, 200}, {0, 60}, {0, 200}},
        {"horizontal, pulled past the left end", D::Horizontal, {600, 300}, {0, 0}, {80, 0}, {0, 0}},
        {"horizontal, pulled past the right end", D::Horizontal, {600, 300}, {-400, 0}, {-80, 0}, {-400, 0}},
        {"horizontal, short row", D::Horizontal, {100, 300}, {100, 0}, {-50, 0}, {100, 0}},
        {"both, past two ends", D::Both, {600, 900}, {-400, -600}, {-60, -60}, {-400, -600}},
        {"both, past the other two", D::Both, {600, 900}, {0, 0}, {60, 60}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        view->setDirection(c.direction);
        view->setContentSize(c.content);
        view->setContentOffset(c.start);
        dragAndRelease(c.dragBy.x, c.dragBy.y);
        // Release may be followed by a glide as well as the way back, so the offset is compared
        // once both are over.
        settle();
        expectNear(view->contentOffset(), c.rest);
        TearDown();
    }
}

TEST_F(ScrollViewTest, AFlickGlidesOnSlowingDownAndPausesWithTheDirector) {
    view->setDirection(ScrollViewDirection::Vertical);
    view->setContentSize({200, 3000});
    // The offset may range from -2700 to 0 here, so a glide of under 200 points from about -1400
    // meets neither end and the pure slowing down can be measured.
    view->setContentOffset({0, -1500});
    dragAndRelease(0, 100);  // the last move is 10 points
    float released = view->contentOffset().y;

    // No frame has run since the release, so the pause catches the glide before its first step; it
    // must wait, not be lost.
    Director::instance().pause();
    stepFrames(10);
    EXPECT_EQ(view->contentOffset().y, released);
    Director::instance().resume();

    std::vector<float> steps;
    float previous = released;
    for (int i = 0; i < 200; ++i) {
        stepFrames(1);
        steps.push_back(view->contentOffset().y - previous);
        previous = view->contentOffset().y;
    }
    // The first frame after resume has dt 0 but still glides; then each step is 0.95 of the last.
    ASSERT_GT(steps.size(), 3u);
    EXPECT_NEAR(steps[0], 10, 1e-3f);
    EXPECT_NEAR(steps[1], 9.5f, 1e-3f);
    EXPECT_NEAR(steps[2], 9.025f, 1e-3f);
    // Shrinking by 0.95 alone never reaches zero: the 200th step would still be about 0.0004. An
    // exact 0 requires the view to end the glide once it is slow enough.
    EXPECT_EQ(steps.back(), 0) << "it comes to rest";
    EXPECT_GT(previous - released, 150) << "about 10 / 0.05 points of glide";
    // Steps of 10, 9.5, 9.025 and so on add up to 200 if continued for ever, so a glide that is
    // cut off stays below that.
    EXPECT_LT(previous - released, 200);
}

// The limits hold for offsets set directly and for drags alike. With a range of -600 to 0, 50
// becomes 0, a drag of 80 from -40 stops at 0 instead of 40, and -2000 becomes -600.
TEST_F(ScrollViewTest, WhenNotBounceableTheContentNeverLeavesItsBounds) {
    view->setDirection(ScrollViewDirection::Vertical);
    view->setBounceable(false);
    view->setContentSize({200, 900});
    view->setContentOffset({0, 50});
    expectNear(view->contentOffset(), {0, 0});
    view->setContentOffset({0, -40});
    drag(0, 80);
    expectNear(view->contentOffset(), {0, 0});
    touchUp(200, 330);
    view->setContentOffset({0, -2000});
    expectNear(view->contentOffset(), {0, -600});
}

// The last argument is the touch id. Finger 1 moves 50 points without effect, while finger 0,
// which came first, still drags by its own 20. That takes the offset above its upper end of 0,
// which a held finger may do while bouncing is on.
TEST_F(ScrollViewTest, ASecondFingerDoesNotDrag) {
    view->setContentSize({600, 900});
    touchDown(150, 150, 0);
    touchDown(250, 250, 1);
    touchMove(250, 300, 1);
    expectNear(view->contentOffset(), {0, 0});
    touchMove(150, 170, 0);
    expectNear(view->contentOffset(), {0, 20});
}

// ---------------------------------------------------------------- offsets and the delegate

TEST_F(ScrollViewTest, AnAnimatedOffsetSlidesThereIn0_15Seconds) {
    view->setContentSize({600, 900});
    // Counting starts after the content size is set, so the numbers below cover the slide alone.
    counter.scrolls = 0;
    view->setContentOffset({-300, -600}, true);
    // The call only starts the slide; the offset does not change until a frame runs.
    EXPECT_EQ(view->contentOffset(), Vec2(0, 0));
    // At 1/60 s a frame, 0.15 s is 9 frames: after 4 the content is on its way, after 8 (0.133 s)
    // still short, and the ninth brings it to the goal.
    stepFrames(4);
    Vec2 mid = view->contentOffset();
    EXPECT_LT(mid.x, 0);
    EXPECT_GT(mid.x, -300);
    EXPECT_LT(mid.y, 0);
    EXPECT_GT(mid.y, -600);
    stepFrames(4);
    EXPECT_NE(view->contentOffset(), Vec2(-300, -600)) << "8 frames are short of 0.15 s";
    stepFrames(1);
    expectNear(view->contentOffset(), {-300, -600});
    // The delegate heard every frame of it, the last position included, and nothing after.
    EXPECT_EQ(counter.scrolls, 9);
    expectNear(counter.last, {-300, -600});
    stepFrames(5);
    EXPECT_EQ(counter.scrolls, 9);
}

TEST_F(ScrollViewTest, TheDelegateHearsEveryChangeOfOffset) {
    view->setContentSize({600, 900});
    counter.scrolls = 0;
    view->setContentOffset({-10, -10});
    EXPECT_EQ(counter.scrolls, 1);
    view->setContentOffset({-10, -10});
    EXPECT_EQ(counter.scrolls, 1) << "no change, no news";
    drag(0, -40);  // ten moves
    // One call for the offset set directly plus one for each of the ten moves of 4 points.
    EXPECT_EQ(counter.scrolls, 11);
    expectNear(counter.last, view->contentOffset());
    touchUp(200, 210);
    stepFrames(3);  // gliding
    // Lifting the finger changes no offset and so makes no call; the three gliding frames bring 11
    // to 14.
    EXPECT_EQ(counter.scrolls, 14);
    expectNear(counter.last, view->contentOffset());
}

// Touching down has to end the glide at once. Lifting again without a move must not bring back the
// old speed, so the offset is watched both while the finger rests and after it has gone.
TEST_F(ScrollViewTest, TheFingerStopsAGlide) {
    view->setDirection(ScrollViewDirection::Vertical);
    view->setContentSize({200, 3000});
    view->setContentOffset({0, -1500});
    dragAndRelease(0, 100);
    stepFrames(3);
    touchDown(200, 250);
    float caught = view->contentOffset().y;
    stepFrames(10);
    EXPECT_EQ(view->contentOffset().y, caught);
    touchUp(200, 250);
    stepFrames(10);
    EXPECT_EQ(view->contentOffset().y, caught) << "a tap does not glide";
}

// ---------------------------------------------------------------- which touches it takes

TEST_F(ScrollViewTest, ItTakesOnlyTouchesThatBeginInsideItsViewWhileShown) {
    struct Case {
        const char* what;
        Vec2 point;
        bool hidden;
        bool claims;
    };
    // On screen the view covers x 100 to 300 and y 100 to 400, with the edges included: both
    // corners count, while 99 and 401 are one point outside. The content reaches up to y = 1000,
    // so (200, 600) lies on content that is not shown.
    const Case cases[] = {
        {"inside", {200, 250}, false, true},
        {"bottom-left corner", {100, 100}, false, true},
        {"top-right corner", {300, 400}, false, true},
        {"left of the view", {99, 250}, false, false},
        {"above the view", {200, 401}, false, false},
        {"over the content outside the view", {200, 600}, false, false},
        {"inside, parent hidden", {200, 250}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // Content reaching far beyond the view: only the view's rectangle counts.
        view->setContentSize({200, 900});
        // The view hangs under a layer so that the parent can be hidden while the view's own
        // visible flag stays set. The view therefore has to consider its ancestors before it takes
        // a touch.
        Layer* holder = Layer::create();
        view->removeFromParentAndCleanup(false);
        holder->addChild(view);
        scene->addChild(holder);
        holder->setVisible(!c.hidden);
        touchDown(c.point.x, c.point.y);
        EXPECT_EQ(view->isDragging(), c.claims);
        touchUp(c.point.x, c.point.y);
        TearDown();
    }
}

TEST_F(ScrollViewTest, AListMenuInsideTheContainerStillGetsTheTouch) {
    class ListMenu : public Menu {
    public:
        void registerWithTouchDispatcher() override {
            // Priority 1 places the menu behind the scroll view, so both can receive the touch
            // only if the view claims it without keeping it from others.
            Director::instance().touchDispatcher().addTargetedDelegate(this, 1, true);
        }
    };
    int plays = 0;
    Sprite* picture = Sprite::create();
    // The picture's size gives the row its touch area of 100 x 40 points around its position.
    picture->setTextureRect(Rect(0, 0, 100, 40));
    // The lambda holds plays by reference, so the counter must outlive any tap on the row.
    MenuItemSprite* row = MenuItemSprite::create(picture, nullptr, [&](Ref*) { ++plays; });
    row->setPosition(100, 150);  // in the container: (50..150, 130..170), on screen (150..250, 230..270)
    ListMenu* menu = createObject<ListMenu>();
    menu->setPosition(0, 0);
    menu->addChild(row);
    view->setContentSize({200, 900});
    view->container()->addChild(menu);

    touchDown(200, 250);
    EXPECT_TRUE(view->isDragging()) << "the scroll view is asked first";
    EXPECT_EQ(menu->selectedItem(), row) << "and lets the touch through";
    touchUp(200, 250);
    EXPECT_EQ(plays, 1);

    // Scrolled by 100, the row has moved down with the content.
    view->setContentOffset({0, -100});
    touchDown(200, 250);
    touchUp(200, 250);
    EXPECT_EQ(plays, 1);
    touchDown(200, 150);
    touchUp(200, 150);
    EXPECT_EQ(plays, 2);
}

// ---------------------------------------------------------------- drawing

class ClipRecorder : public Renderer {
public:
    // Notes that a draw happened and ignores what was drawn, since the test is about the order of
    // drawing and clipping.
    void drawTriangles(const Texture2D*, const std::vector<Vertex>&, BlendMode) override {
        log.push_back("draw");
    }
    void pushClip(const Rect& rect) override {
        log.push_back("clip");
        // Keeps the rectangle as the renderer receives it, which lets the test compare it in
        // screen coordinates.
        clips.push_back(rect);
    }
    void popClip() override { log.push_back("unclip"); }
    // Starting a frame empties both lists, so they describe the latest frame and not a sum of
    // several.
    void beginFrame() override { log.clear(), clips.clear(); }
    std::vector<std::string> log;
    std::vector<Rect> clips;
};

TEST_F(ScrollViewTest, TheContentIsDrawnClippedToTheViewOnScreen) {
    ClipRecorder recorder;
    Director::instance().setRenderer(&recorder);
    Sprite* picture = Sprite::create();
    picture->setTextureRect(Rect(0, 0, 100, 40));
    view->container()->addChild(picture);
    Layer* holder = Layer::create();
    view->removeFromParentAndCleanup(false);
    holder->addChild(view);
    // Moving the parent shows whether the clip is worked out on screen: (10, 20) plus the view's
    // (100, 100) gives (110, 120), with the size still 200 x 300.
    holder->setPosition(10, 20);
    scene->addChild(holder);
    stepFrames(1);
    // The recorder is a local object, so the director must let go of it before the test returns;
    // otherwise it would keep a pointer to a destroyed renderer.
    Director::instance().setRenderer(nullptr);
    // The order matters as much as the calls: the picture has to be drawn between the two, and the
    // clip must be taken off again so that it doesn't cut whatever is drawn next.
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"clip", "draw", "unclip"}));
    // Stops here if the count is wrong, because the next line reads the first element.
    ASSERT_EQ(recorder.clips.size(), 1u);
    EXPECT_EQ(recorder.clips[0], Rect(110, 120, 200, 300));
}

}  // namespace
