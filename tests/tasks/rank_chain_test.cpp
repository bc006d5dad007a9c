// The rank chain as completions drive it: every sixth completed task raises the rank up to 11 and
// pays the new rank's coins and SMKS once, a saved rank at or above the count's rank pays nothing,
// and the run's next save writes the count, the rank and the balances into both documents.
#include <string>
#include <vector>

#include "tasks/TaskRunFixture.h"

namespace {

class RankChainTest : public tasks_testing::TaskRunTest {};

TEST_F(RankChainTest, EverySixthCompletionRaisesTheRankAndPaysItOnce) {
    constexpr int kCoins = 1000, kSmks = 10, kRunCoins = 100;
    const struct {
        const char* what;
        int done, level, completions;
        int doneAfter, levelAfter, coinsPaid, smksPaid;
    } cases[] = {
        {"the 5th pays nothing", 4, 1, 1, 5, 1, 0, 0},
        {"the 6th raises to 2", 5, 1, 1, 6, 2, 200, 2},
        {"the 12th raises to 3", 11, 2, 1, 12, 3, 300, 3},
        {"the 54th raises to 10", 53, 9, 1, 54, 10, 5000, 10},
        {"the 60th raises to 11 and pays nothing", 59, 10, 1, 60, 11, 0, 0},
        {"the 61st changes only the count", 60, 11, 1, 61, 11, 0, 0},
        {"two on one frame across the 6th pay once", 5, 1, 2, 7, 2, 200, 2},
        {"three on one frame across the 12th pay once", 10, 2, 3, 13, 3, 300, 3},
        {"a saved rank above the count's pays nothing", 11, 5, 1, 12, 5, 0, 0},
        {"a saved rank equal to the count's pays nothing", 5, 2, 1, 6, 2, 0, 0},
        {"the count's rank passing a saved one pays", 23, 4, 1, 24, 5, 800, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openOnly(std::vector<int>(c.completions, 1));
        storeKeys({{"TotalDianshu", c.done},
                   {"Totallevel", c.level},
                   {"ALLTotalCoin", kCoins},
                   {"AllTotalSMKS", kSmks}});
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        run->runCoins = kRunCoins;
        run->dealTaskEveryTimes();
        EXPECT_EQ(run->tasksDone, c.doneAfter);
        EXPECT_EQ(run->tasksDoneAtStart, c.done);
        EXPECT_EQ(run->taskLevel, c.levelAfter);
        EXPECT_EQ(run->savedALLTotalCoin, kCoins + c.coinsPaid);
        EXPECT_EQ(run->ownedSMKS, kSmks + c.smksPaid);

        run->saveFile();
        for (bool permanent : {false, true}) {
            SCOPED_TRACE(permanent ? "PermanentData.xml" : "save file");
            EXPECT_EQ(savedKey(permanent, "TotalDianshu"), c.doneAfter);
            EXPECT_EQ(savedKey(permanent, "Totallevel"), c.levelAfter);
            EXPECT_EQ(savedKey(permanent, "ALLTotalCoin"), kCoins + c.coinsPaid + kRunCoins);
            EXPECT_EQ(savedKey(permanent, "AllTotalSMKS"), kSmks + c.smksPaid);
        }
    }
}

}  // namespace
