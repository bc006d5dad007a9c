// A run killed at any moment while it saves leaves two files that parse, each holding one whole
// generation of the run's counters, PermanentData.xml never behind the save file.
#include <algorithm>
#include <random>

#include "run/CountersFixture.h"
#include "support/ForkedChild.h"

namespace {

using counters_testing::CountersTest;

class CountersKillTest : public CountersTest {
protected:
    // The generation a file holds: the run's coin and fish-hit counts of one save. A file whose
    // keys come from different saves fails.
    int generation(bool permanent) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, data.file(permanent ? kPermanentFileName : kSaveFileName)));
        const int fishHits = savestore::readNumber(totals(doc, permanent, "LJTotalZSW"));
        EXPECT_EQ(savestore::readNumber(totals(doc, permanent, "ALLTotalCoin")), 2 * fishHits);
        EXPECT_EQ(savestore::readNumber(totals(doc, permanent, "Totalcoin")), 2 * fishHits);
        EXPECT_EQ(savestore::readNumber(totals(doc, permanent, "ALLTotalSpace")), fishHits);
        return fishHits;
    }
};

TEST_F(CountersKillTest, AKillDuringTheRunsSavesLeavesWholeGenerations) {
    storeTasks({{3, false}});  // Totalcoin is measured, so it follows the run too
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    std::mt19937 rng(2026);
    int furthest = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Each save is one generation: two more coins, one more fish hit, one more metre. It is
        // killed a random moment after its first save.
        ASSERT_NO_FATAL_FAILURE(testing_support::runAndKill(
            [&](testing_support::ChildSignal& firstSave) {
                for (unsigned metres = 0;; ++metres) {
                    run->setXMLjb(0);
                    run->setXMLzsw();
                    run->setXMLspace(metres);
                    run->saveFile();
                    firstSave.tell();
                }
            },
            rng));
        const int saved = generation(false);
        const int permanent = generation(true);
        ASSERT_FALSE(HasFailure());
        EXPECT_GE(permanent, saved) << "PermanentData.xml is renamed first";
        furthest = std::max(furthest, saved);
        // Each saver starts from the run as built: the files go back to generation 0.
        storeKeys({{"ALLTotalCoin", 0}, {"Totalcoin", 0}, {"LJTotalZSW", 0}, {"ALLTotalSpace", 0}});
    }
    EXPECT_GT(furthest, 0) << "no saver got to save";
}

}  // namespace
