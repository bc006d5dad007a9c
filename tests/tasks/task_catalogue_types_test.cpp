// The 60 task types as a run tests them: for each, counters that just miss its threshold leave the
// task open and counters that just meet it complete it on that frame; the tests compare unsigned
// except those on the whole metres; an unknown type never completes; and each type shows the
// progress counter of its key.
#include <climits>
#include <string>
#include <vector>

#include "run/TaskProgress.h"
#include "tasks/TaskRunFixture.h"

namespace {

using G = GameMain;

// One counter to set on a run before it is evaluated. The member pointer lets the tables name a
// GameMain field as data.
struct Set {
    int G::*member;
    int value;
};
using Counters = std::vector<Set>;

// The expectation for one task type. Each entry of misses gets a run of its own and must leave the
// task open; meets must complete it.
struct Case {
    int type;
    std::vector<Counters> misses;
    Counters meets;
};

constexpr auto coins = &G::runCoins;
constexpr auto shown = &G::runMetres;
constexpr auto metres = &G::metres;  // also sets the published distance, as the frame loop does
constexpr auto fish = &G::runFishHits;
constexpr auto revives = &G::runRevives;
constexpr auto uses1 = &G::runSkillUses1;
constexpr auto uses2 = &G::runSkillUses2;
// This and the next two count one source alone. Types 33, 36 and 42 pair them with a high general
// counter (5000 metres or coins) in the miss, so reading the general one by mistake would complete
// the task and fail the test.
constexpr auto skillCoins3 = &G::runSkillCoins3;
constexpr auto skillCoins4 = &G::runSkillCoins4;
constexpr auto ship5 = &G::runShip5Metres;
constexpr auto lifeCoins = &G::savedTotalcoin;
constexpr auto lifeSpace = &G::savedTotalspace;
constexpr auto lifeFish = &G::savedTotalZSW;
constexpr auto lifeUses1 = &G::savedTotalUSEfyqtKQFHZnum;
constexpr auto lifeUses2 = &G::savedTotalUSEhjqKQTJQtnum;
constexpr auto lifeSkillCoins3 = &G::savedTotalUSEclqtGetCoin;
constexpr auto lifeSkillCoins4 = &G::savedTotalUSEfhqtGetCoin;
constexpr auto lifeShip5 = &G::savedTotalUSEryqtGospace;
constexpr auto shields = &G::pickedShields;
constexpr auto boosts = &G::pickedBoosts;
constexpr auto magnets = &G::pickedMagnets;
constexpr auto chests = &G::pickedChests;
constexpr auto gems = &G::pickedSMKS;
constexpr auto allRevives = &G::totalRevives;

// Sums split over both counters, so a test that reads only one of them misses.
const std::vector<Case>& cases() {
    // For a sum such as type 3, the miss is 499 + 500 = 999 and the meet is 500 + 500 = 1000.
    // Types 9, 10, 19, 20 and 28 have a second miss that reaches the distance but has 2 coins or 1
    // fish hit, so distance alone must not complete them.
    static const std::vector<Case> table = {
        {1, {{{coins, 99}}}, {{coins, 100}}},
        {2, {{{revives, 0}}}, {{revives, 1}}},
        {3, {{{coins, 499}, {lifeCoins, 500}}}, {{coins, 500}, {lifeCoins, 500}}},
        {4, {{{shown, 1000}, {lifeSpace, 999}}}, {{shown, 1000}, {lifeSpace, 1000}}},
        {5, {{{shown, 999}}}, {{shown, 1000}}},
        {6, {{{uses1, 2}}}, {{uses1, 3}}},
        {7, {{{coins, 199}}}, {{coins, 200}}},
        {8, {{{shields, 4}}}, {{shields, 5}}},
        {9, {{{metres, 499}}, {{metres, 500}, {coins, 2}}}, {{metres, 500}}},
        {10, {{{metres, 299}}, {{metres, 300}, {fish, 1}}}, {{metres, 300}}},
        {11, {{{fish, 4}}}, {{fish, 5}}},
        {12, {{{coins, 499}}}, {{coins, 500}}},
        {13, {{{shown, 1499}}}, {{shown, 1500}}},
        {14, {{{coins, 1000}, {lifeCoins, 999}}}, {{coins, 1000}, {lifeCoins, 1000}}},
        {15, {{{uses1, 5}, {lifeUses1, 4}}}, {{uses1, 5}, {lifeUses1, 5}}},
        {16, {{{coins, 999}}}, {{coins, 1000}}},
        {17, {{{shown, 1999}}}, {{shown, 2000}}},
        {18, {{{uses2, 2}}}, {{uses2, 3}}},
        {19, {{{metres, 749}}, {{metres, 750}, {coins, 2}}}, {{metres, 750}}},
        {20, {{{metres, 499}}, {{metres, 500}, {fish, 1}}}, {{metres, 500}}},
        {21, {{{fish, 9}}}, {{fish, 10}}},
        {22, {{{shown, 2500}, {lifeSpace, 2499}}}, {{shown, 2500}, {lifeSpace, 2500}}},
        {23, {{{boosts, 4}}}, {{boosts, 5}}},
        {24, {{{uses2, 5}, {lifeUses2, 4}}}, {{uses2, 5}, {lifeUses2, 5}}},
        {25, {{{coins, 2500}, {lifeCoins, 2499}}}, {{coins, 2500}, {lifeCoins, 2500}}},
        {26, {{{revives, 3}}}, {{revives, 4}}},
        {27, {{{coins, 1999}}}, {{coins, 2000}}},
        {28, {{{metres, 999}}, {{metres, 1000}, {coins, 2}}}, {{metres, 1000}}},
        {29, {{{fish, 25}, {lifeFish, 24}}}, {{fish, 25}, {lifeFish, 25}}},
        {30, {{{allRevives, 4}}}, {{allRevives, 5}}},
        {31, {{{boosts, 4}}}, {{boosts, 5}}},
        {32, {{{coins, 4000}, {lifeCoins, 3999}}}, {{coins, 4000}, {lifeCoins, 4000}}},
        {33, {{{ship5, 1999}, {shown, 5000}}}, {{ship5, 2000}}},
        {34, {{{fish, 14}}}, {{fish, 15}}},
        {35, {{{shown, 5000}, {lifeSpace, 4999}}}, {{shown, 5000}, {lifeSpace, 5000}}},
        {36, {{{skillCoins3, 1999}, {coins, 5000}}}, {{skillCoins3, 2000}}},
        {37, {{{magnets, 4}}}, {{magnets, 5}}},
        {38, {{{shown, 2499}}}, {{shown, 2500}}},
        {39, {{{coins, 5000}, {lifeCoins, 4999}}}, {{coins, 5000}, {lifeCoins, 5000}}},
        {40, {{{chests, 4}}}, {{chests, 5}}},
        {41, {{{coins, 2999}}}, {{coins, 3000}}},
        {42, {{{skillCoins4, 1999}, {coins, 5000}}}, {{skillCoins4, 2000}}},
        {43, {{{allRevives, 19}}}, {{allRevives, 20}}},
        {44, {{{shown, 4999}}}, {{shown, 5000}}},
        {45, {{{fish, 19}}}, {{fish, 20}}},
        {46, {{{fish, 40}, {lifeFish, 34}}}, {{fish, 40}, {lifeFish, 35}}},
        {47,
         {{{skillCoins3, 10000}, {lifeSkillCoins3, 9999}}},
         {{skillCoins3, 10000}, {lifeSkillCoins3, 10000}}},
        {48, {{{shown, 10000}, {lifeSpace, 9999}}}, {{shown, 10000}, {lifeSpace, 10000}}},
        {49, {{{coins, 10000}, {lifeCoins, 9999}}}, {{coins, 10000}, {lifeCoins, 10000}}},
        {50, {{{fish, 50}, {lifeFish, 49}}}, {{fish, 50}, {lifeFish, 50}}},
        {51, {{{gems, 4}}}, {{gems, 5}}},
        {52, {{{shown, 7999}}}, {{shown, 8000}}},
        {53, {{{allRevives, 39}}}, {{allRevives, 40}}},
        {54, {{{fish, 29}}}, {{fish, 30}}},
        {55,
         {{{skillCoins4, 15000}, {lifeSkillCoins4, 14999}}},
         {{skillCoins4, 15000}, {lifeSkillCoins4, 15000}}},
        {56, {{{shown, 25000}, {lifeSpace, 24999}}}, {{shown, 25000}, {lifeSpace, 25000}}},
        {57, {{{ship5, 25000}, {lifeShip5, 24999}}}, {{ship5, 25000}, {lifeShip5, 25000}}},
        {58, {{{revives, 7}}}, {{revives, 8}}},
        {59, {{{coins, 25000}, {lifeCoins, 24999}}}, {{coins, 25000}, {lifeCoins, 25000}}},
        {60, {{{shown, 9999}}}, {{shown, 10000}}},
    };
    return table;
}

// Both the threshold tests and the signedness tests go through completes(), so each check there
// also covers what is written to the save.
class TaskTypesTest : public tasks_testing::TaskRunTest {
protected:
    // A run whose only open task is of the type, with the counters set; then one evaluation.
    // True when the task completed.
    bool completes(int type, const Counters& counters) {
        // The type is put in place before the run is built. With a single open task, index 0 below
        // refers to it both in the run's flags and in the RWTX list.
        openOnly({type});
        engine::RefPtr<GameMain> run = buildRun();
        EXPECT_TRUE(run);
        // EXPECT_TRUE does not stop a function that returns bool, so this return keeps a failed
        // build from being dereferenced.
        if (!run) return false;
        // Counters that the case leaves out keep the values the new run starts with. Nothing
        // carries over from an earlier case, because the run is built afresh on each call.
        for (const Set& s : counters) {
            // The dot binds tighter than ->*, so s.member is read first and then applied to the
            // run.
            run.get()->*s.member = s.value;
            // Pointers to different members compare unequal, so only the whole metres also set
            // currentSpace. The shown metres are a separate counter and leave it alone.
            if (s.member == metres) run->currentSpace = s.value;
        }
        // There is just this one evaluation, so a task that needed a second frame to complete
        // would count as still open.
        run->dealTaskEveryTimes();
        // The emptiness test comes first because index 0 of an empty vector must not be read.
        const bool done = !run->taskDoneThisRun.empty() && run->taskDoneThisRun[0];
        // The flag in memory and the isHav text in the save have to agree in both directions: a
        // completion must be written, and an open task must still read "false".
        EXPECT_EQ(savestore::attributeText(nth(run->saveRoot, "RWTX", 0), "isHav"), done ? "true" : "false");
        return done;
    }
};

TEST_F(TaskTypesTest, EachTypeStaysOpenJustBelowItsThresholdAndCompletesAtIt) {
    // Guards against a lost row. Without it a type dropped from the table would simply go
    // untested.
    ASSERT_EQ(cases().size(), 60u);
    for (const Case& c : cases()) {
        // The trace also labels failures raised inside completes(), which does not name the type
        // itself.
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        // Each miss builds its own run, so a type with two misses is checked for each condition
        // separately.
        for (const Counters& miss : c.misses) EXPECT_FALSE(completes(c.type, miss)) << "just below";
        EXPECT_TRUE(completes(c.type, c.meets)) << "at the threshold";
    }
}

// With a 32-bit int, -2 reads as 4294967294 and passes 100. 2 + INT_MAX gives 2147483649 and
// passes 1000, while 2 + 4294967295 wraps to 1 and does not. Read unsigned, -600 metres would pass
// 500, so that row fails if the metres lose their sign.
TEST_F(TaskTypesTest, LifetimeAndRunCountersCompareUnsignedAndTheMetresSigned) {
    const struct {
        const char* what;
        int type;
        Counters counters;
        bool completes;
    } cases[] = {
        {"a negative coin count reads as a huge one", 1, {{coins, -2}}, true},
        {"a sum past the int range wraps, still huge", 3, {{coins, 2}, {lifeCoins, INT_MAX}}, true},
        {"a sum that wraps round to a small number", 3, {{coins, 2}, {lifeCoins, -1}}, false},
        {"negative metres stay below the distance", 9, {{metres, -600}}, false},
    };
    // The local array hides the function cases() here. In the same way c.completes is the expected
    // result, while completes() is the fixture's method.
    for (const auto& c : cases) EXPECT_EQ(completes(c.type, c.counters), c.completes) << c.what;
}

TEST_F(TaskTypesTest, AnUnknownTypeStaysOpenWhateverTheCounters) {
    // 100000 lies above the largest distance or coin threshold in the table, 50000 for types 56,
    // 57 and 59, so a type that fell through to one of the run's coin or distance checks would
    // complete.
    const Counters everything = {{coins, 100000}, {shown, 100000},       {metres, 100000},
                                 {fish, 100000},  {revives, 100},        {uses1, 100},
                                 {uses2, 100},    {skillCoins3, 100000}, {skillCoins4, 100000},
                                 {ship5, 100000}, {allRevives, 100},     {shields, 100}};
    // 0 and 61 are the neighbours of the valid range 1 to 60, and -1 covers a negative type.
    for (int type : {0, 61, -1}) EXPECT_FALSE(completes(type, everything)) << "type " << type;
}

// The by-key table, as a screen reads it: each type shows its key's saved value, the others none.
TEST_F(TaskTypesTest, EachTypeShowsTheSavedValueOfItsProgressKey) {
    // Types listed under one key share its saved value: 3 and 59 both show Totalcoin although
    // their thresholds differ.
    const struct {
        const char* key;
        std::vector<int> types;
    } keys[] = {
        {"Totalcoin", {3, 14, 25, 32, 39, 49, 59}},
        {"Totalspace", {4, 22, 35, 48, 56}},
        {"TotalZSW", {29, 46, 50}},
        {"TotalFHtimes", {30, 43, 53}},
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
    std::vector<std::pair<std::string, int>> values;
    // Entries start as empty strings, and a type that no key claims keeps that as its expectation.
    // Type 1, for example, must show nothing, as must the unknown types 0 and 61.
    std::vector<std::string> expected(62);  // by type, 0 to 61
    // Every key gets its own multiple of 11, from 11 for Totalcoin to 154 for the last, so a type
    // that reads the wrong key shows a different number. TotalgetFHZnum is fifth, so type 8
    // expects "55".
    int value = 11;
    for (const auto& k : keys) {
        values.emplace_back(k.key, value);
        for (int type : k.types) expected[type] = std::to_string(value);
        value += 11;
    }
    // The values have to be in the file before it is loaded below, since the progress text is read
    // from that document and no run is built.
    storeKeys(values);
    savestore::Document save;
    // Stops the test here on failure, because the loop reads from the document's root.
    ASSERT_TRUE(savestore::loadDocument(save, data.file(kSaveFileName)));
    for (int type = 0; type <= 61; ++type)
        EXPECT_EQ(taskProgressText(save.RootElement(), type), expected[type]) << "type " << type;
}

}  // namespace
