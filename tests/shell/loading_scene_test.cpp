// The loading screen: logo second, waiting for the host's folder, install and merge, the 30
// arrivals behind the bar, the remote setting and the hand-over to the main menu.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/AudioEngine.h"
#include "engine/platform/HttpClient.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/ui/ProgressTimer.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/LoadingScene.h"
#include "shell/MainScene.h"
#include "shell/SaveFixture.h"
#include "shell/SaveStore.h"
#include "support/Headless.h"
#include "support/loopback_http_server.h"

using testing_support::stepFrames;

namespace {

// The base fixture provides the save folder; this one adds a local server for the remote setting
// and the pictures of the loading screen itself. The 30 pictures requested behind the bar are left
// out of the package.
class LoadingTest : public shell_testing::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        testing_support::keepServiceLogs();
        // The address and its answer have to be in place before start(), because the loading
        // screen sends the request itself. A body of "1" is the default that tests replace with
        // setRoute.
        setRemoteSettingsUrl(server.url("/gamesetting/dovrakel/config.txt"));
        server.setRoute("/gamesetting/dovrakel/config.txt", 200, "1");
        for (const char* picture : {"backGround/loading/logo.png", "backGround/loading/bg.png",
                                    "backGround/loading/loading1.png", "backGround/loading/loading2.png"})
            testing_support::writePng(package.file(picture), 64, 16);
    }
    // Runs the loading screen and spends one frame on entering it, so the frame counts in the
    // tests go on from 1.
    LoadingScene* start() {
        engine::Scene* scene = LoadingScene::scene();
        engine::Director::instance().runWithScene(scene);
        stepFrames(1);  // entered
        // The cast relies on the loading screen being the scene's first child. The pointer is
        // borrowed: a test that reads it after the hand-over to the main menu must retain it
        // first.
        return static_cast<LoadingScene*>(scene->children().front());
    }
    // A running scene is not enough, since the loading screen is one too: its first child has to
    // be a MainScene. The null and empty checks come first so that front() is not called on
    // nothing.
    bool onMainMenu() {
        engine::Scene* s = engine::Director::instance().runningScene();
        return s && !s->children().empty() && dynamic_cast<MainScene*>(s->children().front());
    }
    testing_support::LoopbackHttpServer server;
    AppDelegate app;  // the main menu reads its settings
};

TEST_F(LoadingTest, LogoForOneSecondThenTheLoadStepInstallsAndShowsTheEmptyBar) {
    LoadingScene* loading = start();
    // With the frame spent in start() this makes 59, so the single step that follows is the 60th,
    // on which the load step runs.
    stepFrames(58);
    EXPECT_NE(loading->childByTag(10), nullptr) << "logo still up before the second is over";
    EXPECT_EQ(loading->requestedCount, 0);
    stepFrames(1);
    EXPECT_EQ(loading->childByTag(10), nullptr);
    ASSERT_NE(loading->progressBar, nullptr) << "the bar comes in the same frame";
    EXPECT_EQ(loading->progressBar->percentage(), 0);
    // All 30 requests go out in that one frame, while no arrival has been counted yet, which is
    // why the bar stands at 0.
    EXPECT_EQ(loading->requestedCount, 30);
    EXPECT_EQ(loading->loadedCount, 0);
    EXPECT_TRUE(testing_support::fileExists(savePath()));
    EXPECT_TRUE(testing_support::fileExists(permanentPath()));
    EXPECT_EQ(Jbframecache, &engine::SpriteFrameCache::instance());
    EXPECT_EQ(MainSceneframecache, &engine::SpriteFrameCache::instance());
}

TEST_F(LoadingTest, WaitsForTheFolderKeepingTheLogoThenLoadsOnce) {
    // An empty folder name is the state before the host has reported one.
    XMLRources.clear();
    LoadingScene* loading = start();
    // Three times the logo's second, so the time has long run out and the folder is the one thing
    // still awaited.
    stepFrames(180);
    EXPECT_NE(loading->childByTag(10), nullptr);
    EXPECT_EQ(loading->requestedCount, 0);
    GetRource(data.path());
    // One frame is enough here: the wait ends with the report and does not start another second.
    stepFrames(1);
    EXPECT_EQ(loading->requestedCount, 30);
    EXPECT_EQ(loading->childByTag(10), nullptr);
    EXPECT_TRUE(testing_support::fileExists(savePath()));
}

// A folder that is missing or is no folder counts as no report: the logo stays, rewards wait, and
// a later good report installs the documents and credits what waited.
TEST_F(LoadingTest, AnUnusableFolderIsWaitedOutUntilAGoodOneIsReported) {
    testing_support::writeFile(data.file("a-file"), "not a folder");
    for (const std::string& unusable : {data.file("missing"), data.file("a-file")}) {
        // Each round has to begin like a new process. The previous round ended with a good folder,
        // so its documents are removed as well; otherwise the balance would start at 9 instead of
        // 0.
        engine::Director::instance().reset();
        resetJavaBridge();
        std::filesystem::remove(savePath());
        std::filesystem::remove(permanentPath());
        GetRource(unusable);
        LoadingScene* loading = start();
        loading->retain();  // readable even if it wrongly moved on to the main menu
        // Sent while there are no documents to credit, so the 9 coins have to wait for the good
        // report.
        sendInfoxx(9);
        stepFrames(120);
        EXPECT_NE(loading->childByTag(10), nullptr) << unusable;
        EXPECT_EQ(loading->requestedCount, 0) << unusable;
        EXPECT_FALSE(saveDocumentsReady()) << unusable;
        GetRource(data.path());
        stepFrames(1);
        EXPECT_EQ(loading->requestedCount, 30) << unusable;
        loading->release();
        savestore::Document save, permanent;
        ASSERT_TRUE(savestore::loadDocument(save, savePath())) << unusable;
        ASSERT_TRUE(savestore::loadDocument(permanent, permanentPath())) << unusable;
        using savestore::child;
        // The reward must be in both documents, under TotalSingle in the save file and TotalData
        // in the permanent one.
        EXPECT_EQ(savestore::readNumber(child(child(save.RootElement(), "TotalSingle"), "ALLTotalCoin")), 9);
        EXPECT_EQ(savestore::readNumber(child(child(permanent.RootElement(), "TotalData"), "ALLTotalCoin")),
                  9);
    }
}

TEST_F(LoadingTest, EveryPictureReportsOnceAndTheMenuComesExactlyAtTheThirtiethEvenWhenMissing) {
    // The fixture package has none of the 30 pictures: each still reports back, with no texture.
    LoadingScene* loading = start();
    // The counts are read after the main menu has replaced the scene, so the test keeps its own
    // reference until the end.
    loading->retain();
    std::vector<float> seen;
    // The pictures come from the texture worker: however many frames that takes.
    ASSERT_TRUE(testing_support::stepFramesUntil([&] {
        // The bar is null until the load step, and a value is noted just when it differs from the
        // last one. Noting it before asking for the menu catches the final 100 in the frame of the
        // hand-over.
        if (loading->progressBar && (seen.empty() || seen.back() != loading->progressBar->percentage()))
            seen.push_back(loading->progressBar->percentage());
        return onMainMenu();
    }));
    EXPECT_EQ(loading->loadedCount, 30);
    EXPECT_NEAR(seen.back(), 100.0f, 0.01f);
    // Neighbours already differ by the way they were collected, so this rules out a bar that moves
    // backwards.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    auto calls = engine::AudioEngine::instance().calls();
    // rfind with position 0 matches at the start of the text, so the call is counted whatever
    // track follows the name.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.rfind("playBackgroundMusic", 0) == 0; }),
              1);
    loading->release();
}

TEST_F(LoadingTest, RewardsFromBeforeTheInstallAreAppliedAfterTheMerge) {
    sendInfoxx(40);
    start();
    // Together with the frame in start() these are the 60 that lead to the load step, after which
    // the waiting 40 coins are in the save file.
    stepFrames(59);
    savestore::Document save;
    ASSERT_TRUE(savestore::loadDocument(save, savePath()));
    EXPECT_EQ(savestore::readNumber(
                  savestore::child(savestore::child(save.RootElement(), "TotalSingle"), "ALLTotalCoin")),
              40);
    EXPECT_TRUE(IsintegralComing);
}

TEST_F(LoadingTest, AnAnswerStillOnItsWayWhenTheMenuTakesOverIsDropped) {
    // Held means that the server takes the request but keeps back the answer until releaseHeld().
    server.setRoute("/gamesetting/dovrakel/config.txt", 200, "1", /*hold=*/true);
    start();
    stepFrames(59);
    // The request must have reached the server before the menu takes over, or there would be no
    // open answer to abandon.
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(testing_support::stepFramesUntil([&] { return onMainMenu(); }));
    // The loading screen took the client with it, which hung up on the answer it still waited for.
    ASSERT_TRUE(testing_support::stepFramesUntil([&] { return server.abandonedCount() == 1; }));
    server.releaseHeld();
    // Frames in which a late answer could still be delivered, so an empty IsYoumi shows that it
    // was dropped and not just slow.
    stepFrames(30);
    EXPECT_EQ(IsYoumi, "");
}

// One answer of the server and the value IsYoumi must hold after it. When refused is set the
// address accepts no connection, so status and body play no part.
struct RemoteCase {
    const char* name;
    int status;
    std::string body;
    bool refused;
    const char* expected;
};
// Lets GoogleTest print the case by its name.
std::ostream& operator<<(std::ostream& out, const RemoteCase& c) {
    return out << c.name;
}

class RemoteSetting : public LoadingTest, public ::testing::WithParamInterface<RemoteCase> {};

TEST_P(RemoteSetting, OnlyASuccessfulBodysLastByteCounts) {
    const RemoteCase& c = GetParam();
    server.setRoute("/gamesetting/dovrakel/config.txt", c.status, c.body);
    if (c.refused) setRemoteSettingsUrl(testing_support::LoopbackHttpServer::refusedUrl());
    // Held, so that leaving for the main menu does not drop the answer (that is tested below).
    LoadingScene* loading = start();
    loading->retain();
    stepFrames(59);
    // A refused connection never reaches the server, so that case waits for no request.
    ASSERT_TRUE(server.waitForRequests(c.refused ? 0 : 1));
    // Nothing pending means that the answer or the failure has been handed over, so IsYoumi has
    // its final value.
    ASSERT_TRUE(testing_support::stepFramesUntil([] {
        return engine::HttpClient::instance().pendingCount() == 0;
    })) << "the answer was never delivered";
    EXPECT_EQ(IsYoumi, c.expected);
    loading->release();
}

// The body limit is 1024 bytes: 1023 letters and "1" just fit and give "1", while one letter more
// makes 1025 and gives nothing at all, not a byte of a shortened body. A line break is not
// trimmed, so "1\n" gives the line break.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RemoteSetting,
    ::testing::Values(RemoteCase{"one", 200, "1", false, "1"}, RemoteCase{"lastByte", 200, "ab1", false, "1"},
                      RemoteCase{"lineBreak", 200, "1\n", false, "\n"},
                      RemoteCase{"empty", 200, "", false, ""}, RemoteCase{"notFound", 404, "1", false, ""},
                      RemoteCase{"atTheLimit", 200, std::string(1023, 'a') + "1", false, "1"},
                      RemoteCase{"overTheLimit", 200, std::string(1024, 'a') + "1", false, ""},
                      RemoteCase{"refused", 200, "1", true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
