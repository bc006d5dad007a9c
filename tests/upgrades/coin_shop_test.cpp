// The coin shop: both balances from the save file, the offer-wall button only under the remote
// setting, Back once to the main menu, and the rewards the host credits announced with the banner
// and shown in the balances exactly once, whether they came while the shop showed or before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/MainScene.h"
#include "shell/SaveStore.h"
#include "shell/TaskCompleLevel.h"
#include "support/GameTest.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"
#include "upgrades/CoinShops.h"

namespace {

using testing_support::stepFrames;
using testing_support::tap;

constexpr float W = 1280, H = 720;
// The centres of the 150 x 80 buttons hanging from their top-left corners.
constexpr float kBackX = W / 96 + 75, kBackY = 0.98f * H - 40;
constexpr float kMoreX = 0.875f * W + 75, kMoreY = 0.9806f * H - 40;
constexpr int kStoredCoins = 1234, kStoredSmks = 56;

class CoinShopTest : public testing_support::PackagedGameTest {
protected:
    void SetUp() override {
        PackagedGameTest::SetUp();
        testing_support::keepServiceLogs();
        XMLRources = data.path();
        for (const char* name : {kSaveFileName, kPermanentFileName})
            testing_support::writeFile(
                data.file(name),
                testing_support::readFile(std::string(DOVRAKEL_SOURCE_DIR "/Resources/") + name));
        storeBalances(kStoredCoins, kStoredSmks);
        markSaveDocumentsReady();
        template_.Parse(testing_support::readFile(data.file(kSaveFileName)).c_str());
        app = std::make_unique<AppDelegate>();
        // Some other screen runs until a test opens the shop.
        testing_support::runScene(engine::Scene::create());
    }
    void TearDown() override {
        engine::Director::instance().reset();
        app.reset();
        PackagedGameTest::TearDown();
    }

    void storeBalances(int coins, int smks) {
        savestore::Document save, permanent;
        ASSERT_TRUE(savestore::loadDocument(save, data.file(kSaveFileName)));
        ASSERT_TRUE(savestore::loadDocument(permanent, data.file(kPermanentFileName)));
        for (auto [doc, list] : {std::pair{&save, "TotalSingle"}, std::pair{&permanent, "TotalData"}}) {
            savestore::Element* totals = savestore::child(doc->RootElement(), list);
            savestore::writeNumber(savestore::child(totals, "ALLTotalCoin"), coins);
            savestore::writeNumber(savestore::child(totals, "AllTotalSMKS"), smks);
        }
        ASSERT_TRUE(savestore::saveBothDocuments(save, permanent));
    }
    int stored(const char* name) {
        savestore::Document save;
        EXPECT_TRUE(savestore::loadDocument(save, data.file(kSaveFileName)));
        return savestore::readNumber(
            savestore::child(savestore::child(save.RootElement(), "TotalSingle"), name));
    }
    std::string caption(const char* group, const char* name) {
        return savestore::text(savestore::child(savestore::child(template_.RootElement(), group), name));
    }

    // Replaces the running scene with a new shop and steps the frame that shows it.
    CoinShops* open() {
        engine::Scene* scene = CoinShops::scene();
        engine::Director::instance().replaceScene(scene);
        stepFrames(1);
        EXPECT_FALSE(scene->children().empty());
        return dynamic_cast<CoinShops*>(scene->children().front());
    }

    // The label whose top-left corner is at the height given, right of the icons: a balance.
    static std::string balanceAt(engine::Node* shop, float y) {
        for (engine::Node* child : shop->children())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (std::abs(label->position().y - y) < 0.5f && label->position().x > 0.15f * W + 1)
                    return label->string();
        return "<none>";
    }
    static std::string coinsShown(engine::Node* shop) { return balanceAt(shop, 0.987f * H); }
    static std::string smksShown(engine::Node* shop) { return balanceAt(shop, 0.93f * H); }
    static bool hasLabel(engine::Node* shop, const std::string& text) {
        for (engine::Node* child : shop->children())
            if (auto* label = dynamic_cast<engine::Label*>(child))
                if (label->string() == text) return true;
        return false;
    }
    // The texts of the banners on the shop, oldest first.
    static std::vector<std::string> banners(engine::Node* shop) {
        std::vector<std::string> texts;
        for (engine::Node* child : shop->children())
            if (dynamic_cast<TaskCompleLevel*>(child)) {
                EXPECT_EQ(child->zOrder(), 3);
                for (engine::Node* part : child->children())
                    if (auto* label = dynamic_cast<engine::Label*>(part)) texts.push_back(label->string());
            }
        return texts;
    }
    static long clicks() {
        const auto& calls = engine::AudioEngine::instance().calls();
        return std::count(calls.begin(), calls.end(), "playEffect soundfx/01Btn.ogg");
    }
    static bool mainMenuPending() {
        engine::Scene* next = engine::Director::instance().pendingScene();
        return next && !next->children().empty() && dynamic_cast<MainScene*>(next->children().front());
    }

    testing_support::TempDir data;
    savestore::Document template_;
    std::unique_ptr<AppDelegate> app;
};

TEST_F(CoinShopTest, ShowsBothBalancesAndTheCaptions) {
    CoinShops* shop = open();
    EXPECT_EQ(coinsShown(shop), "1234");
    EXPECT_EQ(smksShown(shop), "56");
    for (const char* name : {"BTITLE", "BACK"})
        EXPECT_TRUE(hasLabel(shop, caption("COINSHOP", name))) << name;
    EXPECT_TRUE(banners(shop).empty());
}

// Only exactly "1" shows the offer-wall button, and the setting is read when the shop is built.
TEST_F(CoinShopTest, TheOfferWallButtonFollowsTheRemoteSetting) {
    struct Case {
        const char* setting;
        bool offerWall;
    } cases[] = {{"1", true}, {"", false}, {"0", false}, {"11", false}, {" 1", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("setting '") + c.setting + "'");
        IsYoumi = c.setting;
        CoinShops* shop = open();
        IsYoumi = c.offerWall ? "" : "1";  // a later answer changes nothing on this shop
        engine::Menu* menu = nullptr;
        for (engine::Node* child : shop->children())
            if (auto* m = dynamic_cast<engine::Menu*>(child)) menu = m;
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->children().size(), c.offerWall ? 2u : 1u);
        EXPECT_EQ(hasLabel(shop, caption("COINSHOP", "MOREJIFEN")), c.offerWall);

        // Pressed twice: a click each time when it is there (the host is asked each time), and
        // the shop stays.
        engine::AudioEngine::instance().clearCalls();
        tap(kMoreX, kMoreY);
        tap(kMoreX, kMoreY);
        EXPECT_EQ(clicks(), c.offerWall ? 2 : 0);
        EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
    }
}

TEST_F(CoinShopTest, BackLeavesForTheMainMenuOnceAndWritesNothing) {
    for (bool buttonFirst : {true, false}) {
        SCOPED_TRACE(buttonFirst ? "button first" : "back key first");
        open();
        engine::AudioEngine::instance().clearCalls();
        const std::string before = testing_support::readFile(data.file(kSaveFileName));
        if (buttonFirst)
            tap(kBackX, kBackY);
        else
            testing_support::backKey();
        ASSERT_TRUE(mainMenuPending());
        engine::Scene* leavingFor = engine::Director::instance().pendingScene();
        tap(kBackX, kBackY);
        testing_support::backKey();
        EXPECT_EQ(engine::Director::instance().pendingScene(), leavingFor) << "no second replacement";
        EXPECT_EQ(clicks(), 1);
        stepFrames(2);
        EXPECT_EQ(engine::Director::instance().runningScene(), leavingFor);
        EXPECT_EQ(testing_support::readFile(data.file(kSaveFileName)), before);
    }
}

TEST_F(CoinShopTest, LeavesAndPressesWithoutAClickWhenEffectsAreOff) {
    app->effectsOn = false;
    IsYoumi = "1";
    open();
    tap(kMoreX, kMoreY);
    testing_support::backKey();
    EXPECT_TRUE(mainMenuPending());
    EXPECT_EQ(clicks(), 0);
}

TEST_F(CoinShopTest, CannotBeBuiltWithoutTheApplicationObject) {
    app.reset();
    EXPECT_EQ(CoinShops::create(), nullptr);
    engine::Scene* scene = CoinShops::scene();
    ASSERT_NE(scene, nullptr);
    EXPECT_TRUE(scene->children().empty());
}

// The shell's notice of a credit written into the documents keeps the shown balances current by
// itself; only the reward flag brings a banner.
TEST_F(CoinShopTest, TheRewardNoticeKeepsBothBalancesCurrent) {
    CoinShops* shop = open();
    auto* credit = new RewardCredit(7, 2);
    engine::Director::instance().notificationCenter().post(kRewardCreditedNotification, credit);
    credit->release();
    EXPECT_EQ(coinsShown(shop), itostring(kStoredCoins + 7));
    EXPECT_EQ(smksShown(shop), itostring(kStoredSmks + 2));
    stepFrames(1);
    EXPECT_TRUE(banners(shop).empty());
}

// A reward handed over by the host is written at the start of the next frame; the shop's poll
// announces it on that frame, whether the shop was open then or is opened afterwards.
TEST_F(CoinShopTest, CreditsAreAnnouncedOnceAndCountedOnce) {
    enum Reward { Coins10, Coins25, Smks };
    struct Case {
        const char* name;
        std::vector<std::vector<Reward>> framesBeforeTheShop;  // rewards per frame, no shop showing
        std::vector<Reward> whileOpen;                         // in one frame of an open shop
        std::vector<std::string> expectedBanners;              // %c: the coin caption, %s: the SMKS one
        int coins, smks;                                       // shown and stored afterwards
    } cases[] = {
        {"one credit while the shop shows", {}, {Coins10}, {"%c10"}, kStoredCoins + 10, kStoredSmks},
        {"two in a row while it shows", {}, {Coins10, Coins25}, {"%c35"}, kStoredCoins + 35, kStoredSmks},
        {"a credit before the shop was built", {{Coins25}}, {}, {"%c25"}, kStoredCoins + 25, kStoredSmks},
        {"two credits on two frames before it",
         {{Coins10}, {Coins25}},
         {},
         {"%c35"},
         kStoredCoins + 35,
         kStoredSmks},
        {"the two-SMKS reward", {}, {Smks}, {"%s"}, kStoredCoins, kStoredSmks + 2},
        {"two of them before the shop", {{Smks}, {Smks}}, {}, {"%s x2"}, kStoredCoins, kStoredSmks + 4},
        {"coins and SMKS in one frame",
         {},
         {Coins10, Smks},
         {"%c10  %s"},
         kStoredCoins + 10,
         kStoredSmks + 2},
        {"one before the shop, one while it shows",
         {{Coins25}},
         {Smks},
         {"%c25", "%s"},
         kStoredCoins + 25,
         kStoredSmks + 2},
    };
    const std::string coinCaption = caption("TASKCOMPLE", "ACOUNT");
    const std::string smksCaption = caption("ONCEAGINSCENE", "MORE");
    ASSERT_FALSE(coinCaption.empty());
    ASSERT_FALSE(smksCaption.empty());
    auto expand = [&](std::string text) {
        for (auto [mark, with] : {std::pair{"%c", &coinCaption}, std::pair{"%s", &smksCaption}})
            if (std::size_t at = text.find(mark); at != std::string::npos) text.replace(at, 2, *with);
        return text;
    };
    auto send = [](const std::vector<Reward>& rewards) {
        for (Reward r : rewards) {
            if (r == Smks)
                SendInformation();
            else
                sendInfoxx(r == Coins10 ? 10 : 25);
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeBalances(kStoredCoins, kStoredSmks);
        testing_support::runScene(engine::Scene::create());
        for (const auto& frame : c.framesBeforeTheShop) {
            send(frame);
            stepFrames(1);
        }
        CoinShops* shop = open();
        send(c.whileOpen);
        stepFrames(1);
        std::vector<std::string> expected;
        for (const std::string& text : c.expectedBanners) expected.push_back(expand(text));
        EXPECT_EQ(banners(shop), expected);
        EXPECT_EQ(coinsShown(shop), itostring(c.coins));
        EXPECT_EQ(smksShown(shop), itostring(c.smks));
        EXPECT_EQ(stored("ALLTotalCoin"), c.coins);
        EXPECT_EQ(stored("AllTotalSMKS"), c.smks);

        // Nothing more on later frames, and the banner takes itself away.
        stepFrames(70);
        EXPECT_TRUE(banners(shop).empty());
        EXPECT_EQ(coinsShown(shop), itostring(c.coins));
        EXPECT_FALSE(IsintegralComing);
    }
}

// A credit the disk refuses shows in the balances at once, since the process goes on with it, but
// its banner waits until a retry has written it; the balances then count it once.
TEST_F(CoinShopTest, ACreditTheDiskRefusesIsAnnouncedOnlyOnceItIsWritten) {
    CoinShops* shop = open();
    savestore::setWriteFault([](const std::string&) { return true; });
    sendInfoxx(10);
    stepFrames(2);
    EXPECT_EQ(coinsShown(shop), itostring(kStoredCoins + 10));
    EXPECT_TRUE(banners(shop).empty());
    EXPECT_EQ(stored("ALLTotalCoin"), kStoredCoins + 10) << "what the process goes on with";
    savestore::Document onDisk;
    ASSERT_TRUE(savestore::parseDocument(onDisk, testing_support::readFile(data.file(kSaveFileName))));
    EXPECT_EQ(savestore::readNumber(
                  savestore::child(savestore::child(onDisk.RootElement(), "TotalSingle"), "ALLTotalCoin")),
              kStoredCoins);

    savestore::setWriteFault(nullptr);
    for (int frame = 0; frame < 2 * 60 && banners(shop).empty(); ++frame) stepFrames(1);
    EXPECT_EQ(banners(shop), std::vector<std::string>{caption("TASKCOMPLE", "ACOUNT") + "10"});
    EXPECT_EQ(coinsShown(shop), itostring(kStoredCoins + 10));
    ASSERT_TRUE(savestore::parseDocument(onDisk, testing_support::readFile(data.file(kSaveFileName))));
    EXPECT_EQ(savestore::readNumber(
                  savestore::child(savestore::child(onDisk.RootElement(), "TotalSingle"), "ALLTotalCoin")),
              kStoredCoins + 10);
}

// Kept as build/<dir>/coin_shop.png for a person to look at: the shop with its offer-wall button
// and a credit's banner slid into view.
TEST_F(CoinShopTest, Screenshot) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    IsYoumi = "1";
    open();
    sendInfoxx(300);
    stepFrames(31);
    const auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../coin_shop.png");
    ASSERT_TRUE(shot.has_value());
    ASSERT_EQ(shot->width, 1280);
    // Rows from the top: the background below everything, the top bar at the very top, the coin
    // icon at the left of the bar and the banner's picture in the middle of the screen's top.
    EXPECT_EQ(shot->rgb(640, 500), (std::vector<int>{0x0e, 0x33, 0x52}));
    EXPECT_EQ(shot->rgb(1000, 95), (std::vector<int>{0x1d, 0x5a, 0x80}));
    EXPECT_EQ(shot->rgb(static_cast<int>(0.15f * W) + 6, 9 + 30), (std::vector<int>{0xff, 0xd7, 0x00}));
    EXPECT_EQ(shot->rgb(static_cast<int>(0.266f * W) + 20, 115), (std::vector<int>{0xf0, 0xc0, 0x40}));
}

}  // namespace
