// What the host reports: folder, version and rewards, held until the documents are installed,
// and handed over from other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/platform/MessageBox.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

using namespace savestore;
using shell_testing::SaveTest;

namespace {

class BridgeTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        testing_support::keepServiceLogs();
        ASSERT_TRUE(installDocument(kSaveFileName));
        ASSERT_TRUE(installDocument(kPermanentFileName));
        ASSERT_TRUE(mergePermanentIntoSave());
    }
    int counter(const std::string& file, const char* list, const char* name) {
        TiXmlDocument doc;
        EXPECT_TRUE(loadDocument(doc, data.file(file)));
        return readNumber(child(child(doc.RootElement(), list), name));
    }
    int coins(const std::string& file) {
        return counter(file, file == kSaveFileName ? "TotalSingle" : "TotalData", "ALLTotalCoin");
    }
    int smks(const std::string& file) {
        return counter(file, file == kSaveFileName ? "TotalSingle" : "TotalData", "AllTotalSMKS");
    }
};

TEST_F(BridgeTest, RewardsBeforeTheDocumentsAreReadyAreHeldThenApplied) {
    sendInfoxx(30);
    SendInformation();
    EXPECT_EQ(coins(kSaveFileName), 0);
    EXPECT_FALSE(IsintegralComing);
    markSaveDocumentsReady();
    EXPECT_EQ(coins(kSaveFileName), 30);
    EXPECT_EQ(coins(kPermanentFileName), 30);
    EXPECT_EQ(smks(kSaveFileName), 2);
    EXPECT_EQ(smks(kPermanentFileName), 2);
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 30);
}

TEST_F(BridgeTest, TwoCreditsBeforeTheShopLooksKeepTheFirstAmountOnShow) {
    markSaveDocumentsReady();
    sendInfoxx(10);
    sendInfoxx(25);
    EXPECT_EQ(coins(kSaveFileName), 35);
    EXPECT_EQ(coins(kPermanentFileName), 35);
    EXPECT_EQ(ISintegralCoin, 10);
    EXPECT_TRUE(IsintegralComing);
}

TEST_F(BridgeTest, SmksRewardShowsItsBoxAndLeavesTheCreditAmount) {
    markSaveDocumentsReady();
    SendInformation();
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 0);
    auto boxes = engine::shownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().title, "再来");
    EXPECT_EQ(boxes.back().message, "");
}

TEST_F(BridgeTest, UndecodableBalanceCountsFromZeroAndTheSaveFileCopyWins) {
    markSaveDocumentsReady();
    TiXmlDocument save;
    ASSERT_TRUE(loadDocument(save, data.file(kSaveFileName)));
    setText(child(child(save.RootElement(), "TotalSingle"), "ALLTotalCoin"), "!!");
    ASSERT_TRUE(saveDocument(save));
    TiXmlDocument permanent;
    ASSERT_TRUE(loadDocument(permanent, data.file(kPermanentFileName)));
    writeNumber(child(child(permanent.RootElement(), "TotalData"), "ALLTotalCoin"), 999);
    ASSERT_TRUE(saveDocument(permanent));
    sendInfoxx(5);
    EXPECT_EQ(coins(kSaveFileName), 5);
    EXPECT_EQ(coins(kPermanentFileName), 5);
}

TEST_F(BridgeTest, CreditPostsTheAmountsSoScreensHoldingCopiesCanAddThem) {
    markSaveDocumentsReady();
    int seenCoins = -1, seenSmks = -1;
    int owner;
    engine::Director::instance().notificationCenter().addObserver(&owner, kRewardCreditedNotification,
                                                                  [&](engine::Ref* object) {
                                                                      auto* credit = static_cast<RewardCredit*>(object);
                                                                      seenCoins = credit->coins;
                                                                      seenSmks = credit->smks;
                                                                  });
    sendInfoxx(12);
    EXPECT_EQ(seenCoins, 12);
    EXPECT_EQ(seenSmks, 0);
    SendInformation();
    EXPECT_EQ(seenCoins, 0);
    EXPECT_EQ(seenSmks, 2);
}

TEST_F(BridgeTest, ARewardThatCannotBeWrittenIsNotAnnounced) {
    markSaveDocumentsReady();
    std::remove(data.file(kPermanentFileName).c_str());
    sendInfoxx(7);
    EXPECT_FALSE(IsintegralComing);
    EXPECT_EQ(coins(kSaveFileName), 0);
}

TEST_F(BridgeTest, VersionAndFolderReports) {
    EXPECT_EQ(VersionCode, 1);
    SendVersion(7, "");
    EXPECT_EQ(VersionCode, 7);
    EXPECT_EQ(versionName, "");
    SendVersion(8, "2.1");
    EXPECT_EQ(versionName, "2.1");
    GetRource("/first");
    GetRource(data.path());
    EXPECT_EQ(getXMLfilePath("x.xml"), data.path() + "/x.xml");
}

// Rewards from a host thread while the render thread loads and saves the same documents every
// frame: nothing is lost and no file is ever unreadable.
TEST_F(BridgeTest, RewardsFromAnotherThreadRaceNothingAway) {
    markSaveDocumentsReady();
    engine::Director& director = engine::Director::instance();
    constexpr int kRewards = 200;
    std::atomic<bool> done{false};
    std::thread host([&] {
        for (int i = 0; i < kRewards; ++i) {
            director.renderQueue().runOnRenderThread([] { sendInfoxx(3); });
            if (i % 4 == 0) director.renderQueue().runOnRenderThread([] { SendInformation(); });
            std::this_thread::yield();
        }
        done = true;
    });
    int frames = 0;
    while (!done || director.renderQueue().pending() > 0) {
        // A screen's own load, change and save within its frame.
        TiXmlDocument save;
        ASSERT_TRUE(loadDocument(save, data.file(kSaveFileName)));
        TiXmlElement* c0 = child(child(save.RootElement(), "TotalSingle"), "c0");
        writeNumber(c0, readNumber(c0) + 1);
        ASSERT_TRUE(saveDocument(save));
        director.mainLoop(1.0f / 60);
        ++frames;
    }
    host.join();
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(coins(kSaveFileName), kRewards * 3);
    EXPECT_EQ(coins(kPermanentFileName), kRewards * 3);
    EXPECT_EQ(smks(kSaveFileName), kRewards / 4 * 2);
    EXPECT_EQ(smks(kPermanentFileName), kRewards / 4 * 2);
    EXPECT_EQ(counter(kSaveFileName, "TotalSingle", "c0"), frames);
}

}  // namespace
