// The quit dialog over a screen: nothing under it can be touched, its menu gets only the touches
// that began on a button, and its two buttons quit the game or close the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/MobClickCpp.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "engine/ui/Menu.h"
#include "shell/AppDelegate.h"
#include "shell/DialogLayer.h"
#include "shell/Globals.h"
#include "support/GameTest.h"
#include "support/ScreenUnderDialog.h"
#include "support/TempDir.h"

using testing_support::stepFrames;
using testing_support::tap;
using testing_support::touchCancel;
using testing_support::touchDown;
using testing_support::touchMove;
using testing_support::touchUp;

namespace {

// The dialog sits at the window's centre with half its size: its own origin is (320, 180), and
// its buttons (100 x 60 here) are centred at (w / 5, h / 3) and (4w / 5, h / 3) of it.
constexpr float kOkX = 320 + 128, kCancelX = 320 + 512, kButtonY = 180 + 120;
// At the height of the buttons but in the gap between them: they are 100 wide around 448 and 832,
// so they cover 398 to 498 and 782 to 882.
constexpr float kBetweenButtonsX = 640;

using ScreenUnder = testing_support::ScreenUnderDialog;

// Puts a screen that counts the touches reaching it under the dialog. The helpers read results
// from outside the dialog: the screen's children, the log of audio calls and the log of
// MobClickCpp.
class QuitDialog : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        testing_support::keepServiceLogs();
        // The picture sizes matter: they give the buttons their 100 x 60 and the dialog its 640 x
        // 360, on which the touch points are based.
        testing_support::writePng(package.file("Coin/ShopA.png"), 100, 60);
        testing_support::writePng(package.file("Coin/ShopB.png"), 100, 60);
        testing_support::writePng(package.file("backGround/Congrate/bg.png"), 640, 360);
        engine::FileUtils::instance().setPackageRoot(package.path());
        // The application object has to exist before open(), as DialogLayer::create() gives null
        // without it.
        app = std::make_unique<AppDelegate>();
        engine::Scene* scene = engine::Scene::create();
        screen = engine::createObject<ScreenUnder>();
        scene->addChild(screen);
        testing_support::runScene(scene);
    }
    void TearDown() override {
        // The scene goes first, while the application object its dialogs were created with is
        // still there.
        engine::Director::instance().reset();
        app.reset();
        GameTest::TearDown();
    }

    // Opened the way the main menu opens it.
    DialogLayer* open() {
        DialogLayer* dialog = DialogLayer::create();
        // The centre of the 1280 x 720 window; half the dialog's size less gives its corner at
        // (320, 180).
        dialog->setPosition(640, 360);
        screen->addChild(dialog, 2);
        dialog->setOutStringBack("OK", "Cancel", "Quit?");
        dialog->initDialog();
        return dialog;
    }
    // Read afresh from the screen's children, so a closed dialog is gone from the list and one
    // that merely looks closed is not.
    std::vector<DialogLayer*> dialogs() const {
        std::vector<DialogLayer*> out;
        for (engine::Node* child : screen->children())
            if (auto* dialog = dynamic_cast<DialogLayer*>(child)) out.push_back(dialog);
        return out;
    }
    // Compares the whole logged text, so other effects are not counted. The count runs from the
    // last clearCalls().
    static long clicks() {
        const auto& calls = engine::AudioEngine::instance().calls();
        return std::count(calls.begin(), calls.end(), "playEffect soundfx/01Btn.ogg");
    }
    // True for exactly one "end": with no call, a second one or a different one it is false.
    static bool quit() { return MobClickCpp::calls() == std::vector<std::string>{"end"}; }

    testing_support::TempDir package;
    std::unique_ptr<AppDelegate> app;
    ScreenUnder* screen = nullptr;
};

TEST_F(QuitDialog, NothingUnderItReactsToTouchesOffItsButtons) {
    open();
    struct Point {
        float x, y;
    };
    // In turn: the gap between the buttons, the dialog's upper part, one unit inside its corner,
    // and two points of the screen outside it. The dialog has to block the whole window, not just
    // its own area.
    for (Point p : {Point{kBetweenButtonsX, kButtonY}, Point{640, 450}, Point{321, 181}, Point{100, 100},
                    Point{1270, 710}}) {
        SCOPED_TRACE(testing::Message() << "at " << p.x << ", " << p.y);
        tap(p.x, p.y);
        // The tap covers a touch that ends normally; this one is dragged a little and then
        // cancelled.
        touchDown(p.x, p.y);
        touchMove(p.x + 5, p.y + 5);
        touchCancel(p.x + 5, p.y + 5);
    }
    EXPECT_EQ(screen->touchesBegan, 0);
    EXPECT_EQ(screen->menuActivations, 0);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(MobClickCpp::calls().empty());
}

TEST_F(QuitDialog, ATouchThatBeginsOffTheButtonsDoesNotPressTheOneItEndsOn) {
    open();
    for (float x : {kCancelX, kOkX}) {
        // The finger goes down in the gap, slides onto a button and lifts there. Where the touch
        // began decides, so neither Cancel nor OK may act.
        touchDown(kBetweenButtonsX, kButtonY);
        touchMove(x, kButtonY);
        touchUp(x, kButtonY);
    }
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(MobClickCpp::calls().empty());

    tap(kCancelX, kButtonY);
    EXPECT_TRUE(dialogs().empty()) << "the next touch on a button still presses it";
}

// The two buttons differ in their place and in what they do, so one test body serves both.
struct ButtonCase {
    const char* name;
    float x;
    bool quits;  // OK quits the game; Cancel closes the dialog
};

// Found by GoogleTest through the argument's type, it prints the name in place of the raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitDialogButton : public QuitDialog, public testing::WithParamInterface<ButtonCase> {};

// A focus loss or a system gesture cancels the touch: the button held down must not act, or it
// would quit the game (and, on later dialogs, spend the player's currency).
TEST_P(QuitDialogButton, ACancelledPressLetsGoWithoutActingAndALaterTapActs) {
    const ButtonCase& c = GetParam();
    DialogLayer* dialog = open();
    // The menu is looked up among the dialog's children because the test reads its selected item.
    engine::Menu* menu = nullptr;
    for (engine::Node* child : dialog->children())
        if (auto* found = dynamic_cast<engine::Menu*>(child)) menu = found;
    ASSERT_NE(menu, nullptr);

    touchDown(c.x, kButtonY);
    // Kept in a variable because the menu forgets its selection on the cancel, and the item's own
    // state is checked after that.
    engine::MenuItem* pressed = menu->selectedItem();
    ASSERT_NE(pressed, nullptr) << "the finger is on the button";
    EXPECT_TRUE(pressed->isSelected());
    touchCancel(c.x, kButtonY);
    EXPECT_FALSE(pressed->isSelected());
    EXPECT_EQ(menu->selectedItem(), nullptr);
    EXPECT_EQ(clicks(), 0);
    EXPECT_TRUE(MobClickCpp::calls().empty());
    // Still the same single dialog: the cancelled press on Cancel has not closed it.
    EXPECT_EQ(dialogs(), std::vector<DialogLayer*>{dialog});

    tap(c.x, kButtonY);
    EXPECT_EQ(clicks(), 1);
    // OK logs the end and leaves the dialog in place at this point; Cancel logs nothing and
    // removes it. Hence the opposite signs in these two checks.
    EXPECT_EQ(quit(), c.quits);
    EXPECT_EQ(dialogs().empty(), !c.quits);
}

INSTANTIATE_TEST_SUITE_P(Buttons, QuitDialogButton,
                         testing::Values(ButtonCase{"Ok", kOkX, true}, ButtonCase{"Cancel", kCancelX, false}),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST_F(QuitDialog, NeitherButtonClicksWithEffectsOff) {
    app->effectsOn = false;
    open();
    // Cancel is tried first because OK shuts the game down. Cancel closes its dialog, so a second
    // one is opened for OK.
    tap(kCancelX, kButtonY);
    ASSERT_TRUE(dialogs().empty());
    open();
    tap(kOkX, kButtonY);
    ASSERT_TRUE(quit());
    EXPECT_EQ(clicks(), 0);
}

TEST_F(QuitDialog, OkShutsTheGameDownAndTheDirectorEndsOnTheNextFrame) {
    engine::SpriteFrameCache& frames = engine::SpriteFrameCache::instance();
    // Gives both caches something to lose: the frame in one and the picture it is cut from in the
    // other.
    frames.addSpriteFrame(
        engine::SpriteFrame::create(engine::TextureCache::instance().addImage("Coin/ShopA.png"),
                                    engine::Rect(0, 0, 10, 10)),
        "frame.png");
    // Three of the five handles are set here, and after the shutdown all five must be null, or one
    // would still point at the emptied cache.
    Barrierframecache = Jbframecache = MainSceneframecache = &frames;
    engine::AudioEngine::instance().playBackgroundMusic("music/menu.ogg", true);
    open();
    stepFrames(1);
    // Drops the record of the music starting, so the list compared later holds just what the tap
    // caused, in order: click, music stopped, end.
    engine::AudioEngine::instance().clearCalls();

    tap(kOkX, kButtonY);

    EXPECT_EQ(
        engine::AudioEngine::instance().calls(),
        (std::vector<std::string>{"playEffect soundfx/01Btn.ogg", "stopBackgroundMusic release", "end"}));
    EXPECT_TRUE(quit());
    EXPECT_EQ(frames.frameCount(), 0u);
    EXPECT_EQ(engine::TextureCache::instance().textureCount(), 0u) << "the frame's sheet is purged too";
    for (engine::SpriteFrameCache* handle :
         {Barrierframecache, Fishframecache, Jbframecache, Djframecache, MainSceneframecache})
        EXPECT_EQ(handle, nullptr);
    engine::Director& director = engine::Director::instance();
    // The tap asks for the end but does not carry it out: the director is still running here, and
    // the next frame ends it and drops the scene.
    EXPECT_FALSE(director.hasEnded());
    stepFrames(1);
    EXPECT_TRUE(director.hasEnded());
    EXPECT_EQ(director.runningScene(), nullptr);
}

TEST_F(QuitDialog, CancelRemovesTheDialogAndTheScreenTakesTouchesAgain) {
    open();
    tap(kCancelX, kButtonY);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(MobClickCpp::calls().empty());
    stepFrames(1);
    // The same point was blocked while the dialog was open; now the tap gets through to the
    // screen's own menu.
    tap(kBetweenButtonsX, kButtonY);
    EXPECT_EQ(screen->menuActivations, 1);
}

TEST_F(QuitDialog, ASecondDialogOverTheFirstTakesEveryTouchUntilItCloses) {
    DialogLayer* first = open();
    open();
    // Both dialogs lie in the same place, so this point is on the Cancel button of each. A touch
    // passed on to the lower one would close both with one tap.
    tap(kCancelX, kButtonY);
    ASSERT_EQ(dialogs(), std::vector<DialogLayer*>{first}) << "the top one closed, the first saw nothing";
    tap(kCancelX, kButtonY);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(screen->touchesBegan, 0);
    EXPECT_EQ(screen->menuActivations, 0);
}

TEST_F(QuitDialog, ASecondFingerDoesNotCutTheFirstOffTheButtonItPressed) {
    open();
    // The last argument tells the fingers apart. Finger 0 holds Cancel down while 1 taps OK and 2
    // touches the gap.
    touchDown(kCancelX, kButtonY, 0);
    tap(kOkX, kButtonY, 1);  // refused by the busy menu, swallowed by the dialog
    touchDown(kBetweenButtonsX, kButtonY, 2);
    touchUp(kBetweenButtonsX, kButtonY, 2);
    EXPECT_EQ(dialogs().size(), 1u);
    EXPECT_TRUE(MobClickCpp::calls().empty());
    // The menu still follows finger 0, so lifting it closes the dialog as if the others had not
    // been there.
    touchUp(kCancelX, kButtonY, 0);
    EXPECT_TRUE(dialogs().empty());
    EXPECT_EQ(screen->touchesBegan, 0);
}

TEST_F(QuitDialog, CannotBeCreatedWithoutTheApplicationObject) {
    // TearDown resets the pointer again, which does nothing on an empty one.
    app.reset();
    EXPECT_EQ(DialogLayer::create(), nullptr);
}

}  // namespace
