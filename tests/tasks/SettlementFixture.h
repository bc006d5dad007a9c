// A run that ends with tasks completed in it: the task list and the completed-task count stored in
// both files, the run built from them, completions marked the way the in-run evaluation marks
// them, then game over and a skip on the revive offer, which opens the task settlement.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/CountersFixture.h"
#include "run/ResultsLayer.h"
#include "run/ReviveLayer.h"
#include "shell/VisibleRect.h"
#include "tasks/CCongrats.h"
#include "tasks/CConvertTask.h"

namespace settlement_testing {

using counters_testing::Task;

class SettlementTest : public counters_testing::PackagedCountersTest {
protected:
    /// Both files as the package ships them.
    void installTemplates() {
        for (const char* name : {kSaveFileName, kPermanentFileName})
            testing_support::writeFile(
                data.file(name),
                testing_support::readFile(std::string(DOVRAKEL_SOURCE_DIR "/Resources/") + name));
    }

    /// Stores the first entries of the task list (with `closeTheRest`, every later entry is
    /// completed, so only these can be current) and the completed-task count, then starts a run.
    GameMain* startRun(const std::vector<Task>& tasks, int tasksDone, bool closeTheRest = false) {
        storeTasks(tasks);
        if (closeTheRest) {
            editFiles([&](savestore::Document& save, savestore::Document& permanent) {
                savestore::Element* task =
                    savestore::child(savestore::child(save.RootElement(), "RWTX"), "task");
                savestore::Element* partner =
                    savestore::child(permanent.RootElement(), "TaskData")->FirstChildElement();
                for (std::size_t i = 0; task && partner;
                     ++i, task = task->NextSiblingElement("task"), partner = partner->NextSiblingElement()) {
                    if (i < tasks.size()) continue;
                    savestore::setAttributeText(task, "isHav", "true");
                    savestore::setAttributeText(partner, "isHav", "true");
                }
            });
        }
        storeKeys({{"TotalDianshu", tasksDone}});
        engine::Scene* scene = engine::Scene::create();
        run = GameMain::create();
        EXPECT_NE(run, nullptr);
        scene->addChild(run);
        testing_support::runScene(scene);
        run->runMetres = 1234;
        run->runCoins = 56;
        return run;
    }

    /// The slot's task completed in this run, marked in both documents as the evaluation does.
    void complete(int slot) {
        savestore::setAttributeText(run->taskElements.at(slot), "isHav", "true");
        savestore::setAttributeText(run->permanentTaskElements.at(slot), "isHav", "true");
        run->taskDoneThisRun.at(slot) = true;
        ++run->tasksDone;
    }

    /// Game over, then a skip on the revive offer; the settlement it opened, or null.
    CConvertTask* endRun() {
        run->setSWdong();
        auto* offer = dynamic_cast<ReviveLayer*>(run->childByTag(kTagReviveLayer));
        EXPECT_NE(offer, nullptr);
        if (!offer) return nullptr;
        offer->menuSkipCallback(offer);
        return settlement();
    }

    template <class T>
    T* layerOnRun() const {
        for (engine::Node* child : run->children())
            if (auto* found = dynamic_cast<T*>(child)) return found;
        return nullptr;
    }
    CConvertTask* settlement() const { return layerOnRun<CConvertTask>(); }
    CCongrats* rankUp() const { return layerOnRun<CCongrats>(); }
    OnceAginLayer* results() const { return layerOnRun<OnceAginLayer>(); }

    /// Steps frames until `done` holds, at most `limit`; the frames stepped, or -1.
    template <class Done>
    static int framesUntil(Done done, int limit) {
        for (int frame = 1; frame <= limit; ++frame) {
            testing_support::stepFrames(1);
            if (done()) return frame;
        }
        return -1;
    }

    /// Taps the middle of a menu item.
    static void press(engine::Node* item) {
        const engine::Size size = item->contentSize();
        const engine::Vec2 at = item->convertToWorldSpace({size.width / 2, size.height / 2});
        testing_support::tap(at.x, at.y);
    }

    /// The texts of every label below `root`, in tree order.
    static std::vector<std::string> labelTexts(engine::Node* root) {
        std::vector<std::string> texts;
        for (engine::Node* child : root->children()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->string());
            for (const std::string& t : labelTexts(child)) texts.push_back(t);
        }
        return texts;
    }
    static bool shows(engine::Node* root, const std::string& text) {
        const std::vector<std::string> texts = labelTexts(root);
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    /// The decoded attribute of the element under the root of a file as it is on disk.
    std::string savedAttribute(const char* file, const char* element, const char* attribute) {
        savestore::Document doc;
        EXPECT_TRUE(savestore::loadDocument(doc, data.file(file)));
        return savestore::attributeText(savestore::child(doc.RootElement(), element), attribute);
    }

    GameMain* run = nullptr;
};

}  // namespace settlement_testing
