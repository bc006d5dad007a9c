// The pause dialog over a run: its three buttons (Continue back to the run, Restart a new run
// saved from this one, Exit to the results), its music and sound toggles, its rank line and pips
// and one row per current task.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/AudioRecord.h"
#include "run/CCLevel.h"
#include "run/CountersFixture.h"
#include "run/PauseLayer.h"
#include "support/Screenshot.h"

namespace {

using testing_support::stepFrames;
using testing_support::tap;

// The track a run plays. The music test passes this string to playBackgroundMusic and later
// compares currentMusic() with it, so both sides use one spelling.
constexpr const char* kRunMusic = "music/01DoingBGM.ogg";
// The click as the audio record spells it: the call, a space, then the path. Entries are compared
// as whole strings, so a change in the record's wording breaks the counts and ordered lists below.
constexpr const char* kClick = "playEffect soundfx/01Btn.ogg";

// The menu's items in the order the dialog adds them.
enum Item { kMusic, kSound, kExit, kRestart, kContinue };

// Drives the dialog over a real run with real touches. startRun() puts a run on the stage, open()
// builds the dialog and swaps its two hand-over hooks for recorders, and press() taps a button.
// The tests then compare the recorded hook calls, the audio record and the director's state.
class PauseDialogTest : public counters_testing::PackagedCountersTest {
protected:
    void SetUp() override {
        // The base set-up runs first, because the app settings are changed on top of it. With the
        // flag at 1 the rows show taskStringY, the text that storeOpenTasks() writes.
        PackagedCountersTest::SetUp();
        app.languageFlag = 1;
    }

    // A run on the stage, as the main menu starts it.
    void startRun() {
        // The run is handed back through the member `run`, since ASSERT_NE compiles only in a
        // function returning void. Anything stored in the files must be written before this call,
        // because the run loads them as it is built.
        engine::Scene* scene = engine::Scene::create();
        run = GameMain::create();
        ASSERT_NE(run, nullptr);
        scene->addChild(run);
        testing_support::runScene(scene);
    }

    // Opened the way the run's pause button opens it: save, pause the director, hand over.
    PauseLayer* open() {
        // The save comes first, so the files hold the run as it was when paused; what changes in
        // the run afterwards is in memory only. The task lists, documents and totals are handed
        // over before initDialog(), so a test must set the run's fields before it calls open().
        run->saveFile();
        engine::Director::instance().pause();
        PauseLayer* dialog = PauseLayer::create();
        dialog->setTask2(run->taskElements);
        dialog->setTask3(run->taskDoneThisRun);
        dialog->loadXMLrootelement(run->xmlDocs);
        dialog->getCurrentData(static_cast<unsigned>(run->runMetres), static_cast<unsigned>(run->runCoins));
        dialog->initDialog();
        dialog->setPosition(640, 360);
        run->addChild(dialog, 9, kTagPauseButton);
        // Takes the place of the run's own handling, so a test sees only that the dialog called it
        // and with which flag. Each call is appended, which lets a second, unwanted call show up
        // as a longer vector.
        dialog->continueRun = [this](GameMain& game, bool loops) {
            EXPECT_EQ(&game, run);
            continued.push_back(loops);
        };
        // Records the two totals instead of building a results layer. Nothing here resumes the
        // director, so a test that exits through this hook must do so itself.
        dialog->openResults = [this](GameMain& game, unsigned distance, unsigned coins) {
            EXPECT_EQ(&game, run);
            results.push_back({distance, coins});
        };
        return dialog;
    }

    // Item doubles as the index into the menu's children: kExit is 2 and picks the third. If the
    // dialog adds its items in another order, the enum must change with it.
    static engine::MenuItem* item(PauseLayer* dialog, Item which) {
        return static_cast<engine::MenuItem*>(dialog->menu->children().at(which));
    }
    // Half the content size is a point in the node's own space; a 100 by 40 item gives (50, 20).
    // convertToWorldSpace then applies the positions of its parents, needed because open() moves
    // the dialog to (640, 360).
    static engine::Vec2 centre(engine::Node* node) {
        engine::Size size = node->contentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // Goes through a touch rather than the callback, so the menu's hit test and selection are
    // exercised too.
    static void press(PauseLayer* dialog, Item which) {
        engine::Vec2 at = centre(item(dialog, which));
        tap(at.x, at.y);
    }
    /// The pause button shares the dialog's tag: look for the dialog itself.
    bool dialogShown() const {
        for (const engine::Node* child : run->children())
            if (dynamic_cast<const PauseLayer*>(child)) return true;
        return false;
    }
    static long count(const std::vector<std::string>& calls, const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    }

    // A child of the running scene; the fixture holds no reference of its own. startRun() replaces
    // it, so a pointer from an earlier pass must not be used after that.
    GameMain* run = nullptr;
    // The flag of each continueRun call, in order.
    std::vector<bool> continued;
    // Distance first, then coins, one pair for each openResults call.
    std::vector<std::pair<unsigned, unsigned>> results;
};

// Here the run opens its own dialog, without open(), so the hooks are not replaced. That is why
// run->paused can be checked after Continue: the run's real handling clears it.
TEST_F(PauseDialogTest, TheBackKeyOpensItOverTheRunAndContinueGoesOn) {
    startRun();
    testing_support::backKey();
    ASSERT_TRUE(dialogShown()) << "the back key pauses the run under its dialog";
    EXPECT_TRUE(run->paused);
    EXPECT_TRUE(engine::Director::instance().isPaused());
    PauseLayer* dialog = nullptr;
    for (engine::Node* child : run->children())
        if (auto* pause = dynamic_cast<PauseLayer*>(child)) dialog = pause;
    ASSERT_NE(dialog, nullptr);
    press(dialog, kContinue);
    EXPECT_FALSE(dialogShown());
    EXPECT_FALSE(run->paused) << "the run takes touches again";
    EXPECT_FALSE(engine::Director::instance().isPaused());
}

TEST_F(PauseDialogTest, ContinueGoesBackToTheRunAndResumesItsLoopsOnlyWithEffectsOn) {
    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects on" : "effects off");
        // Each pass needs a new run, because Continue has removed the dialog and resumed the
        // director.
        startRun();
        app.effectsOn = effects;
        PauseLayer* dialog = open();
        // Recording starts after open(), so sounds made while opening are not counted. The
        // returned reference keeps following the record, which is why it can be read after the
        // press.
        const auto& calls = run_testing::recordAudio();
        continued.clear();

        press(dialog, kContinue);

        // The braces matter: they make a vector holding the one flag, while parentheses would take
        // the value as a length.
        EXPECT_EQ(continued, std::vector<bool>{effects});
        EXPECT_FALSE(dialogShown());
        EXPECT_FALSE(engine::Director::instance().isPaused());
        EXPECT_EQ(count(calls, kClick), effects ? 1 : 0);
        EXPECT_TRUE(results.empty());
    }
}

TEST_F(PauseDialogTest, RestartSavesTheRunBeforeItBuildsTheNextOneAndLeavesOnce) {
    startRun();
    PauseLayer* dialog = open();
    // Restart takes the dialog out of the run. The guard keeps it alive for the callbacks called
    // on it further down.
    engine::RefGuard keep(dialog);
    // open() has already saved, so this 77 exists only in memory. The next run can show it only if
    // Restart saves again before that run is built and loads the files.
    run->ownedSMKS = 77;  // gathered since the pause's save

    press(dialog, kRestart);

    engine::Director& director = engine::Director::instance();
    EXPECT_FALSE(director.isPaused());
    EXPECT_FALSE(dialogShown());
    // The press only queues the new scene; the switch happens on the next frame. Until then both
    // runs exist, so the new one can be inspected.
    engine::Scene* next = director.pendingScene();
    ASSERT_NE(next, nullptr);
    ASSERT_EQ(next->childrenCount(), 1u);
    auto* nextRun = dynamic_cast<GameMain*>(next->children().front());
    ASSERT_NE(nextRun, nullptr);
    EXPECT_EQ(nextRun->ownedSMKS, 77) << "the new run loaded what this run had";

    // The dialog has left the stage and no touch reaches it, so the callbacks are called directly.
    // Both must do nothing: the same scene stays pending and no results are opened.
    dialog->menuAgainCallback(dialog);
    dialog->menuExitCallback(dialog);
    EXPECT_EQ(director.pendingScene(), next) << "no second run is built";
    EXPECT_TRUE(results.empty());

    // This frame makes the switch and sends the old run off. The saved amount is read afterwards,
    // so a late save of an older amount would show as something other than 77.
    stepFrames(1);
    EXPECT_EQ(director.runningScene(), next);
    EXPECT_EQ(savedKey(false, "AllTotalSMKS"), 77) << "the old run wrote nothing older on its way out";
}

TEST_F(PauseDialogTest, ExitStartsTheMenuMusicAndOpensTheResultsOverTheFrozenRun) {
    for (bool music : {true, false}) {
        SCOPED_TRACE(music ? "music on" : "music off");
        startRun();
        app.musicOn = music;
        // Set before open(), which passes them to the dialog; they come back through openResults
        // as the pair {812, 46}.
        run->runMetres = 812;
        run->runCoins = 46;
        PauseLayer* dialog = open();
        const auto& calls = run_testing::recordAudio();
        results.clear();

        press(dialog, kExit);

        // The whole list is compared, so order counts as well. With music off the menu track is
        // still started and then paused, giving six entries instead of five.
        std::vector<std::string> expected = {"stopBackgroundMusic release",
                                             "preloadBackgroundMusic music/00LodingBGM.ogg", kClick,
                                             "playBackgroundMusic music/00LodingBGM.ogg loop"};
        if (!music) expected.push_back("pauseBackgroundMusic");
        expected.push_back("stopAllEffects");
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(results, (std::vector<std::pair<unsigned, unsigned>>{{812, 46}}));
        EXPECT_FALSE(dialogShown());
        EXPECT_TRUE(engine::Director::instance().isPaused()) << "the results resume it";
        EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
        // The director is shared by both passes, so the pause left for the results has to be
        // lifted here or it would carry over into the next one.
        engine::Director::instance().resume();
    }
}

TEST_F(PauseDialogTest, MusicSwitchedBackOnPlaysTheRunsTrackAgain) {
    struct Case {
        const char* name;
        bool musicAtStart;  // false: the run started its track paused
    } cases[] = {{"switched off here, then on", true}, {"off since the run began", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startRun();
        engine::AudioEngine& audio = engine::AudioEngine::instance();
        // Set before open(), because the dialog picks the toggle's first picture from it.
        app.musicOn = c.musicAtStart;
        audio.playBackgroundMusic(kRunMusic, true);
        if (!c.musicAtStart) audio.pauseBackgroundMusic();
        PauseLayer* dialog = open();
        engine::MenuItemImage* toggle = dialog->musicItem;
        // Asks the toggle for its image on every call, so the same lambda reports the picture
        // before and after a press.
        auto picture = [&] { return static_cast<engine::Sprite*>(toggle->normalImage())->texture()->key(); };
        EXPECT_EQ(picture(),
                  c.musicAtStart ? "backGround/PaseScene/MusicOn.png" : "backGround/PaseScene/MusicOff.png");

        // The first case gets to music off by pressing the toggle, the second starts there with
        // the track paused. From here on both must behave alike.
        if (c.musicAtStart) {
            press(dialog, kMusic);
            EXPECT_FALSE(app.musicOn);
            EXPECT_FALSE(audio.isBackgroundMusicPlaying());
            EXPECT_EQ(picture(), "backGround/PaseScene/MusicOff.png");
        }
        press(dialog, kMusic);

        EXPECT_TRUE(app.musicOn);
        EXPECT_TRUE(audio.isBackgroundMusicPlaying()) << "the run is not left silent";
        EXPECT_EQ(audio.currentMusic(), kRunMusic);
        EXPECT_EQ(picture(), "backGround/PaseScene/MusicOn.png");
        EXPECT_TRUE(dialogShown());
    }
}

TEST_F(PauseDialogTest, SoundOffStopsAndPausesEffectsAndOnResumesThemWithoutAClick) {
    startRun();
    PauseLayer* dialog = open();
    const auto& calls = run_testing::recordAudio();

    press(dialog, kSound);
    EXPECT_FALSE(app.effectsOn);
    // The click comes first, while effects are still on, and the stop follows it.
    EXPECT_EQ(calls, (std::vector<std::string>{kClick, "stopAllEffects", "pauseAllEffects"}));

    // Empties the record. `calls` still refers to it, so the next comparison sees only the second
    // press.
    run_testing::recordAudio();
    press(dialog, kSound);
    EXPECT_TRUE(app.effectsOn);
    EXPECT_EQ(calls, std::vector<std::string>{"resumeAllEffects"});
    EXPECT_EQ(static_cast<engine::Sprite*>(dialog->soundItem->normalImage())->texture()->key(),
              "backGround/PaseScene/SoundOn.png");
}

TEST_F(PauseDialogTest, ACancelledPressOnAnyButtonDoesNothing) {
    startRun();
    PauseLayer* dialog = open();
    const auto& calls = run_testing::recordAudio();
    for (Item which : {kMusic, kSound, kExit, kRestart, kContinue}) {
        SCOPED_TRACE(which);
        engine::Vec2 at = centre(item(dialog, which));
        testing_support::touchDown(at.x, at.y);
        // Proves that the touch landed on this button. Without it a missed touch would also leave
        // everything unchanged and the test would pass for nothing.
        ASSERT_EQ(dialog->menu->selectedItem(), item(dialog, which));
        testing_support::touchCancel(at.x, at.y);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(app.musicOn);
    EXPECT_TRUE(app.effectsOn);
    EXPECT_TRUE(continued.empty());
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(dialogShown());
    EXPECT_EQ(engine::Director::instance().pendingScene(), nullptr);
}

// ---- what the dialog shows

class PauseDialogContent : public PauseDialogTest {
protected:
    // The open tasks: these types, first in the list; every later entry completed.
    void storeOpenTasks(const std::vector<int>& types) {
        // Must run before startRun(). For {3, 1, 30} the first three tasks get those ids and isHav
        // "false", and each later one gets "true"; an empty list completes them all.
        editFiles([&](savestore::Document& save, savestore::Document& permanent) {
            savestore::Element* task = savestore::child(savestore::child(save.RootElement(), "RWTX"), "task");
            savestore::Element* partner =
                savestore::child(permanent.RootElement(), "TaskData")->FirstChildElement();
            // Walks the save's tasks and the permanent file's entries in step, pairing them by
            // position, and stops at the end of the shorter list. The completed mark goes into
            // both files, the id and texts only into the save.
            for (std::size_t i = 0; task && partner; ++i) {
                const bool open = i < types.size();
                if (open) savestore::setAttributeNumber(task, "id", types[i]);
                savestore::setAttributeText(task, "isHav", open ? "false" : "true");
                savestore::setAttributeText(partner, "isHav", open ? "false" : "true");
                savestore::setText(savestore::child(task, "taskStringY"), "task " + std::to_string(i));
                savestore::setText(savestore::child(task, "value"), "1000");
                task = task->NextSiblingElement("task");
                partner = partner->NextSiblingElement();
            }
        });
    }
    template <class T>
    static std::vector<T*> childrenOf(engine::Node* node) {
        // Looks at direct children only, so the pips inside a CCLevel are not mixed with the
        // dialog's own sprites.
        std::vector<T*> out;
        for (engine::Node* child : node->children())
            if (auto* found = dynamic_cast<T*>(child)) out.push_back(found);
        return out;
    }
    static std::vector<std::string> icons(PauseLayer* dialog) {
        std::vector<std::string> out;
        for (engine::Sprite* sprite : childrenOf<engine::Sprite>(dialog)) {
            const std::string& key = sprite->texture()->key();
            // Keeps the row icons and drops their folder: a key ending in "/taskN.png" becomes
            // "taskN.png".
            if (key.find("/task") != std::string::npos) out.push_back(key.substr(key.rfind('/') + 1));
        }
        return out;
    }
    static std::vector<std::string> rowTexts(PauseLayer* dialog) {
        std::vector<std::string> out;
        // storeOpenTasks() starts each text with "task ", which tells the rows from the dialog's
        // other labels. Any progress after it is kept, as in "task 0(350/1000)".
        for (engine::Label* label : childrenOf<engine::Label>(dialog))
            if (label->string().rfind("task ", 0) == 0) out.push_back(label->string());
        return out;
    }
    static bool hasLabel(PauseLayer* dialog, const std::string& text) {
        for (engine::Label* label : childrenOf<engine::Label>(dialog))
            if (label->string() == text) return true;
        return false;
    }
};

TEST_F(PauseDialogContent, ShowsOneRowPerCurrentTaskWithItsProgressAndWhetherItWasDoneThisRun) {
    struct Case {
        std::vector<int> types;
        std::vector<std::string> texts;
        std::vector<std::string> icons;
    } cases[] = {
        {{3, 1, 30},
         {"task 0(350/1000)", "task 1", "task 2(9/1000)"},
         {"taskN.png", "taskY.png", "taskN.png"}},
        {{1, 3}, {"task 0", "task 1(350/1000)"}, {"taskN.png", "taskY.png"}},
        {{3}, {"task 0(350/1000)"}, {"taskN.png"}},
        {{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.types.size() << " current tasks");
        storeOpenTasks(c.types);
        // Type 3 counts against Totalcoin and type 30 against TotalFHtimes, so with every target
        // at 1000 they read 350/1000 and 9/1000. Type 1 shows no progress.
        storeKeys({{"Totalcoin", 350}, {"TotalFHtimes", 9}});
        startRun();
        ASSERT_EQ(run->taskElements.size(), c.types.size());
        // Marks the second row, whatever its type, so only its icon turns to taskY.png. With one
        // task or none there is no second entry to mark.
        if (c.types.size() > 1) run->taskDoneThisRun[1] = true;

        PauseLayer* dialog = open();

        EXPECT_EQ(rowTexts(dialog), c.texts);
        EXPECT_EQ(icons(dialog), c.icons);
    }
}

TEST_F(PauseDialogContent, ShowsTheRankAndTheCompletedTasksSinceTheLastRankAsPips) {
    struct Case {
        // The filled pips are the done count modulo 6: 11 gives 5, 13 gives 1, 6 gives 0. The rank
        // is shown as stored and not worked out from the count.
        int done, rank, filled;
    } cases[] = {{6, 2, 0}, {11, 3, 5}, {0, 1, 0}, {13, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.done << " tasks done");
        storeKeys({{"TotalDianshu", c.done}, {"Totallevel", c.rank}});
        startRun();
        PauseLayer* dialog = open();

        EXPECT_TRUE(hasLabel(dialog, "等级：" + std::to_string(c.rank)));
        std::vector<CCLevel*> rows = childrenOf<CCLevel>(dialog);
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0]->pips().size(), 6u);
        int filled = 0;
        for (engine::Sprite* pip : rows[0]->pips())
            filled += pip->texture()->key() == "Update/LVB.png" ? 1 : 0;
        EXPECT_EQ(filled, c.filled);
        // The count alone would accept any pips; this also requires filling to begin at the first.
        EXPECT_EQ(rows[0]->pips()[0]->texture()->key(), c.filled > 0 ? "Update/LVB.png" : "Update/LVA.png");
    }
}

TEST_F(PauseDialogContent, Screenshot) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    storeOpenTasks({3, 1, 30});
    storeKeys({{"Totalcoin", 350}, {"TotalDianshu", 8}, {"Totallevel", 2}});
    startRun();
    run->taskDoneThisRun[1] = true;
    open();
    // open() has paused the director, but a frame is still needed to draw the dialog before the
    // capture.
    stepFrames(1);
    const auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../pause.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
}

}  // namespace
