// The 31 persistent keys: each loads into its counter and is written into both documents, the
// lifetime sums gain a run's counts once however often it saves, task-scoped keys hold their sum
// only while a current task measures them, and the bests are raised at a save.
#include <functional>

#include "run/CountersFixture.h"

namespace {

using counters_testing::CountersTest;
using counters_testing::Task;

struct Key {
    const char* key;
    std::function<long long(const GameMain&)> loadedInto;
    int written;     // after playRun, from the values storedValue gives
    int measuredBy;  // a task type that measures the key; 0: always written
};

// Key i of the list is stored as 100 * (i + 1).
int storedValue(int index) {
    return 100 * (index + 1);
}

// Counts of one run, the way the frame loop, the power-ups, the revive dialog and the rank
// chain change them.
void playRun(GameMain& run) {
    run.shipChosen = 5;
    run.metres = 49;
    run.setXMLspace(49);  // shown 50 metres
    run.runCoins = 70;
    run.runRevives = 1;
    run.totalRevives += 1;
    run.spentSMKS += 5;
    run.ownedSMKS -= 1;
    const int picks[] = {200, 201, 201, 202, 202, 202, 203, 203, 203, 203, 204, 204, 204, 204, 204};
    for (int tag : picks) run.setXMLprops(tag);
    run.propsPicked = 15;  // score: 50 shown metres + 150
    for (int i = 0; i < 6; ++i) run.setXMLzsw();
    run.runSkillUses1 = 3;
    run.runSkillUses2 = 4;
    run.runSkillCoins3 = 8;
    run.runSkillCoins4 = 12;
    run.tasksDone += 2;
    run.taskLevel = 9;
    run.savedALLTotalCoin += 1000;  // a rank-up's reward
}

const std::vector<Key>& keys() {
    static const std::vector<Key> table = {
        {"LJTotalFHTimes", [](const GameMain& g) { return g.savedLJTotalFHTimes; }, 101, 0},
        {"LJTotalGetFHZTimes", [](const GameMain& g) { return g.savedLJTotalGetFHZTimes; }, 201, 0},
        {"LJTotalGetCLTimes", [](const GameMain& g) { return g.savedLJTotalGetCLTimes; }, 303, 0},
        {"LJTotalGetBXTimes", [](const GameMain& g) { return g.savedLJTotalGetBXTimes; }, 404, 0},
        {"LJTotalGetZTQTimes", [](const GameMain& g) { return g.savedLJTotalGetZTQTimes; }, 502, 0},
        {"LJTotalZSW", [](const GameMain& g) { return g.savedLJTotalZSW; }, 606, 0},
        {"HighGetCoin", [](const GameMain& g) { return g.bestRunCoins; }, 700, 0},
        {"HighScore", [](const GameMain& g) { return g.bestMetres; }, 800, 0},
        {"HighScoreCoin", [](const GameMain& g) { return g.bestMetresCoins; }, 900, 0},
        {"ALLTotalSCore", [](const GameMain& g) { return g.savedALLTotalSCore; }, 1200, 0},
        {"ALLTotalSpace", [](const GameMain& g) { return g.savedALLTotalSpace; }, 1150, 0},
        {"ALLTotalCoin", [](const GameMain& g) { return g.savedALLTotalCoin; }, 2270, 0},
        {"AllTotalSMKS", [](const GameMain& g) { return g.ownedSMKS; }, 1304, 0},
        {"TotalDianshu", [](const GameMain& g) { return g.tasksDone; }, 1402, 0},
        {"TotalFHtimes", [](const GameMain& g) { return g.totalRevives; }, 1501, 30},
        {"TotalScore", [](const GameMain& g) { return g.savedTotalScore; }, 1800, 0},
        {"Totallevel", [](const GameMain& g) { return g.taskLevel; }, 9, 0},
        {"Totalcoin", [](const GameMain& g) { return g.savedTotalcoin; }, 1870, 3},
        {"Totalspace", [](const GameMain& g) { return g.savedTotalspace; }, 1950, 4},
        {"TotalZSW", [](const GameMain& g) { return g.savedTotalZSW; }, 2006, 29},
        {"TotalUseSMKSFHnum", [](const GameMain& g) { return g.spentSMKS; }, 2105, 0},
        {"TotalgetFHZnum", [](const GameMain& g) { return g.pickedShields; }, 2201, 8},
        {"TotalgetTGQnum", [](const GameMain& g) { return g.pickedBoosts; }, 2302, 23},
        {"TotalgetCLnum", [](const GameMain& g) { return g.pickedMagnets; }, 2403, 37},
        {"TotalgetBXnum", [](const GameMain& g) { return g.pickedChests; }, 2504, 40},
        {"TotalgetSMKSnum", [](const GameMain& g) { return g.pickedSMKS; }, 2605, 51},
        {"TotalUSEfyqtKQFHZnum", [](const GameMain& g) { return g.savedTotalUSEfyqtKQFHZnum; }, 2703, 15},
        {"TotalUSEhjqKQTJQtnum", [](const GameMain& g) { return g.savedTotalUSEhjqKQTJQtnum; }, 2804, 24},
        {"TotalUSEclqtGetCoin", [](const GameMain& g) { return g.savedTotalUSEclqtGetCoin; }, 2908, 47},
        {"TotalUSEfhqtGetCoin", [](const GameMain& g) { return g.savedTotalUSEfhqtGetCoin; }, 3012, 55},
        {"TotalUSEryqtGospace", [](const GameMain& g) { return g.savedTotalUSEryqtGospace; }, 3150, 57},
    };
    return table;
}

class KeysTest : public CountersTest {
protected:
    void storeEveryKey() {
        std::vector<std::pair<std::string, int>> values;
        for (int i = 0; i < static_cast<int>(keys().size()); ++i)
            values.emplace_back(keys()[i].key, storedValue(i));
        values.emplace_back("CurrentScore", 77);  // the run neither reads nor writes the Current keys
        storeKeys(values);
    }
    // Every key in both files as written after playRun, with only `measured` of the task-scoped
    // keys holding its sum.
    void expectWritten(const char* measured) {
        for (const Key& k : keys()) {
            int expected = k.measuredBy == 0 || std::string(k.key) == measured ? k.written : 0;
            EXPECT_EQ(savedKey(false, k.key), expected) << k.key << " in the save file";
            EXPECT_EQ(savedKey(true, k.key), expected) << k.key << " in PermanentData.xml";
        }
    }
};

TEST_F(KeysTest, EveryKeyLoadsIntoItsCounterAndIsWrittenIntoBothDocuments) {
    ASSERT_EQ(keys().size(), 31u);
    storeEveryKey();
    storeTasks({{1, false}, {2, false}, {5, false}});  // none measures a lifetime key
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    for (int i = 0; i < static_cast<int>(keys().size()); ++i)
        EXPECT_EQ(keys()[i].loadedInto(*run), storedValue(i)) << keys()[i].key;
    EXPECT_EQ(run->bestMetresAtStart, 800u);
    EXPECT_EQ(run->tasksDoneAtStart, 1400);
    EXPECT_EQ(run->runCoins + run->runMetres + run->runScore + run->runRevives + run->runFishHits, 0);

    playRun(*run);
    run->saveFile();
    expectWritten("");
    EXPECT_EQ(savedKey(false, "CurrentScore"), 77);
    EXPECT_EQ(run->bestMetresAtStart, 800u);
    EXPECT_EQ(run->tasksDoneAtStart, 1400);
}

// Each type of the task-scoped lists, as the only lifetime task of the three current ones.
TEST_F(KeysTest, ATaskScopedKeyHoldsItsSumOnlyWhileACurrentTaskMeasuresIt) {
    const struct {
        const char* key;
        std::vector<int> types;
    } scoped[] = {
        {"TotalFHtimes", {30, 43, 53}},
        {"Totalcoin", {3, 14, 25, 32, 39, 49, 59}},
        {"Totalspace", {4, 22, 35, 48, 56}},
        {"TotalZSW", {29, 46, 50}},
        {"TotalgetFHZnum", {8}},
        {"TotalgetTGQnum", {23, 31}},
        {"TotalgetCLnum", {37}},
        {"TotalgetBXnum", {40}},
        {"TotalgetSMKSnum", {51}},
        {"TotalUSEfyqtKQFHZnum", {15}},
        {"TotalUSEhjqKQTJQtnum", {24}},
        {"TotalUSEclqtGetCoin", {47}},
        {"TotalUSEfhqtGetCoin", {55}},
        {"TotalUSEryqtGospace", {57}},
    };
    storeEveryKey();
    for (const auto& s : scoped) {
        for (int type : s.types) {
            SCOPED_TRACE(testing::Message() << s.key << " by type " << type);
            // The measuring task as the third current task, behind completed and plain ones.
            storeTasks({{1, false}, {7, true}, {2, false}, {type, false}});
            engine::RefPtr<GameMain> run = buildRun();
            ASSERT_TRUE(run);
            playRun(*run);
            run->saveFile();
            expectWritten(s.key);
            run = nullptr;
            storeEveryKey();
        }
    }
}

// A task of type 8 carries two shields from an earlier run; this run picks up one.
TEST_F(KeysTest, ACarriedSumGrowsByThisRunsPickupsAndTheLifetimeKeyByThemOnly) {
    storeKeys({{"TotalgetFHZnum", 2}, {"LJTotalGetFHZTimes", 40}});
    storeTasks({{8, false}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->setXMLprops(200);
    run->saveFile();
    EXPECT_EQ(savedKey(false, "TotalgetFHZnum"), 3);
    EXPECT_EQ(savedKey(false, "LJTotalGetFHZTimes"), 41);
}

TEST_F(KeysTest, SavingAgainCountsTheRunOnce) {
    storeKeys({{"ALLTotalCoin", 500}, {"ALLTotalSpace", 1000}, {"LJTotalZSW", 5}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->runCoins = 10;
    run->setXMLspace(99);
    run->setXMLzsw();
    run->saveFile();                // pause
    run->saveFile();                // back key
    run->savedALLTotalCoin += 300;  // a rank-up
    run->runCoins = 16;
    run->setXMLspace(149);
    run->saveFile();  // game over
    run->saveFile();  // destruction
    for (bool permanent : {false, true}) {
        EXPECT_EQ(savedKey(permanent, "ALLTotalCoin"), 500 + 300 + 16);
        EXPECT_EQ(savedKey(permanent, "ALLTotalSpace"), 1000 + 150);
        EXPECT_EQ(savedKey(permanent, "LJTotalZSW"), 6);
    }
}

TEST_F(KeysTest, BestsAreRaisedWhenTheRunReachesThem) {
    const struct {
        int highGetCoin, highScore, highScoreCoin;
        int runCoins;
        unsigned shownMetres;
        int wantHighGetCoin, wantHighScore, wantHighScoreCoin;
    } cases[] = {
        {700, 1000, 55, 70, 300, 700, 1000, 55},  // behind both bests: nothing changes
        {70, 300, 55, 70, 300, 70, 300, 70},      // exactly at both bests: this run's coins
        {10, 100, 55, 80, 301, 80, 301, 80},      // beyond both
        {100, 5000, 55, 120, 20, 120, 5000, 55},  // a coin best on a short run
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "best " << c.highScore << " run " << c.shownMetres);
        storeKeys(
            {{"HighGetCoin", c.highGetCoin}, {"HighScore", c.highScore}, {"HighScoreCoin", c.highScoreCoin}});
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        run->runCoins = c.runCoins;
        run->setXMLspace(c.shownMetres - 1);
        run->saveFile();
        for (bool permanent : {false, true}) {
            EXPECT_EQ(savedKey(permanent, "HighGetCoin"), c.wantHighGetCoin);
            EXPECT_EQ(savedKey(permanent, "HighScore"), c.wantHighScore);
            EXPECT_EQ(savedKey(permanent, "HighScoreCoin"), c.wantHighScoreCoin);
        }
        EXPECT_EQ(run->bestMetresAtStart, static_cast<unsigned>(c.highScore)) << "game over compares with it";
    }
}

}  // namespace
