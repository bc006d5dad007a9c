// The not-enough-balance dialog over its opener: it takes every touch while it is open, OK leaves
// for one coin shop however often it is tapped (saving a run below first), Cancel closes it and
// leaves the opener as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/AudioRecord.h"
#include "run/CountersFixture.h"
#include "shell/CCBalance.h"
#include "shell/ModalDialogLayer.h"
#include "support/ScreenUnderDialog.h"
#include "support/Screenshot.h"
#include "upgrades/CoinShops.h"

namespace {

using engine::Director;
using testing_support::stepFrames;
using testing_support::tap;
using testing_support::touchCancel;
using testing_support::touchDown;

// The dialog is centred on the window with half its size, so its origin is (320, 180); its
// buttons are centred at (w / 5, h / 3) and (4w / 5, h / 3) of it.
constexpr float kOkX = 320 + 128, kCancelX = 320 + 512, kButtonY = 180 + 120;

using Opener = testing_support::ScreenUnderDialog;

class BalanceTest : public counters_testing::PackagedCountersTest {
protected:
    /// A running scene with the opener; `below` is added under it when given (a run).
    Opener* showOpener(engine::Node* below = nullptr) {
        engine::Scene* scene = engine::Scene::create();
        opener = engine::createObject<Opener>();
        if (below) {
            scene->addChild(below);
            below->addChild(opener, 10);
        } else {
            scene->addChild(opener);
        }
        testing_support::runScene(scene);
        return opener;
    }

    /// Opened in the openers' calling order.
    CCBalance* open(const std::string& ok = "OK", const std::string& cancel = "Cancel",
                    const std::string& line1 = "Not enough coins!",
                    const std::string& line2 = "Visit the shop?") {
        CCBalance* dialog = CCBalance::create();
        dialog->setPosition(640, 360);
        opener->addChild(dialog, 2);
        dialog->setOutStringBack(ok, cancel, line1, line2);
        dialog->initDialog();
        return dialog;
    }
    std::vector<CCBalance*> dialogs() const {
        std::vector<CCBalance*> out;
        for (engine::Node* child : opener->children())
            if (auto* dialog = dynamic_cast<CCBalance*>(child)) out.push_back(dialog);
        return out;
    }
    static bool shopIsNext() {
        engine::Scene* next = Director::instance().pendingScene();
        return next && !next->children().empty() && dynamic_cast<CoinShops*>(next->children().front());
    }
    static long clicks() {
        const auto& calls = engine::AudioEngine::instance().calls();
        return std::count(calls.begin(), calls.end(), "playEffect soundfx/01Btn.ogg");
    }

    Opener* opener = nullptr;
};

// The dialog stays on screen until the shop replaces the scene on the next frame.
TEST_F(BalanceTest, OkTappedTwiceBeforeTheNextFrameBuildsOneCoinShop) {
    showOpener();
    Director::instance().pause();  // neither touched by OK ...
    engine::AudioEngine::instance().playBackgroundMusic("music/01DoingBGM.ogg", true);
    const auto& calls = run_testing::recordAudio();
    open();

    tap(kOkX, kButtonY);
    engine::Scene* shop = Director::instance().pendingScene();
    ASSERT_TRUE(shopIsNext());
    tap(kOkX, kButtonY);

    EXPECT_EQ(Director::instance().pendingScene(), shop);
    EXPECT_EQ(calls, std::vector<std::string>{"playEffect soundfx/01Btn.ogg"}) << "... nor the music";
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_EQ(opener->menuActivations, 0);
    Director::instance().resume();
    stepFrames(1);
    EXPECT_EQ(Director::instance().runningScene(), shop);
}

TEST_F(BalanceTest, OkOverARunSavesTheRunBeforeTheShopIsBuilt) {
    storeKeys({{"ALLTotalCoin", 1000}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->runCoins = 25;
    showOpener(run.get());  // the revive dialog's place
    open();

    tap(kOkX, kButtonY);

    ASSERT_TRUE(shopIsNext());
    EXPECT_TRUE(run->leftRun);
    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), 1025);
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 1025);
}

TEST_F(BalanceTest, CancelClosesTheDialogAndTheOpenerTakesTouchesAgain) {
    showOpener();
    run_testing::recordAudio();
    open("", "", "", "");  // empty texts: the buttons still work

    tap(kCancelX, kButtonY);

    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(Director::instance().pendingScene(), nullptr);
    EXPECT_EQ(clicks(), 1);
    stepFrames(1);
    tap(kOkX, kButtonY);
    EXPECT_EQ(opener->menuActivations, 1);
}

TEST_F(BalanceTest, WhileOpenNoTouchReachesTheOpenerAndOnlyTheButtonsAct) {
    showOpener();
    CCBalance* dialog = open();
    EXPECT_EQ(Director::instance().touchDispatcher().priorityOf(dialog), kModalTouchPriority);
    struct Point {
        float x, y;
    };
    for (Point p :
         {Point{640, kButtonY}, Point{640, 450}, Point{321, 181}, Point{100, 100}, Point{1270, 710}}) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
        tap(p.x, p.y);
        touchDown(p.x, p.y);
        touchCancel(p.x, p.y);
    }
    EXPECT_EQ(opener->touchesBegan, 0);
    EXPECT_EQ(opener->menuActivations, 0);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(Director::instance().pendingScene(), nullptr);
}

struct ButtonCase {
    const char* name;
    float x;
    bool effectsOn;
};

void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class BalanceButton : public BalanceTest, public testing::WithParamInterface<ButtonCase> {};

// A focus loss or a system gesture cancels the touch: the held button lets go without acting.
TEST_P(BalanceButton, ACancelledPressDoesNothingAndALaterTapActsClickingOnlyWithEffectsOn) {
    const ButtonCase& c = GetParam();
    app.effectsOn = c.effectsOn;
    showOpener();
    run_testing::recordAudio();
    open();

    touchDown(c.x, kButtonY);
    touchCancel(c.x, kButtonY);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(Director::instance().pendingScene(), nullptr);
    EXPECT_EQ(clicks(), 0);

    tap(c.x, kButtonY);
    const bool ok = c.x == kOkX;
    EXPECT_EQ(shopIsNext(), ok);
    EXPECT_EQ(dialogs().empty(), !ok);
    EXPECT_EQ(clicks(), c.effectsOn ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, BalanceButton,
                         testing::Values(ButtonCase{"Ok", kOkX, true}, ButtonCase{"Cancel", kCancelX, true},
                                         ButtonCase{"OkSilent", kOkX, false},
                                         ButtonCase{"CancelSilent", kCancelX, false}),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

// The revive dialog as the dispatcher sees it: modal, with one button over the whole window.
class ModalUnder : public ModalDialogLayer {
public:
    bool init() override {
        if (!ModalDialogLayer::init()) return false;
        engine::MenuItem* item = engine::MenuItem::create([this](engine::Ref*) { ++activations; });
        item->setContentSize({1280, 720});
        item->setPosition(640, 360);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(0, 0);
        addChild(menu);
        setOwnMenu(menu);
        return true;
    }
    int activations = 0;
};

// Both are modal at the same priority; the dialog opened later comes first.
TEST_F(BalanceTest, OverAnotherModalDialogItTakesTheTouchesFirst) {
    showOpener();
    auto* under = engine::createObject<ModalUnder>();
    opener->addChild(under, 1);
    stepFrames(1);
    CCBalance* dialog = open();
    EXPECT_EQ(Director::instance().touchDispatcher().priorityOf(dialog),
              Director::instance().touchDispatcher().priorityOf(under));

    tap(640, 600);  // off the dialog's buttons
    tap(kCancelX, kButtonY);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(under->activations, 0);
    stepFrames(1);
    tap(640, 600);
    EXPECT_EQ(under->activations, 1) << "with the dialog closed, the one below takes touches again";
    EXPECT_EQ(opener->touchesBegan, 0);
}

class BalanceWithoutAppTest : public testing_support::EngineTest {};

TEST_F(BalanceWithoutAppTest, CannotBeCreated) {
    EXPECT_EQ(CCBalance::create(), nullptr);
}

// Kept as build/<dir>/balance.png for a person to look at.
TEST_F(BalanceTest, Screenshot) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    showOpener();
    open("确定", "取消", "金币不足！", "是否前往商店？");
    stepFrames(1);
    const auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../balance.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
}

}  // namespace
