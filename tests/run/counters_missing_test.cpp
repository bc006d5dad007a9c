// A durable counter missing from one of the two documents costs nothing: whether it went missing
// before a start or between the start and the run, the run's value is in both documents after the
// next start, the same value a run over two whole documents keeps.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run/CountersFixture.h"
#include "run/TaskCatalogue.h"
#include "shell/SaveInstall.h"

namespace {

using counters_testing::Task;

// The 31 durable counters, in the order the packaged PermanentData.xml holds them.
std::vector<std::string> durableCounters() {
    savestore::Document permanent;
    EXPECT_TRUE(savestore::loadDocument(permanent,
                                        std::string(DOVRAKEL_SOURCE_DIR "/Resources/") + kPermanentFileName));
    std::vector<std::string> names;
    for (const savestore::Element* e =
             savestore::child(permanent.RootElement(), "TotalData")->FirstChildElement();
         e; e = e->NextSiblingElement())
        names.push_back(e->Name());
    return names;
}

// A task type that measures the counter; 0 when the counter is kept without one.
int measuringTask(const std::string& key) {
    if (!tasks::isTaskScopedKey(key)) return 0;
    for (int type = 1; type <= 60; ++type)
        if (tasks::progressKey(type) == key) return type;
    ADD_FAILURE() << "no task measures " << key;
    return 0;
}

// A run that changes every counter, then saves and ends.
void playAndEnd(engine::RefPtr<GameMain> run) {
    ASSERT_TRUE(run);
    run->shipChosen = 5;
    run->metres = 59;
    run->setXMLspace(59);
    run->runCoins = 70;
    run->runRevives = 1;
    run->totalRevives += 1;
    run->spentSMKS += 5;
    run->ownedSMKS -= 1;
    for (int tag : {200, 201, 202, 203, 204}) run->setXMLprops(tag);
    run->propsPicked = 5;
    run->setXMLzsw();
    run->runSkillUses1 = 3;
    run->runSkillUses2 = 4;
    run->runSkillCoins3 = 8;
    run->runSkillCoins4 = 12;
    run->tasksDone += 2;
    run->taskLevel = 9;
    run->saveFile();
}

enum class When { BeforeTheStart, AfterTheStart };

class MissingCounter : public counters_testing::PackagedCountersTest {
protected:
    // An empty folder's first start, then earlier play: every counter stored as 100 * (its place
    // + 1).
    void playedBefore() {
        std::filesystem::remove(data.file(kSaveFileName));
        std::filesystem::remove(data.file(kPermanentFileName));
        ASSERT_TRUE(savestore::installAndMergeDocuments());
        std::vector<std::pair<std::string, int>> values;
        for (const std::string& name : durableCounters())
            values.emplace_back(name, 100 * (static_cast<int>(values.size()) + 1));
        storeKeys(values);
    }

    // A start, then a current task measuring `key` when it is task-scoped (the task types are the
    // save file's, which every start installs again).
    void start(const std::string& key) {
        ASSERT_TRUE(savestore::installAndMergeDocuments());
        if (const int type = measuringTask(key)) storeTasks({Task{type, false}});
    }

    void removeKey(bool permanent, const std::string& key) {
        editFiles([&](savestore::Document& save, savestore::Document& permanentDoc) {
            savestore::Document& doc = permanent ? permanentDoc : save;
            savestore::Element* list =
                savestore::child(doc.RootElement(), permanent ? "TotalData" : "TotalSingle");
            ASSERT_TRUE(savestore::child(list, key.c_str()));
            list->DeleteChild(savestore::child(list, key.c_str()));
        });
    }
};

TEST_F(MissingCounter, TheRunsValueIsInBothDocumentsAfterTheNextStart) {
    const std::vector<std::string> keys = durableCounters();
    ASSERT_EQ(keys.size(), 31u);
    for (const std::string& key : keys) {
        // What the run keeps over two whole documents.
        playedBefore();
        start(key);
        playAndEnd(buildRun());
        const int kept = savedKey(false, key.c_str());
        ASSERT_EQ(savedKey(true, key.c_str()), kept) << key;
        ASSERT_NE(kept, 0) << key << ": the run's value must differ from the template's";

        for (const bool fromPermanent : {true, false}) {
            for (const When when : {When::BeforeTheStart, When::AfterTheStart}) {
                SCOPED_TRACE(
                    key +
                    (fromPermanent ? " removed from PermanentData.xml" : " removed from the save file") +
                    (when == When::BeforeTheStart ? " before the start" : " between the start and the run"));
                playedBefore();
                if (when == When::BeforeTheStart) removeKey(fromPermanent, key);
                start(key);
                if (when == When::AfterTheStart) removeKey(fromPermanent, key);
                playAndEnd(buildRun());
                ASSERT_TRUE(savestore::installAndMergeDocuments());  // the next start
                EXPECT_EQ(savedKey(false, key.c_str()), kept) << "in the save file";
                EXPECT_EQ(savedKey(true, key.c_str()), kept) << "in PermanentData.xml";
            }
        }
    }
}

}  // namespace
