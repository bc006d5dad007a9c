// Saves the disk refuses: the refused pair is what the process goes on with, every load reads it,
// and it reaches the files whole with the next save or a retry, never a half of it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/Globals.h"
#include "shell/SaveFixture.h"
#include "shell/SaveInstall.h"
#include "shell/SaveStore.h"

using namespace savestore;
using shell_testing::SaveTest;

namespace {

Element* coins(Document& doc) {
    Element* totals = child(doc.RootElement(), "TotalSingle");
    return child(totals ? totals : child(doc.RootElement(), "TotalData"), "ALLTotalCoin");
}
// The balance in the file itself, and as this process loads it.
int onDisk(const std::string& path) {
    Document doc;
    EXPECT_TRUE(parseDocument(doc, testing_support::readFile(path))) << path;
    return readNumber(coins(doc));
}
int loaded(const std::string& path) {
    Document doc;
    EXPECT_TRUE(loadDocument(doc, path)) << path;
    return readNumber(coins(doc));
}

class KeptDocumentsTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        ASSERT_TRUE(installAndMergeDocuments());
        ASSERT_TRUE(loadDocument(save, savePath()));
        ASSERT_TRUE(loadDocument(permanent, permanentPath()));
    }
    void setCoins(int inSave, int inPermanent) {
        writeNumber(coins(save), inSave);
        writeNumber(coins(permanent), inPermanent);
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

// A start the disk refuses: the installed documents, a rebuilt PermanentData.xml among them, are
// what the process goes on with, so its saves are kept too; they land whole once the disk is back,
// and until then the files keep what the previous process left.
TEST_F(SaveTest, AStartTheDiskRefusesGoesOnWithItsDocumentsAndWritesThemLater) {
    struct Case {
        const char* name;
        bool playedBefore;  // a previous process saved 40 coins, then PermanentData.xml was lost
    } cases[] = {{"first-start", false}, {"rebuilding-a-lost-PermanentData", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetSaveWrites();
        std::filesystem::create_directory(data.file(c.name));
        XMLRources = data.file(c.name);
        const std::string savePath = getXMLfilePath(kSaveFileName);
        const std::string permanentPath = getXMLfilePath(kPermanentFileName);
        const int before = c.playedBefore ? 40 : 0;
        Document save, permanent;
        if (c.playedBefore) {
            ASSERT_TRUE(installAndMergeDocuments());
            ASSERT_TRUE(loadDocument(save, savePath));
            ASSERT_TRUE(loadDocument(permanent, permanentPath));
            writeNumber(coins(save), before);
            writeNumber(coins(permanent), before);
            ASSERT_TRUE(saveBothDocuments(save, permanent));
            std::filesystem::remove(permanentPath);
        }

        setWriteFault([](const std::string&) { return true; });
        installAndMergeDocuments();
        EXPECT_EQ(loaded(savePath), before);
        EXPECT_EQ(loaded(permanentPath), before);
        // A run's save in this process.
        ASSERT_TRUE(loadDocument(save, savePath));
        ASSERT_TRUE(loadDocument(permanent, permanentPath));
        writeNumber(coins(save), before + 5);
        writeNumber(coins(permanent), before + 5);
        EXPECT_FALSE(saveBothDocuments(save, permanent));
        if (c.playedBefore) {
            EXPECT_EQ(onDisk(savePath), before) << "the previous values stay on disk";
        }

        setWriteFault(nullptr);
        EXPECT_TRUE(writeKeptDocuments());
        EXPECT_EQ(onDisk(savePath), before + 5);
        EXPECT_EQ(onDisk(permanentPath), before + 5);
    }
}

}  // namespace
