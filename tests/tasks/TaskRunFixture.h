// The counters fixture with the placeholder package (the banner's picture and font), and helpers
// that open only chosen tasks of the list and read the task and achievement flags back.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run/CountersFixture.h"

namespace tasks_testing {

class TaskRunTest : public counters_testing::PackagedCountersTest {
protected:
    /// Every task of the list completed but the first entries, which become open tasks of these
    /// types, in both files.
    void openOnly(const std::vector<int>& types) {
        std::vector<std::pair<int, int>> open;
        for (int i = 0; i < static_cast<int>(types.size()); ++i) open.emplace_back(i, types[i]);
        openAt(open);
    }
    /// Every task of the list completed but those at the given places (from 0), which become open
    /// tasks of the given types, in both files.
    void openAt(const std::vector<std::pair<int, int>>& placesAndTypes) {
        editFiles([&](savestore::Document& save, savestore::Document& permanent) {
            savestore::Element* task = savestore::child(savestore::child(save.RootElement(), "RWTX"), "task");
            savestore::Element* partner =
                savestore::child(permanent.RootElement(), "TaskData")->FirstChildElement();
            for (int i = 0; task && partner;
                 ++i, task = task->NextSiblingElement("task"), partner = partner->NextSiblingElement()) {
                bool open = false;
                for (const auto& [place, type] : placesAndTypes)
                    if (place == i) {
                        open = true;
                        savestore::setAttributeNumber(task, "id", type);
                    }
                savestore::setAttributeText(task, "isHav", open ? "false" : "true");
                savestore::setAttributeText(partner, "isHav", open ? "false" : "true");
            }
        });
    }

    /// The n-th (from 0) element of a list: RWTX / TaskData / CJTX / AchieveData.
    static savestore::Element* nth(savestore::Element* root, const char* list, int n) {
        savestore::Element* e = savestore::child(root, list);
        e = e ? e->FirstChildElement() : nullptr;
        for (; e && n > 0; --n) e = e->NextSiblingElement();
        return e;
    }
    /// The decoded flag of the n-th entry of a list in the file as stored.
    std::string storedFlag(bool permanent, const char* list, int n, const char* flag) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, data.file(permanent ? kPermanentFileName : kSaveFileName)));
        return savestore::attributeText(nth(doc.RootElement(), list, n), flag);
    }
};

}  // namespace tasks_testing
