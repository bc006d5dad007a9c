// The main menu: per-run counters reset, best values, captions by language, the start area, the
// buttons and toggles, the rolling tip, and the one way out that wins.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Clock.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/CCAbout.h"
#include "shell/DialogLayer.h"
#include "shell/MainScene.h"
#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"
#include "tasks/TaskAchieveLayer.h"
#include "upgrades/CoinShops.h"
#include "upgrades/UpLevel.h"

using namespace savestore;
using testing_support::stepFrames;
using testing_support::tap;

namespace {

// Builds the main menu on a 1280 by 720 screen and checks what it shows, writes and opens. Each
// test prepares the save file or the app's flags first, because the menu reads them while show()
// builds it, and then sends touches or keys. Taps are aimed with the same screen fractions and
// picture sizes that place the buttons. A way out is judged by the pending scene, before any
// further frame would make it the running one.
constexpr float W = 1280, H = 720;

class MainMenuTest : public shell_testing::SaveTest {
protected:
    // The documents must be in the package before installDocument() can copy them out. The picture
    // sizes matter too: tap positions in the tests add half of them to a corner, such as 120 and
    // 55 for the 240 by 110 buttons.
    void SetUp() override {
        SaveTest::SetUp();
        testing_support::keepServiceLogs();
        for (const char* name : {kSaveFileName, kPermanentFileName})
            testing_support::writeFile(
                package.file(name),
                testing_support::readFile(std::string(DOVRAKEL_SOURCE_DIR) + "/Resources/" + name));
        for (const char* p : {"MainScene/mainbg.png", "MainScene/coin.png"})
            testing_support::writePng(package.file(p), 48, 48);
        for (const char* p : {"MainScene/BtnA.png", "MainScene/BtnB.png"})
            testing_support::writePng(package.file(p), 240, 110);
        for (const char* p : {"MainScene/OutA.png", "MainScene/OutB.png"})
            testing_support::writePng(package.file(p), 110, 90);
        for (const char* p : {"MainScene/sound-on-A.png", "MainScene/sound-off-A.png",
                              "MainScene/sound-on-B.png", "MainScene/sound-off-B.png"})
            testing_support::writePng(package.file(p), 90, 90);
        for (const char* p : {"Coin/ShopA.png", "Coin/ShopB.png"})
            testing_support::writePng(package.file(p), 200, 90);
        // Half the screen each way, so the centred quit dialog has its lower left corner at (320,
        // 180). Its cancel button is then tapped at 320 + 0.8 * 640 = 832 and 180 + 360 / 3 = 300.
        testing_support::writePng(package.file("backGround/Congrate/bg.png"), 640, 360);
        ASSERT_TRUE(installDocument(kSaveFileName));
        ASSERT_TRUE(installDocument(kPermanentFileName));
        app = std::make_unique<AppDelegate>();
    }
    void TearDown() override {
        // The scene goes before the app, since the menu works with the app's settings and must not
        // outlive it.
        engine::Director::instance().reset();
        app.reset();
        SaveTest::TearDown();
    }
    MainScene* show() {
        engine::Scene* scene = MainScene::scene();
        engine::Director::instance().runWithScene(scene);
        stepFrames(1);
        return static_cast<MainScene*>(scene->children().front());
    }
    // Looks at direct children only, so text inside the menu items or a dialog is not included.
    std::vector<std::string> labels(engine::Node* root) {
        std::vector<std::string> out;
        for (engine::Node* n : root->children())
            if (auto* l = dynamic_cast<engine::Label*>(n)) out.push_back(l->string());
        return out;
    }
    // Checks the scene waiting to be shown, not the running one. The tests call it without
    // stepping after the touch, when the change has been asked for but not carried out.
    template <class T>
    bool pendingIs() {
        engine::Scene* s = engine::Director::instance().pendingScene();
        return s && !s->children().empty() && dynamic_cast<T*>(s->children().front());
    }
    // Counts since the last clearCalls(), so a test clears the log after show() to leave out
    // whatever building the menu played.
    int clicks() {
        auto calls = engine::AudioEngine::instance().calls();
        return static_cast<int>(std::count(calls.begin(), calls.end(), "playEffect soundfx/01Btn.ogg"));
    }
    // Stores the value in the save file's encoded form, as the game would. It must run before
    // show(), which reads the file while building.
    void writeTotal(const char* name, const std::string& plain) {
        savestore::Document doc;
        ASSERT_TRUE(loadDocument(doc, savePath()));
        setText(child(child(doc.RootElement(), "TotalSingle"), name), ruvoSaveData(plain));
        ASSERT_TRUE(saveDocument(doc, savePath()));
    }
    // The fractions give a button's upper left corner, and half its picture leads to the centre.
    // Button 1 has its left edge at 129.28 + 262.4 = 391.68, so its centre is at about (511.7,
    // 111).
    static engine::Vec2 buttonCentre(int k) { return {0.101f * W + k * 0.205f * W + 120, 0.2306f * H - 55}; }
    std::unique_ptr<AppDelegate> app;
};

TEST_F(MainMenuTest, BuildingResetsThePerRunCountersAndSaves) {
    // Two counters get values other than zero first, so the check below cannot pass merely because
    // the installed document already held zeros there.
    writeTotal("Currentcoin", "77");
    writeTotal("CurrentUSEryqtGospace", "5");
    show();
    savestore::Document doc;
    ASSERT_TRUE(loadDocument(doc, savePath()));
    savestore::Element* totals = child(doc.RootElement(), "TotalSingle");
    for (const char* name : {"CurrentFHtimes", "CurrentScore", "Currentcoin", "Currentspace", "CurrentZSW",
                             "CurrentUseSMKSFHnum", "CurrentUSEfyqtKQFHZnum", "CurrentUSEhjqKQTJQtnum",
                             "CurrentUSEclqtGetCoin", "CurrentUSEfhqtGetCoin", "CurrentUSEryqtGospace"})
        EXPECT_EQ(text(child(totals, name)), "MA==") << name;
}

TEST_F(MainMenuTest, ShowsTheBestDistanceWithItsUnitAndItsCoins) {
    writeTotal("HighScore", "1234");
    writeTotal("HighScoreCoin", "56");
    MainScene* menu = show();
    auto shown = labels(menu);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "1234M"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), "56"), shown.end());
}

TEST_F(MainMenuTest, EnglishShowsPlaceholdersForTheTitleAndTheFourCaptionsButTheTipFromTheSave) {
    app->languageFlag = 1;
    auto shown = labels(show());
    // One title and four captions make five. A sixth would mean that the tip had become a
    // placeholder as well.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "xxxx"), 5);
    app->languageFlag = 0;
    // Captions are chosen while the menu is built, so the changed flag needs a new scene to show.
    engine::Director::instance().reset();
    auto chinese = labels(show());
    EXPECT_EQ(std::count(chinese.begin(), chinese.end(), "xxxx"), 0);
}

// The area spans x from 320 to 960 and y from 180 to 540, edges included. A touch down at x 319 or
// y 541 starts nothing even when it is lifted in the centre, while one that begins in the centre
// counts even when lifted at (10, 10).
TEST_F(MainMenuTest, StartAreaEdgesCountAndOnlyATouchThatBeganInsideStartsARun) {
    struct Case {
        engine::Vec2 down, up;
        bool starts;
    } cases[] = {{{W / 4, H / 4}, {W / 4, H / 4}, true},
                 {{3 * W / 4, 3 * H / 4}, {3 * W / 4, 3 * H / 4}, true},
                 {{W / 2, H / 2}, {10, 10}, true},
                 {{W / 4 - 1, H / 2}, {W / 2, H / 2}, false},
                 {{W / 2, 3 * H / 4 + 1}, {W / 2, H / 2}, false}};
    for (const Case& c : cases) {
        engine::Director::instance().reset();
        show();
        testing_support::touchDown(c.down.x, c.down.y);
        testing_support::touchUp(c.up.x, c.up.y);
        EXPECT_EQ(pendingIs<GameMain>(), c.starts) << c.down.x << "," << c.down.y;
    }
}

TEST_F(MainMenuTest, EachButtonClicksOnlyWithEffectsOnAndOpensItsScreenOnce) {
    for (bool effects : {true, false}) {
        for (int k = 0; k < 4; ++k) {
            // Every round needs a fresh menu, as the previous one has already chosen its way out
            // and would ignore further taps.
            engine::Director::instance().reset();
            app->effectsOn = effects;
            show();
            engine::AudioEngine::instance().clearCalls();
            engine::Vec2 p = buttonCentre(k);
            tap(p.x, p.y);
            // Kept to compare after the extra touches: they fall in the same frame, so a later
            // choice would replace this pending scene or add a second click sound.
            engine::Scene* first = engine::Director::instance().pendingScene();
            tap(p.x, p.y);                             // a second tap in the same frame
            testing_support::touchDown(W / 2, H / 2);  // and a start touch
            testing_support::touchUp(W / 2, H / 2);
            EXPECT_EQ(engine::Director::instance().pendingScene(), first) << "the first way out wins";
            EXPECT_EQ(clicks(), effects ? 1 : 0);
            // In the order of the buttons from left to right, so entry k is the screen that button
            // k must open, with effects on or off.
            bool right[] = {pendingIs<UpLevel>(), pendingIs<TaskAchieveLayer>(), pendingIs<CoinShops>(),
                            pendingIs<CCAbout>()};
            EXPECT_TRUE(right[k]) << "button " << k;
        }
    }
}

TEST_F(MainMenuTest, TogglesSwapTheirPictureAndDriveTheAudio) {
    MainScene* menu = show();
    // The menu's items: the four buttons, quit, the effects toggle, the music toggle.
    engine::Node* buttons = nullptr;
    for (engine::Node* c : menu->children())
        if (dynamic_cast<engine::Menu*>(c)) buttons = c;
    ASSERT_NE(buttons, nullptr);
    const auto& items = buttons->children();
    ASSERT_EQ(items.size(), 7u);
    // Gives the texture key of an item's normal picture, or an empty string when there is none, so
    // a missing picture fails the comparison instead of crashing.
    auto picture = [&](std::size_t i) {
        auto* sprite =
            dynamic_cast<engine::Sprite*>(static_cast<engine::MenuItemImage*>(items[i])->normalImage());
        return sprite && sprite->texture() ? sprite->texture()->key() : std::string();
    };
    EXPECT_EQ(picture(6), "MainScene/sound-on-A.png");
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.clearCalls();
    // Both toggles are 90 by 90, hence the 45 from the corner to the centre. They share x at about
    // 1217 and lie at y of about 655 for music and 547 for effects.
    const engine::Vec2 music{0.916f * W + 45, 0.972f * H - 45}, effects{0.916f * W + 45, 0.822f * H - 45};
    tap(music.x, music.y);
    EXPECT_FALSE(app->musicOn);
    EXPECT_EQ(picture(6), "MainScene/sound-off-A.png");
    // The whole call log is compared, so the order counts and an extra call fails too. Switching
    // off makes two calls, switching back on only one.
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{"stopBackgroundMusic", "pauseBackgroundMusic"}));
    audio.clearCalls();
    tap(music.x, music.y);
    EXPECT_TRUE(app->musicOn);
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{"rewindBackgroundMusic"}));
    audio.clearCalls();
    tap(effects.x, effects.y);
    EXPECT_FALSE(app->effectsOn);
    EXPECT_EQ(picture(5), "MainScene/sound-off-B.png");
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{"stopAllEffects", "pauseAllEffects"}));
    audio.clearCalls();
    tap(effects.x, effects.y);
    EXPECT_TRUE(app->effectsOn);
    EXPECT_EQ(audio.calls(), (std::vector<std::string>{"resumeAllEffects"}));
    EXPECT_EQ(picture(5), "MainScene/sound-on-B.png");
    EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr) << "toggles do not leave";
}

TEST_F(MainMenuTest, TheTipIsDrawnFromThePinnedSecondAndRollsAcrossInTenSeconds) {
    engine::pinClock(1700000007);
    // Repeats the menu's own draw: seed with the pinned second, then take the first number modulo
    // 14, giving RUN0 to RUN13. As the first number is used up here, the menu has to seed again to
    // arrive at the same tip.
    srand48(1700000007);
    long n = lrand48() % 14;
    savestore::Document doc;
    ASSERT_TRUE(loadDocument(doc, savePath()));
    std::string expected =
        text(child(child(doc.RootElement(), "ROLLTITLES"), ("RUN" + itostring(n)).c_str()));
    MainScene* menu = show();
    engine::Label* tip = nullptr;
    for (engine::Node* c : menu->children())
        if (auto* l = dynamic_cast<engine::Label*>(c); l && l->string() == expected) tip = l;
    ASSERT_NE(tip, nullptr) << expected;
    // The tip moves 256 units a second, about 4.27 a frame, and show() has stepped one frame.
    EXPECT_NEAR(tip->position().x, W - 256.0f / 60, 0.01) << "one frame after the start at the right edge";
    // Frame 300 in all, so the tip has moved 256 * 5 = 1280 and stands at x 0. A full pass covers
    // twice the width, from 1280 to -1280, and the next 300 frames bring it back to the start.
    stepFrames(299);  // 5 s after the first step
    EXPECT_NEAR(tip->position().x, W - 256 * 5, 1.0);
    stepFrames(300);
    EXPECT_NEAR(tip->position().x, W, 1.0) << "back at the right edge after a pass";
    EXPECT_EQ(tip->string(), expected);
}

TEST_F(MainMenuTest, BackKeyOrQuitButtonOpensOneQuitDialogUntilItIsClosed) {
    MainScene* menu = show();
    // Counts the dialogs added directly to the menu, so a second one stacked over the first would
    // show as 2.
    auto dialogs = [&] {
        int n = 0;
        for (engine::Node* c : menu->children()) n += dynamic_cast<DialogLayer*>(c) ? 1 : 0;
        return n;
    };
    testing_support::backKey();
    testing_support::backKey();
    tap(0.0156f * W + 55, 0.972f * H - 45);  // the quit button under the modal dialog: nothing
    EXPECT_EQ(dialogs(), 1);
    EXPECT_TRUE(menu->isQuitDialogShown());
    // The dialog's right button (cancel) at four fifths of its width, a third of its height.
    tap(W / 4 + 0.8f * W / 2, H / 4 + H / 2 / 3);
    // The count is taken after one more frame, which lets the closing finish before the menu is
    // asked whether it can open a dialog again.
    stepFrames(1);
    EXPECT_EQ(dialogs(), 0);
    EXPECT_FALSE(menu->isQuitDialogShown());
    tap(0.0156f * W + 55, 0.972f * H - 45);
    EXPECT_EQ(dialogs(), 1);
}

}  // namespace
