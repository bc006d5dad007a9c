// The run's saves against the other writers of the two files: a reward the shell credits during
// the run stays in both files, and a run that saved before leaving never writes over what the
// next screen saved, while a run torn down without that save still saves at its destruction. A
// leave-save the disk refuses is what the next run starts from.
#include "engine/core/Director.h"
#include "engine/scene/Scene.h"
#include "run/CountersFixture.h"

namespace {

using counters_testing::CountersTest;

class LeavingTest : public CountersTest {
protected:
    void expectBoth(const char* key, int value) {
        EXPECT_EQ(savedKey(false, key), value) << key << " in the save file";
        EXPECT_EQ(savedKey(true, key), value) << key << " in PermanentData.xml";
    }
};

TEST_F(LeavingTest, ACreditDuringTheRunIsInBothFilesAfterTheRunsNextSaveAndCountedOnce) {
    storeKeys({{"ALLTotalCoin", 1000}, {"AllTotalSMKS", 3}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    markSaveDocumentsReady();
    run->runCoins = 10;
    run->saveFile();  // pause
    expectBoth("ALLTotalCoin", 1010);

    sendInfoxx(500);    // the offer wall
    SendInformation();  // two SMKS
    testing_support::stepFrames(1);
    expectBoth("ALLTotalCoin", 1510);
    expectBoth("AllTotalSMKS", 5);

    run->runCoins = 14;
    run->setXMLprops(kTagGemPickup);
    run->saveFile();  // game over
    expectBoth("ALLTotalCoin", 1514);
    expectBoth("AllTotalSMKS", 6);
    run = nullptr;  // the destruction save
    expectBoth("ALLTotalCoin", 1514);
    expectBoth("AllTotalSMKS", 6);
}

TEST_F(LeavingTest, TheRunFollowsCreditsOnlyWhileItLives) {
    engine::NotificationCenter& center = engine::Director::instance().notificationCenter();
    const std::size_t before = center.observerCount(kRewardCreditedNotification);
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(center.observerCount(kRewardCreditedNotification), before + 1);
    run = nullptr;
    EXPECT_EQ(center.observerCount(kRewardCreditedNotification), before);
    markSaveDocumentsReady();
    sendInfoxx(5);
    testing_support::stepFrames(1);  // would reach the destroyed run
    expectBoth("ALLTotalCoin", 5);
}

// The next screen is built after the leave-save and before the run is destroyed; what it saves
// (coins spent in the shop, an upgrade) outlives the run's destruction.
TEST_F(LeavingTest, WhatTheNextScreenSavesAfterTheLeaveSaveSurvivesTheRunsDestruction) {
    storeKeys({{"ALLTotalCoin", 1000}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->runCoins = 40;
    run->setXMLspace(120);
    run->saveBeforeLeaving();
    expectBoth("ALLTotalCoin", 1040);
    expectBoth("HighScore", 121);

    editFiles([&](savestore::Document& save, savestore::Document& permanent) {
        for (bool inPermanent : {false, true})
            savestore::writeNumber(totals(inPermanent ? permanent : save, inPermanent, "ALLTotalCoin"), 40);
        savestore::setAttributeNumber(savestore::child(permanent.RootElement(), "XYXLevel"), "sefLevel", 2);
    });
    run->runCoins = 44;  // nothing the run does now reaches the files
    run->saveFile();
    run = nullptr;

    expectBoth("ALLTotalCoin", 40);
    expectBoth("HighScore", 121);
    savestore::Document permanent;
    ASSERT_TRUE(savestore::loadDocument(permanent, data.file(kPermanentFileName)));
    EXPECT_EQ(savestore::attributeNumber(savestore::child(permanent.RootElement(), "XYXLevel"), "sefLevel"),
              2);
}

// Two runs of 181 m, the disk refusing the first one's save: the second starts from the first's
// values, and once the disk takes writes again both runs are in the files, each once.
TEST_F(LeavingTest, ARunWhoseSaveTheDiskRefusesIsWhatTheNextRunStartsFrom) {
    storeKeys({{"ALLTotalSpace", 0}, {"ALLTotalCoin", 100}});
    auto onDisk = [&](bool permanent, const char* key) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::parseDocument(
            doc, testing_support::readFile(data.file(permanent ? kPermanentFileName : kSaveFileName))));
        return savestore::readNumber(totals(doc, permanent, key));
    };
    savestore::setWriteFault([](const std::string&) { return true; });
    engine::RefPtr<GameMain> first = buildRun();
    ASSERT_TRUE(first);
    first->setXMLspace(180);
    first->runCoins = 30;
    first->saveBeforeLeaving();  // "again" on the results
    EXPECT_EQ(onDisk(false, "ALLTotalSpace"), 0);
    EXPECT_EQ(onDisk(true, "ALLTotalSpace"), 0);

    engine::RefPtr<GameMain> second = buildRun();
    first = nullptr;  // writes nothing after its leave-save
    ASSERT_TRUE(second);
    EXPECT_EQ(second->savedALLTotalSpace, 181);
    EXPECT_EQ(second->savedALLTotalCoin, 130);
    savestore::setWriteFault(nullptr);
    second->setXMLspace(180);
    second->runCoins = 30;
    second->saveBeforeLeaving();
    for (bool permanent : {false, true}) {
        EXPECT_EQ(onDisk(permanent, "ALLTotalSpace"), 362) << permanent;
        EXPECT_EQ(onDisk(permanent, "ALLTotalCoin"), 160) << permanent;
    }
}

TEST_F(LeavingTest, ARunTornDownWithoutALeaveSaveSavesAtItsDestruction) {
    storeKeys({{"ALLTotalCoin", 1000}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->runCoins = 40;
    run = nullptr;
    expectBoth("ALLTotalCoin", 1040);
}

TEST_F(LeavingTest, TheBackKeyPausesTheRunAndSavesItFirst) {
    storeKeys({{"ALLTotalCoin", 1000}});
    engine::Scene* scene = GameMain::scene();
    ASSERT_NE(scene, nullptr);
    auto* run = dynamic_cast<GameMain*>(scene->children().front());
    ASSERT_NE(run, nullptr);
    testing_support::runScene(scene);
    run->runCoins = 8;
    testing_support::backKey();
    expectBoth("ALLTotalCoin", 1008);
    EXPECT_TRUE(engine::Director::instance().isPaused());
    EXPECT_TRUE(ISrunding) << "the run goes on behind its pause";
    engine::Director::instance().resume();
}

}  // namespace
