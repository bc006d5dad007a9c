// A finger already down on a screen when a dialog opens over it does nothing when it lifts: for
// each dialog that can open while a control beneath is held, press on the control, open the
// dialog, lift the finger: the control has not acted, a pressed button shows its normal look and
// the dialog is still up; a tap on the dialog's own button then works as usual. The rank-up
// dialog and the not-enough-balance dialog over the revive offer open on the release of a button
// of the dialog beneath, whose menu follows one finger at a time: no control beneath can be held.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/CountersFixture.h"
#include "run/GameMain.h"
#include "run/PauseLayer.h"
#include "run/ReviveLayer.h"
#include "shell/CCBalance.h"
#include "shell/DialogLayer.h"
#include "shell/MainScene.h"
#include "shell/RunTags.h"
#include "support/Headless.h"
#include "tasks/CConvertTask.h"
#include "upgrades/UpLevel.h"
#include "upgrades/UpLevelFixture.h"

namespace {

using engine::Vec2;
using testing_support::stepFrames;

constexpr int kHeldFinger = 1, kOtherFinger = 2;
// The quit and the not-enough-balance dialogs are half the window, centred: their right button
// sits at (4w / 5, h / 3) of the dialog.
constexpr Vec2 kHalfDialogRightButton{320 + 512, 180 + 120};

Vec2 centre(engine::Node* node) {
    engine::Size size = node->contentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

/// Steps frames until `done` holds, at most `frames` of them; whether it held.
bool stepUntil(const std::function<bool()>& done, int frames) {
    for (int i = 0; i < frames && !done(); ++i) stepFrames(1);
    return done();
}

template <class Dialog>
Dialog* childOfKind(engine::Node* parent) {
    if (parent)
        for (engine::Node* child : parent->children())
            if (auto* dialog = dynamic_cast<Dialog*>(child)) return dialog;
    return nullptr;
}

class HeldTouchUnderDialog;

struct HeldTouchCase {
    const char* name;
    /// Shows the screen beneath and answers where its control is.
    std::function<Vec2(HeldTouchUnderDialog&)> showScreen;
    /// The menu item the finger presses, for the pressed look; null when the control is no button.
    std::function<engine::MenuItem*(HeldTouchUnderDialog&)> pressedItem;
    /// Opens the dialog the way the game does, while the finger is down.
    std::function<void(HeldTouchUnderDialog&)> openDialog;
    std::function<bool(HeldTouchUnderDialog&)> controlActed;
    std::function<bool(HeldTouchUnderDialog&)> dialogShown;
    /// Where the dialog's own button is once it can be tapped.
    std::function<Vec2(HeldTouchUnderDialog&)> dialogButton;
    std::function<bool(HeldTouchUnderDialog&)> dialogButtonWorked;
};

void PrintTo(const HeldTouchCase& c, std::ostream* os) {
    *os << c.name;
}

class HeldTouchUnderDialog : public upgrades_testing::UpLevelTest,
                             public testing::WithParamInterface<HeldTouchCase> {
public:
    // What the table's steps use of the fixtures.
    using UpLevelTest::app;
    using UpLevelTest::balanceDialogOpen;
    using UpLevelTest::open;
    using UpLevelTest::storeKeys;
    using UpLevelTest::unlockButton;

    // ---- the main menu
    Vec2 showMainMenu() {
        engine::Scene* scene = MainScene::scene();
        menu = dynamic_cast<MainScene*>(scene->children().front());
        testing_support::runScene(scene);
        return {640, 360};
    }
    /// The buttons and toggles in the order the menu adds them: upgrades first, music last.
    engine::MenuItem* mainMenuItem(std::size_t index) const {
        for (engine::Node* child : menu->children())
            if (auto* buttons = dynamic_cast<engine::Menu*>(child))
                return dynamic_cast<engine::MenuItem*>(buttons->children().at(index));
        return nullptr;
    }
    bool leftTheMenu() const { return engine::Director::instance().pendingScene() != nullptr; }

    // ---- a run over its end
    void showRun() {
        engine::Scene* scene = engine::Scene::create();
        run = GameMain::create();
        scene->addChild(run);
        testing_support::runScene(scene);
        run->setKeypadEnabled(true);
        run->ownedSMKS = 10;
    }
    /// Game over: the run saves and offers the revive.
    void gameOver() {
        run->crashed = true;
        run->setSWdong();
    }
    ReviveLayer* revive() const { return dynamic_cast<ReviveLayer*>(run->childByTag(kTagReviveLayer)); }
    engine::MenuItem* reviveButton() const {
        return dynamic_cast<engine::MenuItem*>(revive()->menu->children().at(0));
    }
    engine::MenuItem* pauseButton() const {
        // The pause dialog shares the button's tag; the button's menu is the run's first of it.
        for (engine::Node* child : run->children())
            if (child->tag() == kTagPauseButton && dynamic_cast<engine::Menu*>(child))
                return dynamic_cast<engine::MenuItem*>(child->children().front());
        return nullptr;
    }
    bool revived() const { return run->runRevives != 0 || run->ownedSMKS != 10; }

    // ---- the upgrade screen
    engine::MenuItem* backButton() const {
        for (engine::Node* child : screen->children())
            if (auto* buttons = dynamic_cast<engine::Menu*>(child))
                if (!buttons->children().empty())
                    return dynamic_cast<engine::MenuItem*>(buttons->children().front());
        return nullptr;
    }

    MainScene* menu = nullptr;
    GameMain* run = nullptr;
};

const HeldTouchCase kCases[] = {
    {"QuitDialogOverTheStartArea", [](HeldTouchUnderDialog& t) { return t.showMainMenu(); }, nullptr,
     [](HeldTouchUnderDialog&) { testing_support::backKey(); },
     [](HeldTouchUnderDialog& t) { return t.leftTheMenu(); },
     [](HeldTouchUnderDialog& t) { return childOfKind<DialogLayer>(t.menu) != nullptr; },
     [](HeldTouchUnderDialog&) { return kHalfDialogRightButton; },
     [](HeldTouchUnderDialog& t) { return !childOfKind<DialogLayer>(t.menu) && !t.leftTheMenu(); }},
    {"QuitDialogOverTheUpgradesButton",
     [](HeldTouchUnderDialog& t) {
         t.showMainMenu();
         return Vec2{250, 112};
     },
     [](HeldTouchUnderDialog& t) { return t.mainMenuItem(0); },
     [](HeldTouchUnderDialog&) { testing_support::backKey(); },
     [](HeldTouchUnderDialog& t) { return t.leftTheMenu(); },
     [](HeldTouchUnderDialog& t) { return childOfKind<DialogLayer>(t.menu) != nullptr; },
     [](HeldTouchUnderDialog&) { return kHalfDialogRightButton; },
     [](HeldTouchUnderDialog& t) { return !childOfKind<DialogLayer>(t.menu); }},
    {"QuitDialogOverTheMusicToggle",
     [](HeldTouchUnderDialog& t) {
         t.showMainMenu();
         return centre(t.mainMenuItem(6));
     },
     [](HeldTouchUnderDialog& t) { return t.mainMenuItem(6); },
     [](HeldTouchUnderDialog&) { testing_support::backKey(); },
     [](HeldTouchUnderDialog& t) { return !t.app.musicOn; },
     [](HeldTouchUnderDialog& t) { return childOfKind<DialogLayer>(t.menu) != nullptr; },
     [](HeldTouchUnderDialog&) { return kHalfDialogRightButton; },
     [](HeldTouchUnderDialog& t) { return !childOfKind<DialogLayer>(t.menu); }},
    {"ReviveOfferOverThePauseButton",
     [](HeldTouchUnderDialog& t) {
         t.showRun();
         return centre(t.pauseButton());
     },
     [](HeldTouchUnderDialog& t) { return t.pauseButton(); }, [](HeldTouchUnderDialog& t) { t.gameOver(); },
     [](HeldTouchUnderDialog& t) { return t.run->paused || childOfKind<PauseLayer>(t.run); },
     [](HeldTouchUnderDialog& t) { return t.revive() != nullptr; },
     [](HeldTouchUnderDialog& t) { return centre(t.revive()->menu->children().at(1)); },  // skip
     [](HeldTouchUnderDialog& t) { return !t.revive(); }},
    {"PauseDialogOverTheReviveButton",
     [](HeldTouchUnderDialog& t) {
         t.showRun();
         t.gameOver();
         return centre(t.reviveButton());
     },
     [](HeldTouchUnderDialog& t) { return t.reviveButton(); },
     [](HeldTouchUnderDialog&) { testing_support::backKey(); },
     [](HeldTouchUnderDialog& t) { return t.revived(); },
     [](HeldTouchUnderDialog& t) { return childOfKind<PauseLayer>(t.run) != nullptr; },
     [](HeldTouchUnderDialog& t) { return centre(childOfKind<PauseLayer>(t.run)->menu->children().at(4)); },
     [](HeldTouchUnderDialog& t) { return !childOfKind<PauseLayer>(t.run) && !t.run->paused; }},
    {"SettlementOverTheReviveButton",
     [](HeldTouchUnderDialog& t) {
         t.showRun();
         t.run->taskDoneThisRun.back() = true;
         t.gameOver();
         return centre(t.reviveButton());
     },
     [](HeldTouchUnderDialog& t) { return t.reviveButton(); },
     // The offer runs out under the finger.
     [](HeldTouchUnderDialog& t) {
         EXPECT_TRUE(stepUntil([&] { return childOfKind<CConvertTask>(t.run) != nullptr; }, 10 * 60));
     },
     [](HeldTouchUnderDialog& t) { return t.revived(); },
     [](HeldTouchUnderDialog& t) { return childOfKind<CConvertTask>(t.run) != nullptr; },
     [](HeldTouchUnderDialog& t) {
         CConvertTask* settlement = childOfKind<CConvertTask>(t.run);
         EXPECT_TRUE(stepUntil([&] { return settlement->exitItem->isVisible(); }, 20 * 60));
         return centre(settlement->exitItem);
     },
     [](HeldTouchUnderDialog& t) { return !childOfKind<CConvertTask>(t.run); }},
    {"BalanceDialogOverTheUpgradeScreensBackButton",
     [](HeldTouchUnderDialog& t) {
         t.storeKeys({{"ALLTotalCoin", 0}});
         t.open();
         return centre(t.backButton());
     },
     [](HeldTouchUnderDialog& t) { return t.backButton(); },
     // Another finger taps an unlock the coins do not cover.
     [](HeldTouchUnderDialog& t) {
         const Vec2 unlock = centre(t.unlockButton(1));
         testing_support::tap(unlock.x, unlock.y, kOtherFinger);
     },
     [](HeldTouchUnderDialog&) { return engine::Director::instance().pendingScene() != nullptr; },
     [](HeldTouchUnderDialog& t) { return t.balanceDialogOpen(); },
     [](HeldTouchUnderDialog&) { return kHalfDialogRightButton; },
     [](HeldTouchUnderDialog& t) { return !t.balanceDialogOpen(); }},
};

TEST_P(HeldTouchUnderDialog, TheHeldControlDoesNotActAndTheDialogsOwnButtonDoes) {
    const HeldTouchCase& c = GetParam();
    const Vec2 control = c.showScreen(*this);
    // Kept whatever happens, so that a control that did act and left the screen is seen failing.
    const engine::RefPtr<engine::Scene> beneath = engine::Director::instance().runningScene();
    testing_support::touchDown(control.x, control.y, kHeldFinger);
    // Held: the dialog may take the screen beneath away with it.
    const engine::RefPtr<engine::MenuItem> pressed = c.pressedItem ? c.pressedItem(*this) : nullptr;
    if (pressed) {
        ASSERT_TRUE(pressed->isSelected()) << "the finger is on the control";
    }
    ASSERT_FALSE(c.dialogShown(*this));

    c.openDialog(*this);
    ASSERT_TRUE(c.dialogShown(*this));
    if (pressed) {
        EXPECT_FALSE(pressed->isSelected()) << "the button shows its normal look";
    }
    testing_support::touchUp(control.x, control.y, kHeldFinger);
    stepFrames(1);

    EXPECT_FALSE(c.controlActed(*this));
    EXPECT_TRUE(c.dialogShown(*this));
    const Vec2 button = c.dialogButton(*this);
    testing_support::tap(button.x, button.y);
    stepFrames(1);
    EXPECT_TRUE(c.dialogButtonWorked(*this));
}

INSTANTIATE_TEST_SUITE_P(EachDialog, HeldTouchUnderDialog, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HeldTouchCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
