// The tasks screen's tabs and its way back: one view shows at a time under the tab that carries
// the chosen picture, a hidden list keeps where it was scrolled, and leaving happens once and
// writes nothing.
#include <algorithm>
#include <string>

#include "engine/platform/AudioEngine.h"
#include "engine/ui/MenuItem.h"
#include "shell/MainScene.h"
#include "tasks/TaskScreenFixture.h"

using namespace task_screen_testing;
using testing_support::stepFrames;

namespace {

class TaskScreenTabs : public TaskScreenTest {
protected:
    static engine::MenuItemImage* item(TaskAchieveLayer* screen, int index) {
        return static_cast<engine::MenuItemImage*>(screen->items->objectAt(static_cast<std::size_t>(index)));
    }
    /// Taps the middle of item `index` (0 back, 1 to 4 the tabs).
    static void press(TaskAchieveLayer* screen, int index) {
        engine::Rect box = item(screen, index)->boundingBox();
        testing_support::tap(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    }
    static std::string picture(engine::Node* image) {
        auto* sprite = dynamic_cast<engine::Sprite*>(image);
        return sprite && sprite->texture() ? sprite->texture()->key() : "";
    }
    static engine::ScrollView* view(TaskAchieveLayer* screen, int tab) {
        return static_cast<engine::ScrollView*>(screen->childByTag(TaskAchieveLayer::kTagCurrentView + tab));
    }
    /// Tab `shown` is the chosen one: its view alone visible, its picture alone the chosen one.
    static void expectShown(TaskAchieveLayer* screen, int shown) {
        for (int tab = 0; tab < 4; ++tab) {
            ASSERT_NE(view(screen, tab), nullptr);
            EXPECT_EQ(view(screen, tab)->isVisible(), tab == shown) << "view " << tab << ", shown " << shown;
            EXPECT_EQ(picture(item(screen, tab + 1)->normalImage()),
                      tab == shown ? "Task/BtnB.png" : "Task/BtnA.png")
                << "tab " << tab << ", shown " << shown;
            EXPECT_EQ(picture(item(screen, tab + 1)->selectedImage()), "Task/BtnB.png");
        }
    }
    static long clicks() {
        const auto& calls = engine::AudioEngine::instance().calls();
        return std::count(calls.begin(), calls.end(), "playEffect soundfx/01Btn.ogg");
    }
    static void drag(float x, float fromY, float toY) {
        testing_support::touchDown(x, fromY);
        for (int step = 1; step <= 5; ++step) {
            testing_support::touchMove(x, fromY + (toY - fromY) * step / 5);
            stepFrames(1);
        }
        testing_support::touchUp(x, toY);
        stepFrames(120);  // the glide ends and the list settles
    }
};

TEST_F(TaskScreenTabs, EachTabShowsItsOwnViewAloneAndClicksOnlyWithEffectsOn) {
    for (bool effects : {true, false}) {
        engine::Director::instance().reset();
        app.effectsOn = effects;
        TaskAchieveLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        expectShown(screen, 0);
        engine::AudioEngine::instance().clearCalls();
        const int order[] = {2, 3, 1, 0, 0};  // the last one presses the tab already shown
        for (int tab : order) {
            press(screen, tab + 1);
            expectShown(screen, tab);
        }
        EXPECT_EQ(clicks(), effects ? 5 : 0);
    }
}

TEST_F(TaskScreenTabs, AHiddenListKeepsItsScrollPositionAndTakesNoTouches) {
    TaskAchieveLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    press(screen, 3);
    stepFrames(30);
    drag(W / 2, 0.3f * H, 0.1f * H);
    const engine::Vec2 scrolled = screen->achieveView->contentOffset();
    ASSERT_LT(scrolled.y, -30 * H / 6 - 10) << "the drag moved the achievements";

    press(screen, 4);
    drag(W / 2, 0.3f * H, 0.6f * H);  // dragging the statistics leaves the hidden achievements
    press(screen, 3);
    EXPECT_EQ(screen->achieveView->contentOffset(), scrolled);
    press(screen, 3);
    EXPECT_EQ(screen->achieveView->contentOffset(), scrolled);
}

TEST_F(TaskScreenTabs, TheCurrentTasksNeverScroll) {
    TaskAchieveLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    drag(W / 2, 0.3f * H, 0.6f * H);
    EXPECT_EQ(screen->currentView->contentOffset(), engine::Vec2(0, 0));
}

TEST_F(TaskScreenTabs, BackButtonThenBackKeyLeavesOnceAndKeepsARewardThatArrivedMeanwhile) {
    markSaveDocumentsReady();
    TaskAchieveLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    sendInfoxx(500);  // the shell writes it into both files at the next frame
    stepFrames(1);
    engine::AudioEngine::instance().clearCalls();
    press(screen, 0);
    engine::Scene* next = engine::Director::instance().pendingScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(dynamic_cast<MainScene*>(next->children().front()), nullptr);
    testing_support::backKey();
    EXPECT_EQ(engine::Director::instance().pendingScene(), next);
    EXPECT_EQ(clicks(), 1);
    stepFrames(2);
    for (const char* name : {kSaveFileName, kPermanentFileName}) {
        savestore::Document document;
        ASSERT_TRUE(savestore::loadDocument(document, path(name)));
        Element* totals = child(document.RootElement(), "TotalSingle");
        if (!totals) totals = child(document.RootElement(), "TotalData");
        EXPECT_EQ(savestore::readNumber(child(totals, "ALLTotalCoin")), 500) << name;
    }
}

}  // namespace
