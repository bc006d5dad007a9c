// The 60 task types: the completion test of each on the run's counters, the lifetime counter each
// shows as its progress, and the rule that picks the current tasks from the task list. The one
// table of task types in the game; the run, its saves and every screen that shows tasks read it.
#pragma once

#include <string>
#include <vector>

#include "shell/SaveStore.h"

namespace tasks {

/// The counters a task test reads, as the run holds them at one frame.
struct TaskCounters {
    int runCoins = 0;        ///< coins of this run
    int runMetres = 0;       ///< the shown distance of this run
    int metres = 0;          ///< whole metres run (0 at the start); compared signed
    int runFishHits = 0;     ///< counted fish hits of this run
    int runRevives = 0;      ///< revives of this run
    int runSkillUses1 = 0;   ///< skill uses of this run with submarine 1
    int runSkillUses2 = 0;   ///< ... with submarine 2
    int runSkillCoins3 = 0;  ///< coins gained while the skill of submarine 3 was on
    int runSkillCoins4 = 0;  ///< ... of submarine 4
    int runShip5Metres = 0;  ///< the shown distance of a run with submarine 5
    // Lifetime keys as loaded at the run's start.
    int savedTotalcoin = 0;
    int savedTotalspace = 0;
    int savedTotalZSW = 0;
    int savedTotalUSEfyqtKQFHZnum = 0;
    int savedTotalUSEhjqKQTJQtnum = 0;
    int savedTotalUSEclqtGetCoin = 0;
    int savedTotalUSEfhqtGetCoin = 0;
    int savedTotalUSEryqtGospace = 0;
    // Lifetime pickups and revives: as loaded plus this run's.
    int pickedShields = 0;
    int pickedBoosts = 0;
    int pickedMagnets = 0;
    int pickedChests = 0;
    int pickedSMKS = 0;
    int totalRevives = 0;
};

/// Task types run from 1 to this.
inline constexpr int kTaskTypeCount = 60;
/// At most this many tasks are current at once.
inline constexpr int kMaxCurrentTasks = 3;

/// Whether the test of task type `taskId` holds; never for an id outside 1 to 60.
bool taskTestHolds(int taskId, const TaskCounters& counters);
/// The TotalSingle key the type shows as its progress; "" for a type with none or an unknown id.
std::string progressKey(int taskId);
/// The task types that show `key` as their progress, ascending; empty for any other key.
std::vector<int> taskTypesOfKey(const std::string& key);
/// Whether `key` is some type's progress key: a lifetime sum that holds its value only while a
/// current task uses it.
bool isTaskScopedKey(const std::string& key);
/// Whether the type's test counts fish hits: only while one is current are fish hits counted.
bool countsFishHits(int taskId);

/// A current task: the save file's `task` element and its TaskData partner at the same place.
struct CurrentTask {
    int id = 0;
    savestore::Element* task = nullptr;
    savestore::Element* partner = nullptr;
};
/// The current tasks: walking the save file's RWTX tasks and PermanentData.xml's TaskData children
/// side by side while both have one, the first up to three whose isHav is exactly "false".
std::vector<CurrentTask> pickCurrentTasks(savestore::Element* saveRoot, savestore::Element* permanentRoot);

}  // namespace tasks
