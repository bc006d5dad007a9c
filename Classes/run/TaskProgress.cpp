#include "run/TaskProgress.h"

#include "run/TaskCatalogue.h"

std::string taskProgressText(const savestore::Element* saveRoot, int taskId) {
    const std::string key = tasks::progressKey(taskId);
    if (key.empty()) return "";
    return ruvoParseData(
        savestore::text(savestore::child(savestore::child(saveRoot, "TotalSingle"), key.c_str())));
}
