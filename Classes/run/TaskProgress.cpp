#include "run/TaskProgress.h"

#include <algorithm>
#include <initializer_list>

namespace {

// The progress counter of each task type that has one; types not listed show none.
struct ProgressKey {
    const char* key;
    std::initializer_list<int> taskTypes;
};
const ProgressKey kProgressKeys[] = {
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

}  // namespace

std::string taskProgressText(const savestore::Element* saveRoot, int taskId) {
    for (const ProgressKey& p : kProgressKeys)
        if (std::find(p.taskTypes.begin(), p.taskTypes.end(), taskId) != p.taskTypes.end())
            return ruvoParseData(
                savestore::text(savestore::child(savestore::child(saveRoot, "TotalSingle"), p.key)));
    return "";
}
