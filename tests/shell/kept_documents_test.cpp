// Saves the disk refuses: the refused pair is what the process goes on with, every load reads it,
// and it reaches the files whole with the next save or a retry, never a half of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

using namespace savestore;
using shell_testing::SaveTest;

namespace {

class KeptDocumentsTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        ASSERT_TRUE(installAndMergeDocuments());
        ASSERT_TRUE(loadDocument(save, savePath()));
        ASSERT_TRUE(loadDocument(permanent, permanentPath()));
    }
    static Element* coins(Document& doc) {
        Element* totals = child(doc.RootElement(), "TotalSingle");
        return child(totals ? totals : child(doc.RootElement(), "TotalData"), "ALLTotalCoin");
    }
    void setCoins(int inSave, int inPermanent) {
        writeNumber(coins(save), inSave);
        writeNumber(coins(permanent), inPermanent);
    }
    // The balance in the file itself, and as this process loads it.
    static int onDisk(const std::string& path) {
        Document doc;
        EXPECT_TRUE(parseDocument(doc, testing_support::readFile(path))) << path;
        return readNumber(coins(doc));
    }
    static int loaded(const std::string& path) {
        Document doc;
        EXPECT_TRUE(loadDocument(doc, path)) << path;
        return readNumber(coins(doc));
    }
    Document save, permanent;
};

TEST_F(KeptDocumentsTest, ARefusedPairIsWhatLoadsReadAndTheNextSaveWritesItWhole) {
    setWriteFault([](const std::string&) { return true; });
    setCoins(5, 5);
    EXPECT_FALSE(saveBothDocuments(save, permanent));
    EXPECT_TRUE(hasKeptDocuments());
    EXPECT_EQ(onDisk(savePath()), 0);
    EXPECT_EQ(onDisk(permanentPath()), 0);
    EXPECT_EQ(loaded(savePath()), 5);
    EXPECT_EQ(loaded(permanentPath()), 5);

    // A screen that saves the save file alone while the disk still refuses.
    setCoins(6, 5);
    EXPECT_FALSE(saveDocument(save, savePath()));
    EXPECT_EQ(loaded(savePath()), 6);
    EXPECT_EQ(loaded(permanentPath()), 5);

    // The disk is back: the next save, of one file, writes the kept one with it.
    setWriteFault(nullptr);
    setCoins(7, 5);
    EXPECT_TRUE(saveDocument(save, savePath()));
    EXPECT_FALSE(hasKeptDocuments());
    EXPECT_EQ(onDisk(savePath()), 7);
    EXPECT_EQ(onDisk(permanentPath()), 5);
    EXPECT_FALSE(testing_support::fileExists(savePath() + ".tmp"));
    EXPECT_FALSE(testing_support::fileExists(permanentPath() + ".tmp"));
}

// Whichever of the two the disk refuses, neither file changes; the pair is retried whole.
TEST_F(KeptDocumentsTest, APairHalfRefusedChangesNeitherFileAndIsRetriedWhole) {
    for (const std::string& refused : {savePath(), permanentPath()}) {
        SCOPED_TRACE(refused);
        int tries = 0;
        setWriteFault([&](const std::string& path) {
            tries += path == refused;
            return path == refused;
        });
        const int before = onDisk(savePath());
        setCoins(before + 1, before + 1);
        EXPECT_FALSE(saveBothDocuments(save, permanent));
        EXPECT_EQ(onDisk(savePath()), before);
        EXPECT_EQ(onDisk(permanentPath()), before);
        EXPECT_FALSE(writeKeptDocuments()) << "still refused";
        EXPECT_EQ(tries, 2);
        setWriteFault(nullptr);
        EXPECT_TRUE(writeKeptDocuments());
        EXPECT_EQ(onDisk(savePath()), before + 1);
        EXPECT_EQ(onDisk(permanentPath()), before + 1);
    }
}

// A folder standing where the temporary goes refuses the write as a full disk would.
TEST_F(KeptDocumentsTest, APathTheTemporaryCannotBeMadeAtKeepsTheSaveToo) {
    ASSERT_TRUE(std::filesystem::create_directory(savePath() + ".tmp"));
    setCoins(3, 3);
    EXPECT_FALSE(saveBothDocuments(save, permanent));
    EXPECT_EQ(loaded(savePath()), 3);
    EXPECT_EQ(onDisk(savePath()), 0);
    std::filesystem::remove(savePath() + ".tmp");
    EXPECT_TRUE(writeKeptDocuments());
    EXPECT_EQ(onDisk(savePath()), 3);
    EXPECT_EQ(onDisk(permanentPath()), 3);
}

}  // namespace
