/*
 * Builds the text of a task row from the save tree and picks the tasks to show, asking the task
 * catalogue which counter belongs to a type.
 */
#include "run/TaskProgress.h"

#include "run/TaskCatalogue.h"

std::string taskProgressText(const savestore::Element* saveRoot, int taskId) {
    const std::string key = tasks::progressKey(taskId);
    if (key.empty()) return "";
    return ruvoParseData(
        savestore::text(savestore::child(savestore::child(saveRoot, "TotalSingle"), key.c_str())));
}

std::string taskLine(const savestore::Element* saveRoot, const savestore::Element* task,
                     const char* textKey) {
    std::string line = savestore::text(savestore::child(task, textKey));
    const std::string progress = taskProgressText(saveRoot, savestore::attributeNumber(task, "id"));
    // With progress 150 and value 1000 the line ends in (150/1000); an empty progress leaves the
    // description alone.
    if (!progress.empty())
        line += "(" + progress + "/" + savestore::text(savestore::child(task, "value")) + ")";
    return line;
}

std::vector<savestore::Element*> openTasks(savestore::Element* saveRoot) {
    std::vector<savestore::Element*> open;
    // Stops at the third match, so further open tasks stay out of the list.
    for (savestore::Element* task = savestore::child(savestore::child(saveRoot, "RWTX"), "task");
         task && open.size() < tasks::kMaxCurrentTasks; task = task->NextSiblingElement("task"))
        if (savestore::attributeText(task, "isHav") == "false") open.push_back(task);
    return open;
}
