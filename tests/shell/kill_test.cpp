// A process killed at any moment while saving leaves documents that parse and hold either the
// old or the new values, and the next start keeps the newest value the pair save got to write.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"
#include "support/ForkedChild.h"

using namespace savestore;

namespace {

class KillTest : public shell_testing::SaveTest {};

Element* coins(Document& document, bool save) {
    return child(child(document.RootElement(), save ? "TotalSingle" : "TotalData"), "ALLTotalCoin");
}

// Saves ever higher balances, one document after the other or as a pair; tells once the first
// save is done.
[[noreturn]] void saveForever(const std::string& savePath, const std::string& permanentPath, bool asPair,
                              testing_support::ChildSignal& firstSave) {
    Document save, permanent;
    if (!loadDocument(save, savePath) || !loadDocument(permanent, permanentPath)) _exit(2);
    Element* a = coins(save, true);
    Element* b = coins(permanent, false);
    for (int value = readNumber(a) + 1;; ++value) {
        writeNumber(a, value);
        writeNumber(b, value);
        if (asPair) {
            saveBothDocuments(save, permanent);
        } else {
            saveDocument(save, savePath);
            saveDocument(permanent, permanentPath);
        }
        firstSave.tell();
    }
}

// Starts a saver, kills it a random moment after its first save, and gives the two balances it
// left.
void killSaver(const std::string& savePath, const std::string& permanentPath, bool asPair, std::mt19937& rng,
               std::pair<int, int>& left) {
    ASSERT_NO_FATAL_FAILURE(testing_support::runAndKill(
        [&](testing_support::ChildSignal& firstSave) { saveForever(savePath, permanentPath, asPair, firstSave); },
        rng));
    int values[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        Document doc;
        const std::string& path = i == 0 ? savePath : permanentPath;
        EXPECT_TRUE(loadDocument(doc, path)) << path;
        values[i] = readNumber(coins(doc, i == 0));
    }
    left = {values[0], values[1]};
}

// Calls that stand in for the system's: fork fails, and any signal is only counted.
int signalsSent = 0;
testing_support::ProcessCalls failingFork() {
    return {[]() -> pid_t {
                errno = EAGAIN;
                return -1;
            },
            [](pid_t, int) {
                ++signalsSent;
                return 0;
            },
            [](pid_t, int*, int) -> pid_t {
                errno = ECHILD;
                return -1;
            }};
}

TEST(KilledSaver, AFailedForkStopsTheTestBeforeAnythingIsSignalled) {
    signalsSent = 0;
    static std::mt19937 rng(1);  // a fatal-failure check sees no local variable
    EXPECT_FATAL_FAILURE(testing_support::runAndKill([](testing_support::ChildSignal&) {}, rng, failingFork()),
                         "fork failed");
    EXPECT_EQ(signalsSent, 0);
}

TEST_F(KillTest, EveryFileLeftBehindParsesWithAWholeValue) {
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(installDocument(kPermanentFileName));
    std::mt19937 rng(12345);
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        std::pair<int, int> left;
        killSaver(savePath(), permanentPath(), false, rng, left);
        ASSERT_FALSE(HasFailure()) << "round " << round;
        auto [save, permanent] = left;
        EXPECT_GE(save, last) << "a value went back";
        EXPECT_GE(permanent, last) << "a value went back";
        last = permanent;
    }
    EXPECT_GT(last, 0);
}

// PermanentData.xml is renamed first, so it never lags behind the save file, and the start after
// the kill brings its value into the save file and clears the temporaries the kill left.
TEST_F(KillTest, AStartAfterAKilledPairSaveKeepsTheNewestValue) {
    ASSERT_TRUE(installAndMergeDocuments());
    std::mt19937 rng(54321);
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        std::pair<int, int> left;
        killSaver(savePath(), permanentPath(), true, rng, left);
        ASSERT_FALSE(HasFailure()) << "round " << round;
        auto [save, permanent] = left;
        EXPECT_GE(permanent, save) << "round " << round;
        EXPECT_GE(save, last) << "round " << round;
        ASSERT_TRUE(installAndMergeDocuments());
        EXPECT_FALSE(testing_support::fileExists(savePath() + ".tmp"));
        EXPECT_FALSE(testing_support::fileExists(permanentPath() + ".tmp"));
        Document restarted;
        ASSERT_TRUE(loadDocument(restarted, savePath()));
        EXPECT_EQ(readNumber(coins(restarted, true)), permanent) << "round " << round;
        last = permanent;
    }
    EXPECT_GT(last, 0);
}

}  // namespace
