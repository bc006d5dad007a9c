// The current tasks of a run and their evaluation: the first up to three open tasks of the list
// fill the slots; completions on one frame come in slot order, each with its banner, sound and
// rank step, once per slot; a completion is in both documents at once and on disk after the next
// save; a revive completes the revive task on the first live frame after it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/scene/Label.h"
#include "engine/ui/Menu.h"
#include "run/AudioRecord.h"
#include "run/ReviveLayer.h"
#include "run/RunSceneFixture.h"
#include "shell/TaskCompleLevel.h"
#include "tasks/TaskRunFixture.h"

namespace {

using testing_support::stepFrames;

constexpr const char* kTaskSound = "playEffect soundfx/18taskHover.ogg";

// The helpers read back what a run shows and what its documents hold, so the tests compare banners
// with the catalogue's own texts instead of fixed strings.
class CurrentTasksTest : public tasks_testing::TaskRunTest {
protected:
    // The texts of the run's banners, in child order.
    static std::vector<std::string> bannerTexts(GameMain& run) {
        std::vector<std::string> texts;
        for (engine::Node* node : run.children()) {
            // Both the tag and the type must match, so another child that shares just one of them
            // is not taken for a banner.
            if (node->tag() != kTagTaskBanner || !dynamic_cast<TaskCompleLevel*>(node)) continue;
            // Checked inside the helper, so a test that reads the texts also checks the drawing
            // order of the banners it finds.
            EXPECT_EQ(node->zOrder(), 8);
            for (engine::Node* part : node->children())
                if (auto* label = dynamic_cast<engine::Label*>(part)) texts.push_back(label->string());
        }
        return texts;
    }
    // `place` is the position in the save file's list, not the task type. The key picks the
    // language: `taskStringY` is the text expected with language flag 1.
    std::string description(GameMain& run, int place, const char* key = "taskString") {
        return savestore::text(savestore::child(nth(run.saveRoot, "RWTX", place), key));
    }
};

TEST_F(CurrentTasksTest, TheFirstThreeOpenTasksOfTheListAreCurrent) {
    // `open` is listed by rising place, so its leading entries are the ones expected in the slots.
    // In the first case places 2, 5, 6 and 9 are open; the slots take 2, 5 and 6, and place 9 is
    // left over.
    const struct {
        const char* what;
        std::vector<std::pair<int, int>> open;  // place in the list, type
        std::vector<int> places;                // of the current tasks
        bool countsFish;
    } cases[] = {
        {"four open, scattered", {{2, 1}, {5, 7}, {6, 12}, {9, 11}}, {2, 5, 6}, false},
        {"two open", {{0, 3}, {40, 21}}, {0, 40}, true},
        {"one open, the last", {{59, 45}}, {59}, true},
        {"none open", {}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openAt(c.open);
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        // The sizes are asserted first because the loop below indexes these vectors by slot.
        ASSERT_EQ(run->taskIds.size(), c.places.size());
        ASSERT_EQ(run->taskElements.size(), c.places.size());
        ASSERT_EQ(run->permanentTaskElements.size(), c.places.size());
        for (std::size_t slot = 0; slot < c.places.size(); ++slot) {
            EXPECT_EQ(run->taskIds[slot], c.open[slot].second);
            // Each slot holds the element of both documents at the same place, which is what lets
            // one completion mark both.
            EXPECT_EQ(run->taskElements[slot], nth(run->saveRoot, "RWTX", c.places[slot]));
            EXPECT_EQ(run->permanentTaskElements[slot], nth(run->permanentRoot, "TaskData", c.places[slot]));
            EXPECT_EQ(run->taskTexts[slot], description(*run, c.places[slot]));
            EXPECT_FALSE(run->taskDoneThisRun[slot]);
        }
        // The first case also has type 11 open, but at place 9, outside the slots, so it has no
        // say here.
        EXPECT_EQ(run->fishHitCounting, c.countsFish) << "only a current fish task counts fish hits";

        // Whatever the counters, only current tasks complete.
        run->runCoins = run->runMetres = run->runFishHits = 100000;
        run->dealTaskEveryTimes();
        // Measured from the run's starting total. The first case must give 3 and not 4: its fourth
        // open task stays open even with every counter at 100000.
        EXPECT_EQ(run->tasksDone - run->tasksDoneAtStart, static_cast<int>(c.places.size()));
        EXPECT_EQ(bannerTexts(*run).size(), c.places.size());
    }
}

TEST_F(CurrentTasksTest, TheWalkEndsWithTheShorterOfTheTwoLists) {
    openOnly({1, 7});
    editFiles([](savestore::Document&, savestore::Document& permanent) {
        savestore::Element* list = savestore::child(permanent.RootElement(), "TaskData");
        // Deletes from the end until one entry is left. The save file still lists types 1 and 7 as
        // open, but type 7 at place 1 has lost its partner in the permanent list.
        while (list->FirstChildElement() != list->LastChildElement())
            list->DeleteChild(list->LastChildElement());
    });
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->taskIds, std::vector<int>{1});
}

TEST_F(CurrentTasksTest, CompletionsOnOneFrameComeInSlotOrderEachOnceWithItsBannerSoundAndRankStep) {
    // Held by reference, so the counts below see the sounds added after this line.
    const auto& audio = run_testing::recordAudio();
    // The types go to places 0, 1 and 2 in this order, so type 12 sits in slot 0 although it needs
    // the most coins.
    openOnly({12, 1, 7});
    // A total other than zero shows that completions add to the stored number: 3 becomes 5 after
    // two, then 6 after the third.
    storeKeys({{"TotalDianshu", 3}});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);

    run->runCoins = 200;  // meets types 1 and 7, not 12
    run->dealTaskEveryTimes();
    EXPECT_EQ(run->taskDoneThisRun, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(bannerTexts(*run), (std::vector<std::string>{description(*run, 1), description(*run, 2)}));
    EXPECT_EQ(std::count(audio.begin(), audio.end(), kTaskSound), 2);
    EXPECT_EQ(run->tasksDone, 5);

    run->runCoins = 500;  // now type 12 too; the two done stay done and quiet
    run->dealTaskEveryTimes();
    // A second evaluation with the same coins must change nothing: still three banners, three
    // sounds and a total of 6.
    run->dealTaskEveryTimes();
    EXPECT_EQ(run->taskDoneThisRun, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(bannerTexts(*run).size(), 3u);
    // Slot 0 completed on a later evaluation, so its banner comes last; slot order holds just
    // within one evaluation.
    EXPECT_EQ(bannerTexts(*run).back(), description(*run, 0));
    EXPECT_EQ(std::count(audio.begin(), audio.end(), kTaskSound), 3);
    EXPECT_EQ(run->tasksDone, 6);
}

TEST_F(CurrentTasksTest, WithEffectsOffTheBannerComesWithoutItsSoundInTheChosenLanguage) {
    const auto& audio = run_testing::recordAudio();
    app.effectsOn = false;
    app.languageFlag = 1;
    openOnly({1});
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->runCoins = 100;
    run->dealTaskEveryTimes();
    EXPECT_EQ(bannerTexts(*run), std::vector<std::string>{description(*run, 0, "taskStringY")});
    // The banner text above proves the task did complete, so the missing sound comes from the
    // setting.
    EXPECT_EQ(std::count(audio.begin(), audio.end(), kTaskSound), 0);
}

TEST_F(CurrentTasksTest, ACompletionIsInBothDocumentsAtOnceAndOnDiskAfterTheNextSave) {
    openOnly({1, 7});
    {
        // This reference is dropped at the end of the block, before the next run is built.
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        // 100 coins meet type 1 but not type 7, so the entry at place 1 serves as the control that
        // must stay open in both files.
        run->runCoins = 100;
        run->dealTaskEveryTimes();
        EXPECT_EQ(savestore::attributeText(nth(run->saveRoot, "RWTX", 0), "isHav"), "true");
        EXPECT_EQ(savestore::attributeText(nth(run->permanentRoot, "TaskData", 0), "isHav"), "true");
        EXPECT_EQ(savestore::attributeText(nth(run->saveRoot, "RWTX", 1), "isHav"), "false");
        // The first argument picks the file: false reads the save file, true the permanent one.
        EXPECT_EQ(storedFlag(false, "RWTX", 0, "isHav"), "false") << "nothing is saved by the evaluation";
        EXPECT_EQ(storedFlag(true, "TaskData", 0, "isHav"), "false");

        run->saveFile();
        EXPECT_EQ(storedFlag(false, "RWTX", 0, "isHav"), "true");
        EXPECT_EQ(storedFlag(true, "TaskData", 0, "isHav"), "true");
        EXPECT_EQ(storedFlag(true, "TaskData", 1, "isHav"), "false");
        EXPECT_EQ(savedKey(false, "TotalDianshu"), 1);
        EXPECT_EQ(savedKey(true, "TotalDianshu"), 1);
    }
    engine::RefPtr<GameMain> next = buildRun();
    ASSERT_TRUE(next);
    EXPECT_EQ(next->taskIds, std::vector<int>{7}) << "the next run skips the completed task";
}

// A whole run over the package and the files: it crashes, is revived from the revive layer and
// goes on.
class ReviveTaskTest : public CurrentTasksTest {
protected:
    // The base set-up runs first. The pinned clock gives the whole run the same time on each
    // execution.
    void SetUp() override {
        CurrentTasksTest::SetUp();
        run_testing::loadRunSheets();
        engine::pinClock(1700000000);
    }
};

TEST_F(ReviveTaskTest, TheReviveTaskCompletesOnTheFirstLiveFrameAfterTheRevive) {
    openOnly({2});
    storeKeys({{"AllTotalSMKS", 50}});
    engine::Scene* scene = GameMain::scene();
    ASSERT_NE(scene, nullptr);
    auto* run = static_cast<GameMain*>(scene->children().front());
    testing_support::runScene(scene);
    // The crash has to hit a run that is under way, so the intro is stepped through first.
    stepFrames(run_testing::kIntroFrames);
    ASSERT_TRUE(run->runStarted);

    run->deadlyContact();
    ReviveLayer* offer = nullptr;
    // Steps until the revive layer appears, at most 400 frames; if it does not come, the pointer
    // stays null and the assertion after the loop fails.
    for (int frame = 0; frame < 400 && !offer; ++frame) {
        stepFrames(1);
        offer = dynamic_cast<ReviveLayer*>(run->childByTag(kTagReviveLayer));
    }
    ASSERT_NE(offer, nullptr);
    engine::Node* revive = offer->menu->children().at(0);
    // The button's middle is in its own coordinates, while the tap needs a position on the screen.
    const engine::Vec2 at =
        revive->convertToWorldSpace({revive->contentSize().width / 2, revive->contentSize().height / 2});
    testing_support::tap(at.x, at.y);
    ASSERT_EQ(run->runRevives, 1);

    int frames = 0;
    // The revive is already counted here, yet the task must wait while the run is still crashed.
    // The flag is checked before each step, and the loop stops on the frame that clears `crashed`;
    // no further frame is stepped before the completion is expected, so it must fall on that very
    // frame.
    for (; frames < 300 && run->crashed; ++frames) {
        EXPECT_FALSE(run->taskDoneThisRun[0]) << "still coming back, frame " << frames;
        stepFrames(1);
    }
    // Tells a finished comeback from a loop that ran out of its 300 frames.
    ASSERT_FALSE(run->crashed);
    EXPECT_TRUE(run->taskDoneThisRun[0]);
    EXPECT_EQ(run->tasksDone, 1);
}

}  // namespace
