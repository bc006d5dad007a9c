// The results layer over a run: what it shows of the run, the best run and the current tasks, its
// three ways out (each once, with the director running again and the run saved before the next
// scene reads the files), its two toggles, and its hold on every touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/AudioRecord.h"
#include "run/CountersFixture.h"
#include "run/ResultsLayer.h"
#include "shell/MainScene.h"
#include "shell/ModalDialogLayer.h"
#include "shell/VisibleRect.h"
#include "support/Screenshot.h"
#include "upgrades/UpLevel.h"

namespace {

using engine::Director;
using testing_support::stepFrames;
using testing_support::tap;

// Each value is the position in the layer's menu, from kRetry at 0 to kSound at 4, so it must
// follow the order in which the layer adds its items. The pause dialog's enum has another order.
enum Item { kRetry, kUpgrade, kBack, kMusic, kSound };

// Gives the texture's path, or an empty string for null, for a node that is not a sprite and for a
// sprite without a texture. Callers can therefore pass any child without checking it first.
std::string pictureOf(engine::Node* node) {
    auto* sprite = dynamic_cast<engine::Sprite*>(node);
    return sprite && sprite->texture() ? sprite->texture()->key() : std::string();
}

// Opens the layer over a bare scene when only its content matters, or over a real run when
// leaving, saving or blocked touches are tested. The helpers read the layer's direct children:
// labels by font size, task markers by picture path, buttons by place in the menu.
class ResultsTest : public counters_testing::PackagedCountersTest {
protected:
    /// A running run scene, as the results layer finds it when a run ends.
    GameMain* startRun() {
        // The run is the scene's first child. The cast gives null if it is anything else, so
        // callers assert on the result.
        engine::Scene* scene = GameMain::scene();
        testing_support::runScene(scene);
        return dynamic_cast<GameMain*>(scene->children().front());
    }

    /// Opened the way each of its four creators opens it.
    OnceAginLayer* open(engine::Node* over, unsigned metres, unsigned coins) {
        // The totals go in before initDialog() builds the labels. Saved keys, open tasks and app
        // settings that a test relies on must likewise be set before this call.
        OnceAginLayer* layer = OnceAginLayer::initOnceAginLayer();
        layer->getCurrentData(metres, coins);
        layer->initDialog();
        over->addChild(layer, 7);
        return layer;
    }

    // A size of 0 takes every label; any other value must equal the font size exactly. Empty
    // strings are kept, so a blank task row still has its place in the list.
    static std::vector<std::string> labels(engine::Node* layer, float size = 0) {
        std::vector<std::string> out;
        for (engine::Node* n : layer->children())
            if (auto* label = dynamic_cast<engine::Label*>(n))
                if (size == 0 || label->fontSize() == size) out.push_back(label->string());
        return out;
    }
    static std::vector<std::string> taskMarkers(engine::Node* layer) {
        std::vector<std::string> out;
        // The prefix fits both taskN.png and taskY.png, so a row with the wrong marker appears in
        // the list instead of dropping out of it.
        for (engine::Node* n : layer->children())
            if (pictureOf(n).rfind("backGround/PaseScene/task", 0) == 0) out.push_back(pictureOf(n));
        return out;
    }
    static engine::MenuItemImage* item(engine::Node* layer, Item which) {
        // Returns the item from the first menu found, or null when the layer has none.
        for (engine::Node* n : layer->children())
            if (auto* menu = dynamic_cast<engine::Menu*>(n))
                return dynamic_cast<engine::MenuItemImage*>(menu->children().at(which));
        return nullptr;
    }
    static engine::Vec2 centreOf(engine::Node* layer, Item which) {
        // The box is in the menu's coordinates and is used as a screen point unconverted, which
        // relies on menu and layer sitting unscaled at the origin. A box from x 100 with width 80
        // gives 140.
        const engine::Rect box = item(layer, which)->boundingBox();
        return {box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
    }
    static void tapItem(engine::Node* layer, Item which) {
        const engine::Vec2 at = centreOf(layer, which);
        tap(at.x, at.y);
    }
    // Counts in the engine's current record, so a test calls recordAudio() before the part it
    // wants counted.
    static long clicks() {
        const auto& calls = engine::AudioEngine::instance().calls();
        return std::count(calls.begin(), calls.end(), "playEffect soundfx/01Btn.ogg");
    }

    static bool contains(const std::vector<std::string>& list, const std::string& value) {
        return std::find(list.begin(), list.end(), value) != list.end();
    }
};

TEST_F(ResultsTest, ShowsTheRunsDistanceAndCoinsTheBestRunAsSavedAndTheCaptions) {
    storeKeys({{"HighScore", 1234}, {"HighScoreCoin", 56}});
    engine::Scene* scene = engine::Scene::create();
    testing_support::runScene(scene);
    OnceAginLayer* layer = open(scene, 321, 45);

    // Distances carry an "M" and coins do not, which tells 321M and 45 of this run from 1234M and
    // 56 of the best. Only presence is checked, not order or place.
    const std::vector<std::string> shown = labels(layer);
    for (const char* expected :
         {"321M", "45", "1234M", "56", "再来一次", "升级", "主菜单", "当前任务", "最佳纪录", "本次成绩"})
        EXPECT_TRUE(contains(shown, expected)) << expected;
    EXPECT_EQ(pictureOf(item(layer, kRetry)->normalImage()), "backGround/OnceAginScene/OnceBtnUp.png");
    EXPECT_EQ(pictureOf(item(layer, kMusic)->normalImage()), "backGround/PaseScene/MusicOn.png");
}

// One set of open tasks with the lines it must produce. The name also becomes part of the test's
// name, so it has to be unique and free of spaces.
struct TasksCase {
    const char* name;
    std::vector<int> open;  // positions in the packaged task list still open; the rest completed
    // 0 gives the task texts in Chinese, 1 in English.
    int languageFlag;
    std::vector<std::string> lines;  // the three task lines shown, in order
};

class ResultsTasks : public ResultsTest, public testing::WithParamInterface<TasksCase> {
protected:
    void storeOpenTasks(const std::vector<int>& open) {
        // Changes only the save's isHav marks and leaves ids, texts and targets as packaged, so
        // the expected lines are the real ones. It must run before the layer is opened.
        editFiles([&](savestore::Document& save, savestore::Document&) {
            int position = 0;
            for (savestore::Element* task =
                     savestore::child(savestore::child(save.RootElement(), "RWTX"), "task");
                 task; task = task->NextSiblingElement("task"), ++position) {
                // An empty list matches no position, so every task is marked completed.
                const bool isOpen = std::find(open.begin(), open.end(), position) != open.end();
                savestore::setAttributeText(task, "isHav", isOpen ? "false" : "true");
            }
        });
    }
};

// The packaged list holds type n + 1 at position n: types 3, 4 and 8 show progress (Totalcoin,
// Totalspace, TotalgetFHZnum), types 1 and 2 have none. However few tasks are current, all three
// rows show the open-task marker, the rows past the current tasks with an empty line.
TEST_P(ResultsTasks, ShowThreeMarkedRowsFilledByTheCurrentTasksWithTheirProgress) {
    const TasksCase& c = GetParam();
    storeKeys({{"Totalcoin", 350}, {"Totalspace", 120}, {"TotalgetFHZnum", 2}});
    storeOpenTasks(c.open);
    app.languageFlag = c.languageFlag;
    engine::Scene* scene = engine::Scene::create();
    testing_support::runScene(scene);

    OnceAginLayer* layer = open(scene, 10, 1);

    // Font size 28 picks out the task lines alone. The list always has three entries: with two
    // open tasks the third is an empty string.
    EXPECT_EQ(labels(layer, 28), c.lines);
    EXPECT_EQ(taskMarkers(layer), std::vector<std::string>(3, "backGround/PaseScene/taskN.png"));
    EXPECT_TRUE(contains(labels(layer), "当前任务")) << "the caption is the same in both languages";
}

// In ThreeOfFour the open positions are 0, 2, 7 and 10, but only the first three get a row.
// Position 2 is type 3 and shows Totalcoin as 350/1000; position 7 is type 8 and shows
// TotalgetFHZnum as 2/5; position 0 is type 1 and has no progress.
INSTANTIATE_TEST_SUITE_P(
    Open, ResultsTasks,
    testing::Values(TasksCase{"ThreeOfFour",
                              {0, 2, 7, 10},
                              0,
                              {"单局收集100金币", "累计收集1000金币(350/1000)", "累计拾取5个护盾(2/5)"}},
                    TasksCase{"Two", {1, 7}, 0, {"单局复活1次", "累计拾取5个护盾(2/5)", ""}},
                    TasksCase{"One", {3}, 0, {"累计航行2000米(120/2000)", "", ""}},
                    TasksCase{"None", {}, 0, {"", "", ""}},
                    TasksCase{"English",
                              {0, 2},
                              1,
                              {"Collect 100 coins in one run", "Collect 1000 coins in total(350/1000)", ""}}),
    [](const testing::TestParamInfo<TasksCase>& info) { return info.param.name; });

struct LeaveCase {
    const char* name;
    Item button;
    // A plain function pointer, so each case can carry the type check for its own next scene.
    bool (*isNext)(engine::Node* layerOfScene);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// LeaveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << c.name;
}

template <class T>
bool is(engine::Node* layer) {
    // Each instantiation has the same signature, so is<GameMain> and is<MainScene> both fit
    // LeaveCase::isNext.
    return dynamic_cast<T*>(layer) != nullptr;
}

class ResultsLeave : public ResultsTest, public testing::WithParamInterface<LeaveCase> {};

// Opened from the pause dialog's exit, with the director paused: the button resumes it, and the
// run's counters are in the files before the next scene is built.
TEST_P(ResultsLeave, LeavesOnceWithTheDirectorRunningAndTheRunSavedFirst) {
    const LeaveCase& c = GetParam();
    // Stored before startRun(), so the run loads a balance of 1000. With the 40 coins set on it
    // below, a correct save writes 1040.
    storeKeys({{"ALLTotalCoin", 1000}});
    GameMain* run = startRun();
    ASSERT_NE(run, nullptr);
    run->runCoins = 40;
    Director::instance().pause();
    run_testing::recordAudio();
    OnceAginLayer* layer = open(run, 500, 40);
    // The layer leaves the run when a button is taken. This reference keeps it valid for the
    // parent check and for the callbacks called after that.
    engine::RefPtr<OnceAginLayer> keep(layer);

    tapItem(layer, c.button);

    // The next scene is built during the tap but takes the stage only on the next frame, so it can
    // be examined here while the run still exists.
    engine::Scene* next = Director::instance().pendingScene();
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(next->children().empty());
    EXPECT_TRUE(c.isNext(next->children().front()));
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_EQ(layer->parent(), nullptr) << "the layer left the run";
    EXPECT_TRUE(run->leftRun);
    // 1000 + 40 must be found in both files, not just one of them.
    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), 1040);
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), 1040);
    // Applies to Retry alone, as the other two scenes hold no run. The new run reads its balance
    // while being built, so 1040 shows that the save came before it.
    if (auto* nextRun = dynamic_cast<GameMain*>(next->children().front())) {
        EXPECT_EQ(nextRun->savedALLTotalCoin, 1040) << "the new run read the saved balance";
    }

    // The other two buttons lead nowhere once one was taken.
    layer->OnceAginCallback(nullptr);
    layer->SJCallback(nullptr);
    layer->BackCallback(nullptr);
    EXPECT_EQ(Director::instance().pendingScene(), next);
    // One click in total, so the late callbacks stayed silent as well as leading nowhere.
    EXPECT_EQ(clicks(), 1);

    stepFrames(1);
    EXPECT_EQ(Director::instance().runningScene(), next);
}

INSTANTIATE_TEST_SUITE_P(Buttons, ResultsLeave,
                         testing::Values(LeaveCase{"Retry", kRetry, &is<GameMain>},
                                         LeaveCase{"Upgrade", kUpgrade, &is<UpLevel>},
                                         LeaveCase{"Back", kBack, &is<MainScene>}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return info.param.name; });

TEST_F(ResultsTest, ACancelledPressLeavesNothingAndTouchesNeverReachTheRun) {
    GameMain* run = startRun();
    ASSERT_NE(run, nullptr);
    OnceAginLayer* layer = open(run, 5, 0);
    stepFrames(1);
    // The layer must be registered at the modal priority, which is what puts it ahead of the run
    // for touches.
    EXPECT_EQ(Director::instance().touchDispatcher().priorityOf(layer), kModalTouchPriority);

    for (Item button : {kRetry, kUpgrade, kBack, kMusic, kSound}) {
        const engine::Vec2 at = centreOf(layer, button);
        testing_support::touchDown(at.x, at.y);
        testing_support::touchCancel(at.x, at.y);
    }
    // A cancelled press on a button could be held back by the menu alone. This tap hits no button,
    // so only the layer itself can keep it from setting the run's fingerDown.
    tap(100, 600);  // off every button
    EXPECT_EQ(Director::instance().pendingScene(), nullptr);
    EXPECT_TRUE(app.musicOn);
    EXPECT_TRUE(app.effectsOn);
    EXPECT_FALSE(run->fingerDown);
    EXPECT_EQ(layer->parent(), run);
}

TEST_F(ResultsTest, TogglesFlipTheSettingsSilentlyAndMusicOnRestartsTheTrack) {
    engine::Scene* scene = engine::Scene::create();
    testing_support::runScene(scene);
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // Started before recording, so this call is not in the list compared at the end. The layer is
    // opened after recording begins, so that list also shows that opening it makes no audio calls.
    audio.playBackgroundMusic("music/01DoingBGM.ogg", true);
    const auto& calls = run_testing::recordAudio();
    OnceAginLayer* layer = open(scene, 5, 0);

    tapItem(layer, kMusic);
    EXPECT_FALSE(app.musicOn);
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(pictureOf(item(layer, kMusic)->normalImage()), "backGround/PaseScene/MusicOff.png");
    tapItem(layer, kMusic);
    EXPECT_TRUE(app.musicOn);
    EXPECT_TRUE(audio.isBackgroundMusicPlaying());
    EXPECT_EQ(audio.currentMusic(), "music/01DoingBGM.ogg");
    EXPECT_EQ(pictureOf(item(layer, kMusic)->normalImage()), "backGround/PaseScene/MusicOn.png");

    tapItem(layer, kSound);
    EXPECT_FALSE(app.effectsOn);
    EXPECT_EQ(pictureOf(item(layer, kSound)->normalImage()), "backGround/PaseScene/SoundOff.png");
    tapItem(layer, kSound);
    EXPECT_TRUE(app.effectsOn);
    EXPECT_EQ(pictureOf(item(layer, kSound)->normalImage()), "backGround/PaseScene/SoundOn.png");
    // The pressed picture shows the opposite state: with sound on again, the normal image is
    // SoundOn.png and the selected one SoundOff.png.
    EXPECT_EQ(pictureOf(item(layer, kSound)->selectedImage()), "backGround/PaseScene/SoundOff.png");

    // Music off gives the first two entries and music on the rewind; sound off gives the next two
    // and sound on the last. No playEffect appears anywhere, so no toggle clicks.
    EXPECT_EQ(calls, (std::vector<std::string>{"stopBackgroundMusic", "pauseBackgroundMusic",
                                               "rewindBackgroundMusic", "stopAllEffects", "pauseAllEffects",
                                               "resumeAllEffects"}));
    EXPECT_EQ(Director::instance().pendingScene(), nullptr) << "toggles do not leave";
}

TEST_F(ResultsTest, WithEffectsOffTheLeavingButtonsAreSilent) {
    app.effectsOn = false;
    GameMain* run = startRun();
    ASSERT_NE(run, nullptr);
    run_testing::recordAudio();
    OnceAginLayer* layer = open(run, 5, 0);
    tapItem(layer, kBack);
    // Shows that the tap did reach the button. Otherwise zero clicks could simply mean that
    // nothing was pressed.
    ASSERT_NE(Director::instance().pendingScene(), nullptr);
    EXPECT_EQ(clicks(), 0);
}

// Uses the plain engine fixture, under which AppDelegate::shared() is null, as the test asserts
// first.
class ResultsWithoutAppTest : public testing_support::EngineTest {};

TEST_F(ResultsWithoutAppTest, BuildsNothing) {
    ASSERT_EQ(AppDelegate::shared(), nullptr);
    OnceAginLayer* layer = OnceAginLayer::initOnceAginLayer();
    // The layer is added to no parent here, so the guard is what holds it through the calls.
    engine::RefPtr<OnceAginLayer> keep(layer);
    layer->getCurrentData(5, 0);
    layer->initDialog();
    // Without an app initDialog() must return having added nothing, not even captions or the menu.
    EXPECT_EQ(layer->childrenCount(), 0u);
}

// Kept as build/<dir>/results.png for a person to look at.
TEST_F(ResultsTest, Screenshot) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    storeKeys({{"HighScore", 2480}, {"HighScoreCoin", 312}, {"Totalcoin", 350}});
    engine::Scene* scene = engine::Scene::create();
    testing_support::runScene(scene);
    open(scene, 1536, 204);
    // The frame draws the layer; the capture is taken only after it.
    stepFrames(1);
    const auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../results.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
    EXPECT_EQ(shot->height, 720);
}

}  // namespace
