// The upgrade screen's actions: unlocking, selecting and upgrading submarines and attributes, the
// balance and the not-enough-balance dialog, and what each action leaves in both files at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <thread>

#include "engine/platform/AudioEngine.h"
#include "run/AudioRecord.h"
#include "shell/JavaBridge.h"
#include "upgrades/UpLevelFixture.h"
#include "upgrades/UpLevelWidgets.h"
#include "upgrades/UpgradeTables.h"

namespace {

using upgrades_testing::UpLevelTest;

struct Ship {
    int index;
    int unlockPrice;
};
constexpr Ship kShips[] = {{1, 5000}, {2, 15000}, {3, 30000}, {4, 50000}, {5, 100000}};

long played(const char* sound) {
    const auto& calls = engine::AudioEngine::instance().calls();
    return std::count(calls.begin(), calls.end(), std::string("playEffect ") + sound);
}

// Unlocking at exactly the price leaves nothing; one coin less opens the dialog and changes nothing.
TEST_F(UpLevelTest, EachSubmarineUnlocksForItsPriceAndIsRefusedForOneCoinLess) {
    for (const Ship& s : kShips) {
        SCOPED_TRACE(s.index);
        for (bool enough : {false, true}) {
            storeKeys({{"ALLTotalCoin", enough ? s.unlockPrice : s.unlockPrice - 1}});
            open();
            ASSERT_TRUE(unlockButton(s.index) && unlockButton(s.index)->isVisible());
            EXPECT_FALSE(card(s.index)->isEnabled());
            const long clicks = played("soundfx/01Btn.ogg");
            unlockButton(s.index)->activate();

            EXPECT_EQ(balanceDialogOpen(), !enough);
            EXPECT_EQ(unlockButton(s.index)->isVisible(), !enough);
            EXPECT_EQ(played("soundfx/01Btn.ogg") - clicks, enough ? 0 : 1);
            EXPECT_EQ(savedKey(false, "ALLTotalCoin"), enough ? 0 : s.unlockPrice - 1);
            EXPECT_EQ(savedKey(true, "ALLTotalCoin"), enough ? 0 : s.unlockPrice - 1);
            EXPECT_EQ(screen->coinBalance, enough ? 0 : s.unlockPrice - 1);
            for (bool permanent : {false, true})
                EXPECT_EQ(stored(permanent, s.index, "isUsed"), enough ? "true" : "false");
            // Earned at once, not when the screen is left.
            expectEarnedInBoth(s.index, enough);
            expectEarnedInBoth(6, enough);
            EXPECT_EQ(screen->shipEffectTexts[static_cast<std::size_t>(s.index)],
                      enough ? templateEffect(s.index, 0) : "解锁价格：" + getJSQT(s.index));
            if (enough) {
                EXPECT_TRUE(card(s.index)->isEnabled());
                EXPECT_EQ(stored(true, 7, "isUsed"), "true") << "the skill charge is available";
                EXPECT_EQ(priceShown(s.index), getCoinLevel(s.index, 1));
                EXPECT_EQ(upgradeButton(s.index)->isVisible(), s.index != 5);
                EXPECT_TRUE(upgradeButton(7)->isVisible());
                EXPECT_EQ(priceShown(7), "5,000");
                EXPECT_FALSE(unlockButton(7)->isVisible());
            }
            engine::Director::instance().reset();
            SetUp();  // the templates again
        }
    }
}

TEST_F(UpLevelTest, SelectingASubmarineDeselectsEveryUnlockedOneAndLeavesLockedOnesAlone) {
    for (int ship : {1, 2, 3}) setRow(ship, "isUsed", "true");
    setRow(3, "isFist", "1");
    setRow(5, "isSelected", "true");  // a locked one marked selected stays as it is
    open();
    card(3)->activate();

    for (int ship = 0; ship <= 5; ++ship)
        for (bool permanent : {false, true}) {
            const char* expected = ship == 3 || ship == 5 ? "true" : "false";
            EXPECT_EQ(stored(permanent, ship, "isSelected"), expected) << ship;
        }
    EXPECT_EQ(stored(true, 3, "isFist"), "0") << "never shown as new again";
    EXPECT_EQ(dynamic_cast<gameHero*>(screen->childByTag(300))->shownIndex(), 3);
    EXPECT_TRUE(messages().empty());

    card(3)->activate();  // the selected one again: a notice, nothing written
    EXPECT_EQ(messages(), std::vector<std::string>{"该潜艇已经出战"});
}

// Every level of each upgradable row: what it charges, what it shows and what it saves.
TEST_F(UpLevelTest, EachRowUpgradesLevelByLevelToFiveAndNoFurther) {
    constexpr int kRows[] = {1, 2, 3, 4, 7, 8, 9};
    for (int row : kRows) {
        SCOPED_TRACE(row);
        for (int ship = 1; ship <= 4; ++ship) setRow(ship, "isUsed", "true");
        const int start = 1000000;
        storeKeys({{"ALLTotalCoin", start}});
        open();
        auto effectLine = [&] { return dynamic_cast<engine::Label*>(list()->childByTag(4 * row + 2)); };
        ASSERT_NE(effectLine(), nullptr);
        int spent = 0;
        for (int n = 1; n <= 5; ++n) {
            ASSERT_TRUE(upgradeButton(row)->isVisible()) << n;
            upgradeButton(row)->activate();
            spent += std::stoi([&] {
                std::string s = getCoinLevel(row, n);
                std::erase(s, ',');
                return s;
            }());
            EXPECT_EQ(savedKey(false, "ALLTotalCoin"), start - spent) << n;
            EXPECT_EQ(savedKey(true, "ALLTotalCoin"), start - spent) << n;
            for (bool permanent : {false, true}) EXPECT_EQ(stored(permanent, row, "sefLevel"), itostring(n));
            EXPECT_EQ(priceShown(row), n == 5 ? "" : getCoinLevel(row, n + 1));
            auto* pips = dynamic_cast<Level*>(row <= 5 ? screen->shipPipRows->objectAt(row - 1)
                                                       : screen->attributePipRows->objectAt(row - 7));
            for (int i = 0; i < 5; ++i) EXPECT_EQ(pips->isLit(i), i < n);
            const int upgraded = row <= 5 ? row + 6 : row + 4, topLevel = row <= 5 ? row + 13 : row + 11;
            expectEarnedInBoth(upgraded, true);
            expectEarnedInBoth(topLevel, n == 5);
            testing_support::stepFrames(1);  // the effect line follows on the next frame
            EXPECT_EQ(effectLine()->string(), templateEffect(row, n));
        }
        EXPECT_FALSE(upgradeButton(row)->isVisible());
        upgradeButton(row)->activate();  // pressed anyway: nothing more
        EXPECT_EQ(stored(false, row, "sefLevel"), "5");
        EXPECT_EQ(savedKey(false, "ALLTotalCoin"), start - spent);
        engine::Director::instance().reset();
        SetUp();
    }
}

TEST_F(UpLevelTest, TooFewCoinsForAnUpgradePlaysItsSoundOpensTheDialogAndWritesNothing) {
    setRow(1, "isUsed", "true");
    storeKeys({{"ALLTotalCoin", 999}});
    open();
    for (int row : {1, 8}) {
        const long sounds = played("soundfx/02js.ogg");
        upgradeButton(row)->activate();
        EXPECT_EQ(played("soundfx/02js.ogg") - sounds, 1);
        EXPECT_TRUE(balanceDialogOpen());
        EXPECT_EQ(stored(true, row, "sefLevel"), "0");
    }
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 999);
    for (int id = 1; id <= 20; ++id) EXPECT_FALSE(earned(true, id)) << id;
}

// Whatever the documents hold, an upgrade keeps the balance within 0 and INT_MAX: the whole
// balance leaves 0, and a stored price below 0 leaves a balance at or near the top at the top.
TEST_F(UpLevelTest, AnUpgradeKeepsTheBalanceWithinZeroAndTheTop) {
    const struct {
        const char* what;
        int balance, price, left;
    } cases[] = {{"the whole balance", 7000, 7000, 0},
                 {"a price below 0 at the top", INT_MAX, -100, INT_MAX},
                 {"a price below 0 short of the top", INT_MAX - 50, -100, INT_MAX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setRow(1, "isUsed", "true");
        editFiles([&](savestore::Document& save, savestore::Document&) {
            savestore::Element* ship =
                savestore::child(save.RootElement(), upgrades_testing::elementOfRow(1).c_str());
            for (savestore::Element* level = savestore::child(ship, "level"); level;
                 level = level->NextSiblingElement("level"))
                if (savestore::attributeNumber(level, "id") == 1)
                    savestore::writeNumber(savestore::child(level, "coin"), c.price);
        });
        storeKeys({{"ALLTotalCoin", c.balance}});
        open();
        upgradeButton(1)->activate();
        EXPECT_EQ(stored(false, 1, "sefLevel"), "1");
        EXPECT_EQ(savedKey(false, "ALLTotalCoin"), c.left);
        EXPECT_EQ(savedKey(true, "ALLTotalCoin"), c.left);
        EXPECT_EQ(screen->coinBalance, c.left);
        engine::Director::instance().reset();
        SetUp();
    }
}

// A level stored at the top of the range is past the last one: an upgrade does nothing.
TEST_F(UpLevelTest, ALevelAtTheTopOfTheRangeIsNotUpgraded) {
    setRow(1, "isUsed", "true");
    setRow(1, "sefLevel", itostring(INT_MAX));
    storeKeys({{"ALLTotalCoin", 1000000}});
    open();
    upgradeButton(1)->activate();
    EXPECT_EQ(stored(true, 1, "sefLevel"), itostring(INT_MAX));
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 1000000);
}

TEST_F(UpLevelTest, TheSkillChargeIsRefusedUntilASubmarineIsUnlocked) {
    storeKeys({{"ALLTotalCoin", 100000}});
    open();
    ASSERT_TRUE(unlockButton(7) && unlockButton(7)->isVisible());
    unlockButton(7)->activate();
    EXPECT_EQ(messages(), std::vector<std::string>{"解锁任意一艘特殊潜艇后开放"});
    EXPECT_EQ(stored(true, 7, "sefLevel"), "0");
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 100000);
}

// An offer-wall credit saved while the screen is open is kept by the next purchase.
TEST_F(UpLevelTest, ACreditWhileTheScreenIsOpenIsKeptByTheNextPurchase) {
    storeKeys({{"ALLTotalCoin", 4000}, {"AllTotalSMKS", 3}});
    open();
    markSaveDocumentsReady();
    sendInfoxx(1500);
    SendInformation();
    testing_support::stepFrames(1);
    EXPECT_EQ(screen->coinBalance, 5500);
    EXPECT_EQ(screen->smksBalance, 5);
    EXPECT_EQ(dynamic_cast<engine::Label*>(screen->coinLabel)->string(), "5500");

    unlockButton(1)->activate();  // 5000: affordable only with the credit

    EXPECT_FALSE(balanceDialogOpen());
    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), 500);
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 500);
    EXPECT_EQ(savedKey(true, "AllTotalSMKS"), 5);

    // Once the screen is gone a credit reaches only the files.
    const std::size_t observers =
        engine::Director::instance().notificationCenter().observerCount(kRewardCreditedNotification);
    engine::Director::instance().replaceScene(engine::Scene::create());
    testing_support::stepFrames(2);
    EXPECT_EQ(engine::Director::instance().notificationCenter().observerCount(kRewardCreditedNotification),
              observers - 1);
    sendInfoxx(100);
    testing_support::stepFrames(1);
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 600);
}

// A tap the game had not handled yet when it went to the background, and a credit written from the
// host's thread while it was there: back in front the credit is counted once, whether the tap
// opens the screen (its copies are read with the credit in them) or leaves it (saving its copies).
TEST_F(UpLevelTest, ACreditWrittenInTheBackgroundCountsOnceWhateverATapQueuedBeforeItDoes) {
    struct Case {
        const char* name;
        bool opens;  // else the screen is open and the tap leaves it
    } cases[] = {{"a tap that opens the screen", true}, {"a tap that leaves the screen", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        storeKeys({{"ALLTotalCoin", 4000}});
        markSaveDocumentsReady();
        if (!c.opens) open();
        engine::Director::instance().renderQueue().post([this, &c] {
            if (!c.opens) return screen->isfhClicked(nullptr);
            engine::Scene* scene = UpLevel::scene();
            screen = dynamic_cast<UpLevel*>(scene->children().front());
            engine::Director::instance().replaceScene(scene);
        });
        setFramesStopped(true);
        std::thread host([] {
            engine::RenderQueue::GameStateLock gameState =
                engine::Director::instance().renderQueue().gameStateLock();
            sendInfoxx(1500);
        });
        host.join();
        setFramesStopped(false);
        testing_support::stepFrames(2);
        if (c.opens) {
            EXPECT_EQ(screen->coinBalance, 5500);
        }
        EXPECT_EQ(savedKey(false, "ALLTotalCoin"), 5500);
        EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 5500);
        engine::Director::instance().replaceScene(engine::Scene::create());
        testing_support::stepFrames(2);
        resetJavaBridge();
    }
}

// A tap through the scrolling list reaches the card's handler, and the row is kept for the next visit.
// An upgrade bought while the disk refuses writes: the next visit shows it bought, and the files
// get it with the retry once the disk takes writes again.
TEST_F(UpLevelTest, APurchaseTheDiskRefusesIsWhatTheNextVisitShowsAndReachesTheFilesLater) {
    setRow(1, "isUsed", "true");
    storeKeys({{"ALLTotalCoin", 1000000}});
    auto onDisk = [&](bool permanent) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::parseDocument(
            doc, testing_support::readFile(data.file(permanent ? kPermanentFileName : kSaveFileName))));
        return std::pair{
            savestore::readNumber(totals(doc, permanent, "ALLTotalCoin")),
            savestore::attributeText(savestore::child(doc.RootElement(), "FYLevel"), "sefLevel")};
    };
    open();
    savestore::setWriteFault([](const std::string&) { return true; });
    upgradeButton(1)->activate();
    const int balance = screen->coinBalance;
    ASSERT_LT(balance, 1000000);
    for (bool permanent : {false, true}) EXPECT_EQ(onDisk(permanent), std::pair(1000000, std::string("0")));

    engine::Scene* next = UpLevel::scene();  // the next visit
    ASSERT_TRUE(next && !next->children().empty());
    screen = dynamic_cast<UpLevel*>(next->children().front());
    engine::Director::instance().replaceScene(next);
    testing_support::stepFrames(1);
    EXPECT_EQ(screen->coinBalance, balance);
    EXPECT_EQ(priceShown(1), getCoinLevel(1, 2));
    savestore::setWriteFault(nullptr);
    testing_support::stepFrames(61);
    for (bool permanent : {false, true}) EXPECT_EQ(onDisk(permanent), std::pair(balance, std::string("1")));
}

TEST_F(UpLevelTest, ATapOnACardSelectsItAndTheNextVisitOpensTheListAtItsRow) {
    setRow(2, "isUsed", "true");
    open();
    const engine::Rect box = card(2)->boundingBox();
    const engine::Vec2 centre = list()->convertToWorldSpace({box.midX(), box.midY()});
    testing_support::tap(centre.x, centre.y);
    EXPECT_EQ(stored(true, 2, "isSelected"), "true");
    EXPECT_EQ(UpLevel::lastTouchedRow, 2);
}

// The dialog's OK leaves for the coin shop without passing Back: what the visit earned is saved.
TEST_F(UpLevelTest, LeavingThroughTheShopKeepsTheVisitsPurchasesAndAchievements) {
    storeKeys({{"ALLTotalCoin", 6000}});
    open();
    unlockButton(1)->activate();
    upgradeButton(1)->activate();  // 1000: all that is left
    upgradeButton(1)->activate();  // 2000: the dialog
    ASSERT_TRUE(balanceDialogOpen());
    testing_support::tap(320 + 128, 180 + 120);  // its OK
    ASSERT_NE(engine::Director::instance().pendingScene(), nullptr);
    testing_support::stepFrames(1);
    engine::Director::instance().reset();

    for (int id : {1, 6, 7}) expectEarnedInBoth(id, true);
    EXPECT_EQ(stored(true, 1, "sefLevel"), "1");
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 0);
}

}  // namespace
