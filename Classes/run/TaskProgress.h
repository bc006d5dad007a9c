// What a current task's row shows: its description and, as its progress, the save file's
// TotalSingle counter that the task catalogue names for its type. The pause dialog, the results
// layer, the settlement and the task screen read them the same way.
#pragma once

#include <string>
#include <vector>

#include "shell/SaveStore.h"

/// The decoded text of the counter task type `taskId` shows as its progress, read from the save
/// file's root `saveRoot`; empty for a type that shows none.
std::string taskProgressText(const savestore::Element* saveRoot, int taskId);

/// The row of the save file's task element `task`: its description, the child `textKey`
/// ("taskString" or "taskStringY"), then "(progress/target)" for a type that shows progress.
std::string taskLine(const savestore::Element* saveRoot, const savestore::Element* task, const char* textKey);

/// The current tasks as the save file `saveRoot` has them: the first up to three RWTX tasks whose
/// isHav is exactly "false", in the file's order.
std::vector<savestore::Element*> openTasks(savestore::Element* saveRoot);
