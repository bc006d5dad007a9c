/*
 * Answers questions about task types from one table whose rows point at TaskCounters members, so a
 * test is a lookup and a comparison with no code per type. typeOf turns an id into a row, or null
 * for an unknown id, and its callers read the columns they need. The key functions go the other
 * way and scan the rows for a progress key. pickCurrentTasks leaves the table aside and walks two
 * XML trees in step to find the open tasks.
 */
#include "run/TaskCatalogue.h"

#include <algorithm>
#include <cstdint>

namespace tasks {
namespace {

using C = TaskCounters;

// One task type: its test is `counter` (+ `plus`) >= `threshold`, and `mustBeZero` is 0 on the
// same frame. Sums wrap at 32 bits and compare unsigned; a test on `metres` compares signed.
struct TaskType {
    int C::*counter;
    // Null where one counter is enough. Row 8 is such a case: pickedShields already includes the
    // loaded total, and adding a saved value would count it twice.
    int C::*plus;
    std::uint32_t threshold;
    // Null for a type without a zero condition. Row 9 wants 500 metres while runCoins is still 0,
    // so a single coin makes the test fail.
    int C::*mustBeZero;
    const char* progressKey;  // "" when the type shows no progress
};

// Task type i + 1 is row i.
const TaskType kTaskTypes[kTaskTypeCount] = {
    /*  1 */ {&C::runCoins, nullptr, 100, nullptr, ""},
    /*  2 */ {&C::runRevives, nullptr, 1, nullptr, ""},
    /*  3 */ {&C::runCoins, &C::savedTotalcoin, 1000, nullptr, "Totalcoin"},
    /*  4 */ {&C::runMetres, &C::savedTotalspace, 2000, nullptr, "Totalspace"},
    /*  5 */ {&C::runMetres, nullptr, 1000, nullptr, ""},
    /*  6 */ {&C::runSkillUses1, nullptr, 3, nullptr, ""},
    /*  7 */ {&C::runCoins, nullptr, 200, nullptr, ""},
    /*  8 */ {&C::pickedShields, nullptr, 5, nullptr, "TotalgetFHZnum"},
    /*  9 */ {&C::metres, nullptr, 500, &C::runCoins, ""},
    /* 10 */ {&C::metres, nullptr, 300, &C::runFishHits, ""},
    /* 11 */ {&C::runFishHits, nullptr, 5, nullptr, ""},
    /* 12 */ {&C::runCoins, nullptr, 500, nullptr, ""},
    /* 13 */ {&C::runMetres, nullptr, 1500, nullptr, ""},
    /* 14 */ {&C::runCoins, &C::savedTotalcoin, 2000, nullptr, "Totalcoin"},
    /* 15 */ {&C::runSkillUses1, &C::savedTotalUSEfyqtKQFHZnum, 10, nullptr, "TotalUSEfyqtKQFHZnum"},
    /* 16 */ {&C::runCoins, nullptr, 1000, nullptr, ""},
    /* 17 */ {&C::runMetres, nullptr, 2000, nullptr, ""},
    /* 18 */ {&C::runSkillUses2, nullptr, 3, nullptr, ""},
    /* 19 */ {&C::metres, nullptr, 750, &C::runCoins, ""},
    /* 20 */ {&C::metres, nullptr, 500, &C::runFishHits, ""},
    /* 21 */ {&C::runFishHits, nullptr, 10, nullptr, ""},
    /* 22 */ {&C::runMetres, &C::savedTotalspace, 5000, nullptr, "Totalspace"},
    /* 23 */ {&C::pickedBoosts, nullptr, 5, nullptr, "TotalgetTGQnum"},
    /* 24 */ {&C::runSkillUses2, &C::savedTotalUSEhjqKQTJQtnum, 10, nullptr, "TotalUSEhjqKQTJQtnum"},
    /* 25 */ {&C::runCoins, &C::savedTotalcoin, 5000, nullptr, "Totalcoin"},
    /* 26 */ {&C::runRevives, nullptr, 4, nullptr, ""},
    /* 27 */ {&C::runCoins, nullptr, 2000, nullptr, ""},
    /* 28 */ {&C::metres, nullptr, 1000, &C::runCoins, ""},
    /* 29 */ {&C::runFishHits, &C::savedTotalZSW, 50, nullptr, "TotalZSW"},
    /* 30 */ {&C::totalRevives, nullptr, 5, nullptr, "TotalFHtimes"},
    /* 31 */ {&C::pickedBoosts, nullptr, 5, nullptr, "TotalgetTGQnum"},
    /* 32 */ {&C::runCoins, &C::savedTotalcoin, 8000, nullptr, "Totalcoin"},
    /* 33 */ {&C::runShip5Metres, nullptr, 2000, nullptr, ""},
    /* 34 */ {&C::runFishHits, nullptr, 15, nullptr, ""},
    /* 35 */ {&C::runMetres, &C::savedTotalspace, 10000, nullptr, "Totalspace"},
    /* 36 */ {&C::runSkillCoins3, nullptr, 2000, nullptr, ""},
    /* 37 */ {&C::pickedMagnets, nullptr, 5, nullptr, "TotalgetCLnum"},
    /* 38 */ {&C::runMetres, nullptr, 2500, nullptr, ""},
    /* 39 */ {&C::runCoins, &C::savedTotalcoin, 10000, nullptr, "Totalcoin"},
    /* 40 */ {&C::pickedChests, nullptr, 5, nullptr, "TotalgetBXnum"},
    /* 41 */ {&C::runCoins, nullptr, 3000, nullptr, ""},
    /* 42 */ {&C::runSkillCoins4, nullptr, 2000, nullptr, ""},
    /* 43 */ {&C::totalRevives, nullptr, 20, nullptr, "TotalFHtimes"},
    /* 44 */ {&C::runMetres, nullptr, 5000, nullptr, ""},
    /* 45 */ {&C::runFishHits, nullptr, 20, nullptr, ""},
    /* 46 */ {&C::runFishHits, &C::savedTotalZSW, 75, nullptr, "TotalZSW"},
    /* 47 */ {&C::runSkillCoins3, &C::savedTotalUSEclqtGetCoin, 20000, nullptr, "TotalUSEclqtGetCoin"},
    /* 48 */ {&C::runMetres, &C::savedTotalspace, 20000, nullptr, "Totalspace"},
    /* 49 */ {&C::runCoins, &C::savedTotalcoin, 20000, nullptr, "Totalcoin"},
    /* 50 */ {&C::runFishHits, &C::savedTotalZSW, 100, nullptr, "TotalZSW"},
    /* 51 */ {&C::pickedSMKS, nullptr, 5, nullptr, "TotalgetSMKSnum"},
    /* 52 */ {&C::runMetres, nullptr, 8000, nullptr, ""},
    /* 53 */ {&C::totalRevives, nullptr, 40, nullptr, "TotalFHtimes"},
    /* 54 */ {&C::runFishHits, nullptr, 30, nullptr, ""},
    /* 55 */ {&C::runSkillCoins4, &C::savedTotalUSEfhqtGetCoin, 30000, nullptr, "TotalUSEfhqtGetCoin"},
    /* 56 */ {&C::runMetres, &C::savedTotalspace, 50000, nullptr, "Totalspace"},
    /* 57 */ {&C::runShip5Metres, &C::savedTotalUSEryqtGospace, 50000, nullptr, "TotalUSEryqtGospace"},
    /* 58 */ {&C::runRevives, nullptr, 8, nullptr, ""},
    /* 59 */ {&C::runCoins, &C::savedTotalcoin, 50000, nullptr, "Totalcoin"},
    /* 60 */ {&C::runMetres, nullptr, 10000, nullptr, ""},
};

const TaskType* typeOf(int taskId) {
    if (taskId < 1 || taskId > kTaskTypeCount) return nullptr;
    // Id 1 is row 0 and id 60 is row 59. The table needs a full row for each id up to
    // kTaskTypeCount: a row left out at the end would be zero-filled, and its null counter and
    // progressKey would be used unchecked.
    return &kTaskTypes[taskId - 1];
}

}  // namespace

bool taskTestHolds(int taskId, const TaskCounters& counters) {
    const TaskType* type = typeOf(taskId);
    if (!type) return false;
    if (type->mustBeZero && counters.*type->mustBeZero != 0) return false;
    // Kept out of the unsigned path below, where a negative distance would turn huge and pass: -1
    // would compare as 4294967295 against 500.
    if (type->counter == &C::metres) return counters.metres >= static_cast<int>(type->threshold);
    std::uint32_t value = static_cast<std::uint32_t>(counters.*type->counter);
    if (type->plus) value += static_cast<std::uint32_t>(counters.*type->plus);
    // Type 3 with 150 coins in this run and 900 saved gives 1050 and holds against 1000; with 800
    // saved it gives 950 and does not.
    return value >= type->threshold;
}

std::string progressKey(int taskId) {
    const TaskType* type = typeOf(taskId);
    return type ? type->progressKey : "";
}

std::vector<int> taskTypesOfKey(const std::string& key) {
    std::vector<int> types;
    // Must come before the scan, because an empty key would match each row that shows no progress.
    if (key.empty()) return types;
    // Counting ids upwards gives the ascending order: TotalFHtimes yields 30, 43 and 53.
    for (int id = 1; id <= kTaskTypeCount; ++id)
        if (key == kTaskTypes[id - 1].progressKey) types.push_back(id);
    return types;
}

bool isTaskScopedKey(const std::string& key) {
    return !taskTypesOfKey(key).empty();
}

bool countsFishHits(int taskId) {
    const TaskType* type = typeOf(taskId);
    // Comparing member pointers reads the table, not a value: types 11 and 29 give true, an
    // unknown id false.
    return type && type->counter == &C::runFishHits;
}

std::vector<CurrentTask> pickCurrentTasks(savestore::Element* saveRoot, savestore::Element* permanentRoot) {
    std::vector<CurrentTask> current;
    // On this side only elements named task count, while TaskData's children count whatever their
    // name. Pairs are matched by position alone, so both lists must keep the same order.
    savestore::Element* task = savestore::child(savestore::child(saveRoot, "RWTX"), "task");
    savestore::Element* partner = savestore::child(permanentRoot, "TaskData");
    partner = partner ? partner->FirstChildElement() : nullptr;
    // Both sides step in the loop header, so a task passed over by continue still uses up its
    // partner. With isHav true, false, false, the second and third tasks get the second and third
    // partners.
    for (; task && partner && current.size() < kMaxCurrentTasks;
         task = task->NextSiblingElement("task"), partner = partner->NextSiblingElement()) {
        if (savestore::attributeText(task, "isHav") != "false") continue;
        current.push_back({savestore::attributeNumber(task, "id"), task, partner});
    }
    return current;
}

}  // namespace tasks
