// What a task row shows as its progress: the save file's TotalSingle counter that the task
// catalogue names for each task type. The pause dialog and the results layer read it the same way.
#pragma once

#include <string>

#include "shell/SaveStore.h"

/// The decoded text of the counter task type `taskId` shows as its progress, read from the save
/// file's root `saveRoot`; empty for a type that shows none.
std::string taskProgressText(const savestore::Element* saveRoot, int taskId);
