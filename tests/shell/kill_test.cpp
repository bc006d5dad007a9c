// A process killed at any moment while saving leaves documents that parse and hold either the
// old or the new values, and the next start keeps the newest value the pair save got to write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <random>

#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"
#include "support/ChildSignal.h"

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

// Starts a saver, kills it a random moment after its first save, and returns the two balances it
// left.
std::pair<int, int> killSaver(const std::string& savePath, const std::string& permanentPath, bool asPair,
                              std::mt19937& rng) {
    testing_support::ChildSignal firstSave;
    pid_t saver = fork();
    EXPECT_GE(saver, 0);
    if (saver == 0) saveForever(savePath, permanentPath, asPair, firstSave);
    const testing_support::RandomKill killed =
        testing_support::killAtARandomMomentAfterItTold(saver, firstSave, rng);
    EXPECT_TRUE(killed.told) << "the saver never saved";
    EXPECT_TRUE(killed.bySignal) << "the saver stopped by itself";
    int values[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        Document doc;
        const std::string& path = i == 0 ? savePath : permanentPath;
        EXPECT_TRUE(loadDocument(doc, path)) << path;
        values[i] = readNumber(coins(doc, i == 0));
    }
    return {values[0], values[1]};
}

TEST_F(KillTest, EveryFileLeftBehindParsesWithAWholeValue) {
    ASSERT_TRUE(installDocument(kSaveFileName));
    ASSERT_TRUE(installDocument(kPermanentFileName));
    std::mt19937 rng(12345);
    int last = 0;
    for (int round = 0; round < 40; ++round) {
        auto [save, permanent] = killSaver(savePath(), permanentPath(), false, rng);
        ASSERT_FALSE(HasFailure()) << "round " << round;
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
        auto [save, permanent] = killSaver(savePath(), permanentPath(), true, rng);
        ASSERT_FALSE(HasFailure()) << "round " << round;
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
