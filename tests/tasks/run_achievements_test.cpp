// The achievements a save of a run grants: the rank windows (1 to 5), the balance the save writes
// (21 to 25), the lifetime distance it writes (26 to 29) and the run's shown distance (30 to 35),
// each just missed and just met, marked in both documents; one already earned stays earned, and
// the run grants none of the others.
#include <set>
#include <string>
#include <vector>

#include "tasks/TaskRunFixture.h"

namespace {

using G = GameMain;

// One field of the run and the value the test puts in it. The pointer to member lets a row of the
// table name several fields, which one loop then writes the same way.
struct Set {
    int G::*member;
    int value;
};

// Id n stands at place n - 1 in both lists, so this bound serves the loop that writes the flags
// and the one that checks them.
constexpr int kAchievements = 35;

class RunAchievementsTest : public tasks_testing::TaskRunTest {
protected:
    // Only these achievements earned, in both files (the list holds ids 1 to 35 in order).
    void earnOnly(const std::set<int>& ids) {
        // All 35 flags are written, "false" as well as "true". The files still hold what the case
        // before saved, and an achievement left earned there would stay earned and spoil the next
        // row.
        editFiles([&](savestore::Document& save, savestore::Document& permanent) {
            for (int id = 1; id <= kAchievements; ++id) {
                const char* flag = ids.count(id) ? "true" : "false";
                savestore::setAttributeText(nth(save.RootElement(), "CJTX", id - 1), "isHaved", flag);
                savestore::setAttributeText(nth(permanent.RootElement(), "AchieveData", id - 1), "isHaved",
                                            flag);
            }
        });
    }
};

TEST_F(RunAchievementsTest, ASaveGrantsWhatTheRunHasReachedInBothDocuments) {
    constexpr auto rank = &G::taskLevel;
    constexpr auto balance = &G::savedALLTotalCoin;
    constexpr auto coins = &G::runCoins;
    constexpr auto lifetime = &G::savedALLTotalSpace;
    constexpr auto shown = &G::runMetres;
    // Ranks are windows: rank 4 grants 2 but not 1, which belongs to ranks 2 and 3. The distance
    // groups add up: 3000 shown metres grant 30 and 31 together. Lifetime distance includes the
    // run, so 9000 + 999 = 9999 misses 26 and 9001 + 999 = 10000 meets it.
    const struct {
        std::vector<Set> values;
        std::set<int> earnedBefore;
        std::set<int> earnedAfter;
    } cases[] = {
        {{{rank, 1}}, {}, {}},
        {{{rank, 2}}, {}, {1}},
        {{{rank, 3}}, {}, {1}},
        {{{rank, 4}}, {}, {2}},
        {{{rank, 5}}, {}, {2}},
        {{{rank, 6}}, {}, {3}},
        {{{rank, 7}}, {}, {3}},
        {{{rank, 8}}, {}, {4}},
        {{{rank, 9}}, {}, {4}},
        {{{rank, 10}}, {}, {5}},
        {{{rank, 11}}, {}, {5}},
        {{{balance, 1000}, {coins, 499}}, {}, {}},
        {{{balance, 1000}, {coins, 500}}, {}, {21}},
        {{{balance, 10000}, {coins, 499}}, {}, {21}},
        {{{balance, 10000}, {coins, 500}}, {}, {21, 22}},
        {{{balance, 200000}, {coins, 499}}, {}, {21, 22}},
        {{{balance, 200000}, {coins, 500}}, {}, {21, 22, 23}},
        {{{balance, 500000}, {coins, 499}}, {}, {21, 22, 23}},
        {{{balance, 500000}, {coins, 500}}, {}, {21, 22, 23, 24}},
        {{{balance, 1000000}, {coins, 499}}, {}, {21, 22, 23, 24}},
        {{{balance, 1000000}, {coins, 500}}, {}, {21, 22, 23, 24, 25}},
        {{{lifetime, 9000}, {shown, 999}}, {}, {}},
        {{{lifetime, 9001}, {shown, 999}}, {}, {26}},
        {{{lifetime, 49000}, {shown, 999}}, {}, {26}},
        {{{lifetime, 49001}, {shown, 999}}, {}, {26, 27}},
        {{{lifetime, 99000}, {shown, 999}}, {}, {26, 27}},
        {{{lifetime, 99001}, {shown, 999}}, {}, {26, 27, 28}},
        {{{lifetime, 999000}, {shown, 999}}, {}, {26, 27, 28}},
        {{{lifetime, 999001}, {shown, 999}}, {}, {26, 27, 28, 29}},
        {{{shown, 1000}}, {}, {30}},
        {{{shown, 2999}}, {}, {30}},
        {{{shown, 3000}}, {}, {30, 31}},
        {{{shown, 4999}}, {}, {30, 31}},
        {{{shown, 5000}}, {}, {30, 31, 32}},
        {{{shown, 7999}}, {}, {30, 31, 32}},
        {{{shown, 8000}}, {}, {30, 31, 32, 33}},
        {{{shown, 9999}}, {}, {30, 31, 32, 33}},
        {{{shown, 10000}}, {}, {26, 30, 31, 32, 33, 34}},  // the run's distance is lifetime distance too
        {{{shown, 19999}}, {}, {26, 30, 31, 32, 33, 34}},
        {{{shown, 20000}}, {}, {26, 30, 31, 32, 33, 34, 35}},
        {{{rank, 4}}, {1, 6, 14, 30}, {1, 2, 6, 14, 30}},  // earned ones stay earned
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const Set& s : c.values) trace += std::to_string(s.value) + " ";
        SCOPED_TRACE(trace);
        earnOnly(c.earnedBefore);
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        // Rank 1 with no coins and no distance grants nothing, as the first row shows, so whatever
        // is granted below comes from the fields the row sets.
        run->taskLevel = 1;
        run->savedALLTotalCoin = run->runCoins = run->savedALLTotalSpace = run->runMetres = 0;
        for (const Set& s : c.values) run.get()->*s.member = s.value;
        run->saveFile();
        // Read back from disk after the save. The table below points into these two documents, so
        // they must live until the checks are done.
        savestore::Document save, permanent;
        ASSERT_TRUE(savestore::loadDocument(save, data.file(kSaveFileName)));
        ASSERT_TRUE(savestore::loadDocument(permanent, data.file(kPermanentFileName)));
        // The run's own documents and the saved files are checked apart, so a grant that reaches
        // only memory, or only one of the two files, fails with the place named.
        const struct {
            const char* what;
            savestore::Element* root;
            const char* list;
        } lists[] = {{"run's save file", run->saveRoot, "CJTX"},
                     {"run's PermanentData.xml", run->permanentRoot, "AchieveData"},
                     {"saved save file", save.RootElement(), "CJTX"},
                     {"saved PermanentData.xml", permanent.RootElement(), "AchieveData"}};
        // All 35 ids are compared in all four lists, 140 checks for a row, so a grant the row does
        // not expect fails just like a missing one.
        for (const auto& l : lists)
            for (int id = 1; id <= kAchievements; ++id)
                EXPECT_EQ(savestore::attributeText(nth(l.root, l.list, id - 1), "isHaved"),
                          c.earnedAfter.count(id) ? "true" : "false")
                    << "achievement " << id << " in the " << l.what;
    }
}

}  // namespace
