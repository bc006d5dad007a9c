// The packaged save templates in a fresh writable folder, with helpers that set keys and tasks in
// both files before a run is built and read back what the run saved.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"
#include "engine/resources/FileUtils.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/JavaBridge.h"
#include "shell/SaveStore.h"
#include "shell/VisibleRect.h"
#include "support/GameTest.h"
#include "support/Headless.h"
#include "support/TempDir.h"

namespace counters_testing {

struct Task {
    int type;
    bool done;
};

class CountersTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        XMLRources = data.path();
        for (const char* name : {kSaveFileName, kPermanentFileName})
            testing_support::writeFile(
                data.file(name),
                testing_support::readFile(std::string(DOVRAKEL_SOURCE_DIR "/Resources/") + name));
    }

    /// Loads both files, lets `change` edit them (save file, PermanentData.xml) and saves the pair.
    template <class Change>
    void editFiles(Change change) {
        savestore::Document save, permanent;
        ASSERT_TRUE(savestore::loadDocument(save, data.file(kSaveFileName)));
        ASSERT_TRUE(savestore::loadDocument(permanent, data.file(kPermanentFileName)));
        change(save, permanent);
        ASSERT_TRUE(savestore::saveBothDocuments(save, permanent));
    }

    /// Stores the keys in TotalSingle and TotalData.
    void storeKeys(const std::vector<std::pair<std::string, int>>& values) {
        editFiles([&](savestore::Document& save, savestore::Document& permanent) {
            for (const auto& [key, value] : values) {
                savestore::writeNumber(totals(save, false, key.c_str()), value);
                savestore::writeNumber(totals(permanent, true, key.c_str()), value);
            }
        });
    }

    /// Makes the first entries of the task list these types, completed or not, in both files.
    void storeTasks(const std::vector<Task>& tasks) {
        editFiles([&](savestore::Document& save, savestore::Document& permanent) {
            savestore::Element* task = savestore::child(savestore::child(save.RootElement(), "RWTX"), "task");
            savestore::Element* partner =
                savestore::child(permanent.RootElement(), "TaskData")->FirstChildElement();
            for (const Task& t : tasks) {
                ASSERT_TRUE(task && partner);
                savestore::setAttributeNumber(task, "id", t.type);
                savestore::setAttributeText(task, "isHav", t.done ? "true" : "false");
                savestore::setAttributeText(partner, "isHav", t.done ? "true" : "false");
                task = task->NextSiblingElement("task");
                partner = partner->NextSiblingElement();
            }
        });
    }

    /// A run built from the files, held only by the handle: letting go of it destroys the run.
    engine::RefPtr<GameMain> buildRun() {
        engine::RefPtr<GameMain> run = GameMain::create();
        engine::AutoreleasePool::instance().drain();
        return run;
    }

    /// The key as stored in the save file or in PermanentData.xml.
    int savedKey(bool permanent, const char* key) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, data.file(permanent ? kPermanentFileName : kSaveFileName)));
        return savestore::readNumber(totals(doc, permanent, key));
    }

    static savestore::Element* totals(savestore::Document& doc, bool permanent, const char* key) {
        return savestore::child(savestore::child(doc.RootElement(), permanent ? "TotalData" : "TotalSingle"),
                                key);
    }

    AppDelegate app;
    testing_support::TempDir data;
};

/// The same over the built package, its pictures and templates, for tests that show screens.
class PackagedCountersTest : public CountersTest {
protected:
    void SetUp() override {
        CountersTest::SetUp();
        engine::FileUtils::instance().setPackageRoot(DOVRAKEL_PACKAGE_DIR);
    }
};

}  // namespace counters_testing
