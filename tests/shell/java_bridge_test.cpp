// What the host reports: folder, version and rewards, held until the documents are installed,
// handed over from other threads, written into both documents or neither, a frame's worth at
// once, and added without overflowing; in the background and at the end of the game before the
// call returns; and a reward the disk refuses kept, retried and announced once it is written.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/MessageBox.h"
#include "shell/AppDelegate.h"
#include "shell/DialogLayer.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

using namespace savestore;
using shell_testing::SaveTest;
using testing_support::stepFrames;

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
    // Rewards handed over during a frame are written at the start of the next one.
    static void applyQueued() { stepFrames(1); }
    // As the file on disk holds it, not what the process goes on with.
    int counter(const std::string& file, const char* list, const char* name) {
        savestore::Document doc;
        EXPECT_TRUE(parseDocument(doc, testing_support::readFile(data.file(file)))) << file;
        return readNumber(child(child(doc.RootElement(), list), name));
    }
    // As the process's loads read it.
    int loadedCoins(const std::string& file) {
        savestore::Document doc;
        EXPECT_TRUE(loadDocument(doc, data.file(file)));
        return readNumber(child(child(doc.RootElement(), file == kSaveFileName ? "TotalSingle" : "TotalData"),
                                "ALLTotalCoin"));
    }
    int coins(const std::string& file) {
        return counter(file, file == kSaveFileName ? "TotalSingle" : "TotalData", "ALLTotalCoin");
    }
    int smks(const std::string& file) {
        return counter(file, file == kSaveFileName ? "TotalSingle" : "TotalData", "AllTotalSMKS");
    }
    // Both balances in both files on disk.
    void expectOnDisk(int coinBalance, int smksBalance) {
        for (const char* file : {kSaveFileName, kPermanentFileName}) {
            EXPECT_EQ(coins(file), coinBalance) << file;
            EXPECT_EQ(smks(file), smksBalance) << file;
        }
    }
};

TEST_F(BridgeTest, RewardsBeforeTheDocumentsAreReadyAreHeldThenApplied) {
    sendInfoxx(30);
    SendInformation();
    EXPECT_EQ(coins(kSaveFileName), 0);
    EXPECT_FALSE(IsintegralComing);
    markSaveDocumentsReady();
    expectOnDisk(30, 2);
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 30);
}

// Everything credited until the coin shop clears the flag is announced, each kind on its own; once
// it is cleared the sums start again.
TEST_F(BridgeTest, CreditsAddUpUntilTheShopHasAnnouncedThem) {
    markSaveDocumentsReady();
    // Two rewards in one frame and a third in a later one: 10 + 25 + 5 = 40.
    sendInfoxx(10);
    sendInfoxx(25);
    applyQueued();
    sendInfoxx(5);  // a frame later, the flag still raised
    applyQueued();
    EXPECT_EQ(coins(kSaveFileName), 40);
    EXPECT_EQ(coins(kPermanentFileName), 40);
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 40);
    EXPECT_EQ(ISintegralSMKS, 0);

    // The flag separates one announcement from the next. With it lowered, the next credit starts
    // both sums from 0, so the 40 coins are gone from them while the balance keeps them.
    IsintegralComing = false;  // the shop announced them
    SendInformation();
    applyQueued();
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 0) << "the earlier credit is not announced again";
    EXPECT_EQ(ISintegralSMKS, 2);
}

TEST_F(BridgeTest, SmksRewardShowsItsBoxAndIsAnnouncedAsSmks) {
    markSaveDocumentsReady();
    SendInformation();
    applyQueued();
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 0);
    EXPECT_EQ(ISintegralSMKS, 2);
    auto boxes = engine::shownMessageBoxes();
    ASSERT_FALSE(boxes.empty());
    // The title is the MORE caption that saveTemplate writes into the save file.
    EXPECT_EQ(boxes.back().title, "再来");
    EXPECT_EQ(boxes.back().message, "");
}

TEST_F(BridgeTest, UndecodableBalanceCountsFromZeroAndTheSaveFileCopyWins) {
    markSaveDocumentsReady();
    savestore::Document save;
    ASSERT_TRUE(loadDocument(save, data.file(kSaveFileName)));
    // A text that does not decode is read as 0, so a reward of 5 gives 5.
    setText(child(child(save.RootElement(), "TotalSingle"), "ALLTotalCoin"), "!!");
    ASSERT_TRUE(saveDocument(save, savePath()));
    savestore::Document permanent;
    ASSERT_TRUE(loadDocument(permanent, data.file(kPermanentFileName)));
    // The permanent copy is made to differ on purpose. The new balance is worked out from the save
    // file and written to both, so this one ends at 5 and not at 1004.
    writeNumber(child(child(permanent.RootElement(), "TotalData"), "ALLTotalCoin"), 999);
    ASSERT_TRUE(saveDocument(permanent, permanentPath()));
    sendInfoxx(5);
    applyQueued();
    EXPECT_EQ(coins(kSaveFileName), 5);
    EXPECT_EQ(coins(kPermanentFileName), 5);
}

TEST_F(BridgeTest, CreditPostsTheAmountsSoScreensHoldingCopiesCanAddThem) {
    markSaveDocumentsReady();
    // Starting from -1 tells a notification that carries 0 from none at all.
    int seenCoins = -1, seenSmks = -1;
    // Never read; its address is the key the observer is registered under.
    int owner;
    engine::Director::instance().notificationCenter().addObserver(
        &owner, kRewardCreditedNotification, [&](engine::Ref* object) {
            auto* credit = static_cast<RewardCredit*>(object);
            seenCoins = credit->coins;
            seenSmks = credit->smks;
        });
    sendInfoxx(12);
    applyQueued();
    EXPECT_EQ(seenCoins, 12);
    EXPECT_EQ(seenSmks, 0);
    SendInformation();
    applyQueued();
    // The notification carries the amounts of this credit alone, so the earlier 12 coins do not
    // show up again.
    EXPECT_EQ(seenCoins, 0);
    EXPECT_EQ(seenSmks, 2);
}

TEST_F(BridgeTest, ARewardThatCannotBeWrittenIsNotAnnounced) {
    markSaveDocumentsReady();
    // The save file could still be written, yet its balance has to stay at 0, because the reward
    // cannot reach the other document.
    std::remove(data.file(kPermanentFileName).c_str());
    sendInfoxx(7);
    applyQueued();
    EXPECT_FALSE(IsintegralComing);
    EXPECT_EQ(coins(kSaveFileName), 0);
}

// A temporary that cannot be written stands for a disk that fails the one write or the other: the
// files keep their old values, the process goes on with the credited pair, and the next save
// writes every reward once.
TEST_F(BridgeTest, ARewardTheDiskRefusesIsKeptAndWrittenOnceWithTheNextSave) {
    markSaveDocumentsReady();
    int credited = 0;
    for (const char* blocked : {kPermanentFileName, kSaveFileName}) {
        const std::string temp = data.file(std::string(blocked) + ".tmp");
        std::filesystem::create_directory(temp);
        sendInfoxx(7);
        applyQueued();
        credited += 7;
        EXPECT_EQ(coins(kSaveFileName), 0) << blocked;
        EXPECT_EQ(coins(kPermanentFileName), 0) << blocked;
        EXPECT_EQ(loadedCoins(kSaveFileName), credited) << blocked;
        EXPECT_EQ(loadedCoins(kPermanentFileName), credited) << blocked;
        EXPECT_FALSE(IsintegralComing) << "not announced: " << blocked;
        std::filesystem::remove(temp);
    }
    sendInfoxx(7);
    applyQueued();
    expectOnDisk(21, 0);
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 21);
    EXPECT_FALSE(hasKeptDocuments());
}

// With nothing else saving, the kept reward is tried again once a second of frames, quietly,
// and its box and banner come only when it is on disk.
TEST_F(BridgeTest, AKeptRewardIsRetriedOnceASecondAndAnnouncedWhenItLands) {
    markSaveDocumentsReady();
    int tries = 0;
    setWriteFault([&](const std::string& path) {
        tries += path == permanentPath();  // written first
        return true;
    });
    engine::clearShownMessageBoxes();
    testing::internal::CaptureStderr();
    SendInformation();
    applyQueued();
    EXPECT_EQ(tries, 1);
    stepFrames(5 * 60);  // five seconds
    EXPECT_GE(tries, 5);
    EXPECT_LE(tries, 7) << "at most once a second";
    EXPECT_TRUE(engine::shownMessageBoxes().empty());
    EXPECT_FALSE(IsintegralComing);
    EXPECT_EQ(smks(kSaveFileName), 0);

    setWriteFault(nullptr);
    stepFrames(61);
    const std::string log = testing::internal::GetCapturedStderr();
    expectOnDisk(0, 2);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 1u);
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralSMKS, 2);
    auto count = [&](const std::string& word) {
        std::size_t n = 0;
        for (std::size_t at = log.find(word); at != std::string::npos; at = log.find(word, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("could not be written"), 1u) << log;
    EXPECT_EQ(count("written at last"), 1u) << log;
    EXPECT_EQ(count("cannot write"), 1u) << "only the first failure says why: " << log;
}

// A reward the host sends while no frame runs (the background) is on disk when its call returns,
// and so is one that was waiting for a frame when the game went to the background; back in front,
// rewards wait for the next frame again.
TEST_F(BridgeTest, InTheBackgroundARewardIsWrittenBeforeTheHostsCallReturns) {
    markSaveDocumentsReady();
    std::vector<std::thread::id> noteThreads;
    int notedCoins = 0;
    int owner;
    engine::Director::instance().notificationCenter().addObserver(
        &owner, kRewardCreditedNotification, [&](engine::Ref* object) {
            noteThreads.push_back(std::this_thread::get_id());
            notedCoins += static_cast<RewardCredit*>(object)->coins;
        });
    sendInfoxx(9);  // queued for the next frame, which does not come
    setFramesStopped(true);
    expectOnDisk(9, 0);

    std::thread::id hostThread;
    std::thread host([&] {
        hostThread = std::this_thread::get_id();
        // As the natives hand a reward over.
        engine::RenderQueue::GameStateLock gameState =
            engine::Director::instance().renderQueue().gameStateLock();
        sendInfoxx(500);
        SendInformation();
    });
    host.join();
    expectOnDisk(509, 2);
    EXPECT_TRUE(IsintegralComing);
    EXPECT_EQ(ISintegralCoin, 509);
    EXPECT_EQ(std::count(noteThreads.begin(), noteThreads.end(), hostThread), 0)
        << "screens hear of it on the render thread, which may redraw";

    setFramesStopped(false);
    sendInfoxx(1);
    EXPECT_EQ(coins(kSaveFileName), 509);
    applyQueued();
    expectOnDisk(510, 2);
    EXPECT_EQ(notedCoins, 510) << "every credit heard of once";
}

// A reward the disk refused in the background is tried again when the game comes back.
TEST_F(BridgeTest, AKeptRewardIsTriedAgainAtTheForeground) {
    markSaveDocumentsReady();
    setFramesStopped(true);
    setWriteFault([](const std::string&) { return true; });
    sendInfoxx(40);
    EXPECT_EQ(loadedCoins(kSaveFileName), 40);
    EXPECT_EQ(coins(kSaveFileName), 0);
    setWriteFault(nullptr);
    setFramesStopped(false);
    expectOnDisk(40, 0);
    EXPECT_TRUE(IsintegralComing);
}

// The background may be the last the game sees of its process: what the disk refused before is
// tried once more then, whether a reward or a screen's save was refused, and with no frame after.
TEST_F(BridgeTest, WhatTheDiskRefusedIsTriedAgainWhenTheGameGoesToTheBackground) {
    markSaveDocumentsReady();
    for (const bool reward : {true, false}) {
        SCOPED_TRACE(reward ? "a refused reward" : "a refused save");
        setFramesStopped(false);
        setWriteFault([](const std::string&) { return true; });
        if (reward) {
            sendInfoxx(40);
            applyQueued();
        } else {
            savestore::Document save, permanent;
            ASSERT_TRUE(loadDocument(save, savePath()));
            ASSERT_TRUE(loadDocument(permanent, permanentPath()));
            for (savestore::Document* doc : {&save, &permanent})
                writeNumber(child(child(doc->RootElement(), doc == &save ? "TotalSingle" : "TotalData"),
                                  "AllTotalSMKS"),
                            3);
            EXPECT_FALSE(saveBothDocuments(save, permanent));
        }
        ASSERT_TRUE(hasKeptDocuments());
        setWriteFault(nullptr);  // the disk takes it again, less than a second later
        setFramesStopped(true);
        EXPECT_FALSE(hasKeptDocuments());
        expectOnDisk(40, reward ? 0 : 3);
    }
}

// The game's end (the quit, the desktop's window closed: the application object goes) writes a
// reward still waiting for a frame and what the disk refused before.
TEST_F(BridgeTest, TheEndOfTheGameWritesWhatIsPending) {
    struct Case {
        const char* name;
        bool refusedBefore;  // a reward the disk refused while it was full
    } cases[] = {{"a reward queued for the next frame", false}, {"and one kept from a failed write", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetJavaBridge();
        std::filesystem::remove(savePath());
        std::filesystem::remove(permanentPath());
        ASSERT_TRUE(installAndMergeDocuments());
        auto app = std::make_unique<AppDelegate>();
        markSaveDocumentsReady();
        if (c.refusedBefore) {
            setWriteFault([](const std::string&) { return true; });
            sendInfoxx(6);
            applyQueued();
            setWriteFault(nullptr);
        }
        sendInfoxx(4);  // its frame never comes
        EXPECT_EQ(coins(kSaveFileName), 0);
        app.reset();
        expectOnDisk(c.refusedBefore ? 10 : 4, 0);
        EXPECT_FALSE(hasKeptDocuments());
        engine::Director::instance().renderQueue().clear();
    }
}

// Once the player confirmed the quit no frame runs any more; the process may be gone before the
// quit handler writes.
TEST_F(BridgeTest, AfterTheQuitIsConfirmedARewardIsWrittenBeforeTheHostsCallReturns) {
    for (bool endCarriedOut : {false, true}) {
        SCOPED_TRACE(endCarriedOut ? "the end carried out" : "the end still pending");
        resetJavaBridge();
        markSaveDocumentsReady();
        engine::Director& director = engine::Director::instance();
        director.end();
        if (endCarriedOut) {
            ASSERT_TRUE(director.completeEnd());
        }
        const int before = coins(kSaveFileName);
        sendInfoxx(7);
        expectOnDisk(before + 7, 0);
    }
}

// A pause can come between the quit dialog's OK and the frame that ends the game, and the process
// can be killed there: the OK itself writes what is still waiting.
TEST_F(BridgeTest, TheQuitDialogsOkWritesWhatIsPendingBeforeTheGameEnds) {
    auto app = std::make_unique<AppDelegate>();
    markSaveDocumentsReady();
    setWriteFault([](const std::string&) { return true; });
    sendInfoxx(6);
    applyQueued();  // refused: kept in memory
    setWriteFault(nullptr);
    sendInfoxx(4);  // queued for a frame that never runs
    expectOnDisk(0, 0);

    engine::RefPtr<DialogLayer> dialog(DialogLayer::create());
    ASSERT_TRUE(dialog);
    dialog->okMenuItemCallback(nullptr);
    expectOnDisk(10, 0);
    EXPECT_FALSE(hasKeptDocuments());
    engine::Director::instance().renderQueue().clear();
}

TEST_F(BridgeTest, BalancesStopAtTheEndsOfTheRange) {
    struct Case {
        const char* name;
        std::string stored;  // both documents' ALLTotalCoin text
        std::vector<int> rewards;
        int expected;
    } cases[] = {{"atTheTop", ruvoSaveData("2147483647"), {7}, INT_MAX},
                 {"storedBeyondTheRange", ruvoSaveData("99999999999"), {3, 3, 3, 3}, INT_MAX},
                 {"storedBelowZeroCountsFromZero", ruvoSaveData("-99999999999"), {3}, 3},
                 {"hugeRewards", ruvoSaveData("10"), {INT_MAX, INT_MAX}, INT_MAX},
                 {"nothingOrLessIsIgnored", ruvoSaveData("10"), {0, -5, INT_MIN}, 10}};
    markSaveDocumentsReady();
    for (const Case& c : cases) {
        savestore::Document save, permanent;
        ASSERT_TRUE(loadDocument(save, savePath()));
        ASSERT_TRUE(loadDocument(permanent, permanentPath()));
        setText(child(child(save.RootElement(), "TotalSingle"), "ALLTotalCoin"), c.stored);
        setText(child(child(permanent.RootElement(), "TotalData"), "ALLTotalCoin"), c.stored);
        ASSERT_TRUE(saveBothDocuments(save, permanent));
        IsintegralComing = false;
        documentTraffic() = {};
        for (int points : c.rewards) sendInfoxx(points);
        applyQueued();
        EXPECT_EQ(coins(kSaveFileName), c.expected) << c.name;
        EXPECT_EQ(coins(kPermanentFileName), c.expected) << c.name;
        if (c.expected == 10) {
            EXPECT_EQ(documentTraffic().writes, 0u) << "nothing written for ignored rewards";
            EXPECT_FALSE(IsintegralComing) << "nor announced";
        }
    }
}

// 500 rewards handed over from the host within one frame: one load and one save of each document.
TEST_F(BridgeTest, ABurstOfRewardsIsWrittenWithOneLoadAndOneSave) {
    markSaveDocumentsReady();
    int notes = 0, seenCoins = 0, seenSmks = 0;
    int owner;
    engine::Director::instance().notificationCenter().addObserver(
        &owner, kRewardCreditedNotification, [&](engine::Ref* object) {
            auto* credit = static_cast<RewardCredit*>(object);
            ++notes;
            seenCoins += credit->coins;
            seenSmks += credit->smks;
        });
    engine::RenderQueue& queue = engine::Director::instance().renderQueue();
    for (int i = 0; i < 500; ++i) {
        // True for 99, 199, 299, 399 and 499: 5 SMKS rewards and 495 of 3 coins each.
        if (i % 100 == 99)
            queue.post(SendInformation);
        else
            queue.post([] { sendInfoxx(3); });
    }
    engine::clearShownMessageBoxes();
    documentTraffic() = {};
    // One frame runs the posted calls, and the next writes what they handed over.
    stepFrames(2);
    // Two of each means one for each document, however many rewards came.
    EXPECT_EQ(documentTraffic().loads, 2u);
    EXPECT_EQ(documentTraffic().writes, 2u);
    EXPECT_EQ(coins(kSaveFileName), 495 * 3);
    EXPECT_EQ(coins(kPermanentFileName), 495 * 3);
    EXPECT_EQ(smks(kPermanentFileName), 5 * 2);
    // The whole burst arrives as a single notification holding the sums, while the message boxes
    // still come one per SMKS reward.
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(seenCoins, 495 * 3);
    EXPECT_EQ(seenSmks, 5 * 2);
    EXPECT_EQ(ISintegralCoin, 495 * 3) << "every credit is on show";
    EXPECT_EQ(ISintegralSMKS, 5 * 2);
    EXPECT_EQ(engine::shownMessageBoxes().size(), 5u) << "one box per SMKS reward";
}

TEST_F(BridgeTest, VersionAndFolderReports) {
    EXPECT_EQ(VersionCode, 1);
    SendVersion(7, "");
    EXPECT_EQ(VersionCode, 7);
    EXPECT_EQ(versionName, "");
    SendVersion(8, "2.1");
    EXPECT_EQ(versionName, "2.1");
    // A later folder report replaces the earlier one, and file paths are then built on the latest.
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
    // The host thread does nothing but queue calls. The rewards and the documents are handled on
    // the thread that runs the frames.
    std::thread host([&] {
        for (int i = 0; i < kRewards; ++i) {
            director.renderQueue().runOnRenderThread([] { sendInfoxx(3); });
            // Every fourth round, starting with 0, also sends an SMKS reward: 50 in 200 rounds, 2
            // each, so 100 in the end.
            if (i % 4 == 0) director.renderQueue().runOnRenderThread([] { SendInformation(); });
            std::this_thread::yield();
        }
        done = true;
    });
    int frames = 0;
    // The order of the two conditions matters: done is set after the last call was queued, so once
    // it reads true, an empty queue means that nothing more will come.
    while (!done || director.renderQueue().pending() > 0) {
        // A screen's own load, change and save within its frame.
        savestore::Document save;
        ASSERT_TRUE(loadDocument(save, data.file(kSaveFileName)));
        savestore::Element* c0 = child(child(save.RootElement(), "TotalSingle"), "c0");
        // Adds one each frame, so the counter must match the number of frames at the end. A credit
        // written from an outdated copy of the save file would lose some of these steps.
        writeNumber(c0, readNumber(c0) + 1);
        ASSERT_TRUE(saveDocument(save, savePath()));
        director.mainLoop(1.0f / 60);
        ++frames;
    }
    host.join();
    // The calls run in the loop's last frame are written at the start of the next, so one more
    // frame is needed before the balances are read.
    director.mainLoop(1.0f / 60);
    EXPECT_EQ(coins(kSaveFileName), kRewards * 3);
    EXPECT_EQ(coins(kPermanentFileName), kRewards * 3);
    EXPECT_EQ(smks(kSaveFileName), kRewards / 4 * 2);
    EXPECT_EQ(smks(kPermanentFileName), kRewards / 4 * 2);
    EXPECT_EQ(counter(kSaveFileName, "TotalSingle", "c0"), frames);
}

}  // namespace
