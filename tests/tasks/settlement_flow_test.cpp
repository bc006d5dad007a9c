// The task settlement after a run with completed tasks: its timeline in frames (stamps, pips, the
// shown rank, the fade, the slides, the exit), how the rows before and after the run are matched
// (duplicate task types, fewer than three tasks, nothing to stamp), and where its exit leads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "run/AudioRecord.h"
#include "support/Screenshot.h"
#include "tasks/SettlementFixture.h"

namespace {

using settlement_testing::SettlementTest;
using settlement_testing::Task;
using testing_support::stepFrames;

// Times below are written in seconds and multiplied by this, because the tests step the engine
// frame by frame.
constexpr int kSecond = 60;  // frames
// These strings are compared whole with the recorded calls, so a different path, or a missing
// "loop" on the music, counts as no match.
constexpr const char* kLanded = "playEffect soundfx/19gameOverTask.ogg";
constexpr const char* kSlideIn = "playEffect soundfx/20taskTH.ogg";
constexpr const char* kClick = "playEffect soundfx/01Btn.ogg";
constexpr const char* kMenuMusic = "playBackgroundMusic music/00LodingBGM.ogg loop";

// The six pips carry the tags 20 to 25. A pip counts as filled when it shows the very texture of
// the dialog's filled picture. A missing pip fails the test but the count goes on, so the other
// pips are still examined.
int filledPips(CConvertTask* dialog) {
    int filled = 0;
    for (int i = 0; i < 6; ++i) {
        auto* pip = dynamic_cast<engine::Sprite*>(dialog->childByTag(20 + i));
        EXPECT_NE(pip, nullptr);
        if (pip && pip->texture() == dialog->filledPipPicture.get()) ++filled;
    }
    return filled;
}

// The rank label has tag 10. Without it the result is empty, which differs from any expected rank
// text, so the caller's comparison fails instead of crashing.
std::string rankText(CConvertTask* dialog) {
    auto* label = dynamic_cast<engine::Label*>(dialog->childByTag(10));
    return label ? label->string() : "";
}

// The button and its caption are separate nodes; the exit counts as shown only when both are
// visible.
bool exitShown(CConvertTask* dialog) {
    return dialog->exitItem->isVisible() && dialog->exitCaption->isVisible();
}

long count(const std::vector<std::string>& calls, const std::string& call) {
    return std::count(calls.begin(), calls.end(), call);
}

// Three open tasks of types without a progress counter, so their rows are their descriptions.
const std::vector<Task> kThreeOpen = {{1, false}, {5, false}, {7, false}};

TEST_F(SettlementTest, StampsFillPipsTheSixthRaisesTheShownRankAndTheExitComesLast) {
    // Rank is 1 + tasksDone / 6 and the filled pips are tasksDone % 6. With 59 done that is rank
    // 10 and 5 pips; one more empties the pips and gives rank 11. The exit time depends on how
    // many tasks were done, not on which: slot 0, 1 or 2 alone gives 1.77 s.
    struct Case {
        const char* name;
        int tasksDone;
        std::vector<int> completed;
        std::vector<int> pipsAfterLanding;  // filled pips after each landing
        int rankBefore, rankAfter;
        float exitAt;  // seconds
    } cases[] = {
        {"three from 0", 0, {0, 1, 2}, {1, 2, 3}, 1, 1, 4.02f},
        {"one from 5 raises", 5, {0}, {0}, 1, 2, 1.77f},
        {"two from 4, the second raises", 4, {0, 2}, {5, 0}, 1, 2, 2.77f},
        {"three from 5 raise, then fill the next rank", 5, {0, 1, 2}, {0, 1, 2}, 1, 2, 4.02f},
        {"the 60th reaches the top rank", 59, {2}, {0}, 10, 11, 1.77f},
        // 1 + 71 / 6 would be 12 and the sixth pip 13: the chain stops at 11.
        {"past 60 the rank stays at the top", 71, {1}, {0}, 11, 11, 1.77f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installTemplates();
        startRun(kThreeOpen, c.tasksDone);
        for (int slot : c.completed) complete(slot);
        CConvertTask* dialog = endRun();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->zOrder(), 7);
        EXPECT_EQ(rankText(dialog), "等级：" + itostring(c.rankBefore));
        EXPECT_EQ(filledPips(dialog), c.tasksDone % 6);

        // Frames since the dialog opened. framesUntil counts from its own call, so the results are
        // added up before they are compared with times on the whole timeline.
        int frame = 0;
        for (std::size_t s = 0; s < c.completed.size(); ++s) {
            SCOPED_TRACE(testing::Message() << "stamp " << s);
            const int landed =
                framesUntil([&] { return dialog->stampsLanded == static_cast<int>(s) + 1; }, 2 * kSecond);
            ASSERT_GT(landed, 0);
            frame += landed;
            // Stamps land half a second apart. The third (s = 2) is due at 1.51 s, or 90.6 frames,
            // and the tolerance of 1.5 frames absorbs the rounding to whole frames.
            EXPECT_NEAR(frame, (0.51f + 0.5f * s) * kSecond, 1.5);
            // The sixth pip shows as an empty row at once: starting from 5, the first landing
            // gives 0 filled pips and the second gives 1.
            EXPECT_EQ(filledPips(dialog), c.pipsAfterLanding[s]);
            EXPECT_FALSE(exitShown(dialog));
        }
        EXPECT_EQ(rankText(dialog), "等级：" + itostring(c.rankAfter));
        EXPECT_EQ(dialog->shownRank, c.rankAfter);

        const int shown = framesUntil([&] { return exitShown(dialog); }, 6 * kSecond);
        ASSERT_GT(shown, 0) << "the exit must appear";
        EXPECT_NEAR(frame + shown, c.exitAt * kSecond, 2.5);
        // All three old rows hold a task here, so the slot number is also the row number in the
        // stamp's tag.
        for (int slot : c.completed) EXPECT_EQ(dialog->childByTag(50 + slot), nullptr) << "its stamp faded";

        stepFrames(kSecond);
        press(dialog->exitItem);
        EXPECT_TRUE(engine::Director::instance().isPaused());
        EXPECT_EQ(settlement(), nullptr);
        // A raised rank sends the exit to the rank-up dialog, and the results must not be there
        // yet. With 71 tasks done the pips wrap too, but the rank stays 11, so that case goes
        // straight to the results.
        if (c.rankAfter > c.rankBefore) {
            ASSERT_NE(rankUp(), nullptr);
            EXPECT_EQ(rankUp()->rank, c.rankAfter);
            EXPECT_EQ(rankUp()->zOrder(), 7);
            EXPECT_EQ(results(), nullptr);
        } else {
            EXPECT_EQ(rankUp(), nullptr);
            ASSERT_NE(results(), nullptr);
            EXPECT_TRUE(shows(results(), "1234M"));
            EXPECT_TRUE(shows(results(), "56"));
        }
        // Pressing the exit left the director paused with this run's scene in it. The next case
        // needs to start from a clean one.
        engine::Director::instance().reset();
    }
}

TEST_F(SettlementTest, StampsLandAtTheirRowsAndTheFadeTakesOneRowASecond) {
    startRun(kThreeOpen, 0);
    for (int slot : {0, 1, 2}) complete(slot);
    CConvertTask* dialog = endRun();
    ASSERT_NE(dialog, nullptr);
    const float w = 1280, h = 720;
    // The position checks wait for the third landing. At that moment all three stamps are still
    // there and fully opaque, so the fade has not begun.
    ASSERT_GT(framesUntil([&] { return dialog->stampsLanded == 3; }, 2 * kSecond), 0);
    for (int r = 0; r < 3; ++r) {
        engine::Node* stamp = dialog->childByTag(50 + r);
        ASSERT_NE(stamp, nullptr);
        // With a 1280 by 720 screen the stamps stand at x = 323.84, and at y = 441, 348.12 and
        // 255.24 from the top row down.
        EXPECT_NEAR(stamp->position().x, 0.253f * w, 0.01);
        EXPECT_NEAR(stamp->position().y, 0.6125f * h - r * 0.129f * h, 0.01);
        EXPECT_EQ(stamp->opacity(), 255);
    }
    // Row 0 fades during the next half second, row 1 a second later, row 2 a second after that.
    stepFrames(kSecond / 2 + 2);
    EXPECT_EQ(dialog->childByTag(50), nullptr);
    EXPECT_NE(dialog->childByTag(51), nullptr);
    stepFrames(kSecond);
    EXPECT_EQ(dialog->childByTag(51), nullptr);
    EXPECT_NE(dialog->childByTag(52), nullptr);
    // Row 2 still has its stamp, and the exit must stay hidden until the rows have moved.
    EXPECT_FALSE(exitShown(dialog));
}

TEST_F(SettlementTest, RowsAreMatchedByTaskSoEveryCaseEndsWithThreeRowsAndTheExit) {
    // Entry indices of the task list, or -1 for a row without a task.
    struct Row {
        // A kept row moves a task from oldRow to newRow. A row that is not kept brings in a new
        // task or an empty row, so its oldRow is -1.
        bool kept;
        int oldRow, newRow;
    };
    // In the first case entry 1 is done: entry 0 stays in row 0, entry 2 moves from row 2 up to
    // row 1, and entry 3 fills row 2. The cases with repeated types give the same type to done and
    // open tasks, so matching rows by type alone would pick the wrong ones. closeTheRest is set
    // where fewer than three tasks may be current.
    struct Case {
        const char* name;
        std::vector<Task> tasks;
        bool closeTheRest;
        std::vector<int> completed;
        std::vector<int> stamped, kept;
        std::vector<Row> rows;
        std::vector<int> finalEntries;  // the entry each new row shows at the end, -1 none
    } cases[] = {
        {"only the middle one done",
         {{1, false}, {5, false}, {7, false}, {2, false}},
         false,
         {1},
         {1},
         {0, 2},
         {{true, 0, 0}, {true, 2, 1}, {false, -1, 2}},
         {0, 2, 3}},
        {"two of one type, the second done",
         {{1, false}, {1, false}, {5, false}, {2, false}},
         false,
         {1},
         {1},
         {0, 2},
         {{true, 0, 0}, {true, 2, 1}, {false, -1, 2}},
         {0, 2, 3}},
        {"one type everywhere, all done",
         {{1, false}, {1, false}, {1, false}, {1, false}, {1, false}, {1, false}},
         false,
         {0, 1, 2},
         {0, 1, 2},
         {},
         {{false, -1, 0}, {false, -1, 1}, {false, -1, 2}},
         {3, 4, 5}},
        {"two current before the run",
         {{1, false}, {5, false}},
         true,
         {0},
         {0},
         {1},
         {{true, 1, 0}, {false, -1, 1}, {false, -1, 2}},
         {1, -1, -1}},
        {"the last task done",
         {{7, false}},
         true,
         {0},
         {0},
         {},
         {{false, -1, 0}, {false, -1, 1}, {false, -1, 2}},
         {-1, -1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installTemplates();
        startRun(c.tasks, 0, c.closeTheRest);
        ASSERT_EQ(run->taskElements.size(), std::min<std::size_t>(3, c.tasks.size()));
        // The entries are collected in list order before anything is completed, so finalEntries
        // can name them by index whatever the run marks later.
        std::vector<savestore::Element*> entries;
        for (savestore::Element* t = savestore::child(savestore::child(run->saveRoot, "RWTX"), "task"); t;
             t = t->NextSiblingElement("task"))
            entries.push_back(t);
        for (int slot : c.completed) complete(slot);
        CConvertTask* dialog = endRun();
        ASSERT_NE(dialog, nullptr);

        EXPECT_EQ(dialog->stampedRows, c.stamped);
        EXPECT_EQ(dialog->keptRows, c.kept);
        // There are three row entries even when the run had one task. This check has to stop the
        // case, since the loop below indexes all three.
        ASSERT_EQ(dialog->rows.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(dialog->rows[i].kept, c.rows[i].kept) << "row entry " << i;
            EXPECT_EQ(dialog->rows[i].oldRow, c.rows[i].oldRow) << "row entry " << i;
            EXPECT_EQ(dialog->rows[i].newRow, c.rows[i].newRow) << "row entry " << i;
        }
        for (int r : c.stamped) EXPECT_NE(dialog->childByTag(50 + r), nullptr) << "stamp of row " << r;
        for (std::size_t r = 0; r < 3; ++r)
            EXPECT_EQ(dialog->childByTag(30 + static_cast<int>(r)) != nullptr, r < run->taskElements.size())
                << "old row " << r << " has its label only when it had a task";

        ASSERT_GT(framesUntil([&] { return exitShown(dialog); }, 8 * kSecond), 0) << "the exit must appear";
        stepFrames(kSecond);  // the slide-in ends

        // Each new row's text position holds exactly one label: its task's description.
        for (int t = 0; t < 3; ++t) {
            // The text is placed relative to the row's marker: lower by half the marker's height
            // and left by 2.5 times half its width. Every label found there is collected, so an
            // old text left under the new one shows up as a second entry.
            const float y = 0.6125f * 720 - t * 0.129f * 720 - dialog->markerHalfHeight;
            std::vector<std::string> at;
            for (engine::Node* n : dialog->children())
                if (auto* label = dynamic_cast<engine::Label*>(n);
                    label && std::fabs(n->position().y - y) < 0.01f &&
                    std::fabs(n->position().x - 0.253f * 1280 - 2.5f * dialog->markerHalfWidth) < 0.01f)
                    at.push_back(label->string());
            const int entry = c.finalEntries[t];
            // A row without a task still has a label, with empty text. The comparison is with a
            // list of one string, so no label at all fails as well.
            const std::string expected =
                entry < 0 ? "" : savestore::text(savestore::child(entries.at(entry), "taskString"));
            EXPECT_EQ(at, std::vector<std::string>{expected}) << "new row " << t;
        }
        engine::Director::instance().reset();
    }
}

TEST_F(SettlementTest, NewRowsShowProgressAndTheRowsBeforeTheRunDoNot) {
    // Entry 2 counts coins while current, so the game-over save keeps the coin sum for entry 3.
    startRun({{1, false}, {5, false}, {14, false}, {3, false}}, 0);
    // The run's own 56 coins come on top of this at its end, so the rows after the run show 476.
    run->savedTotalcoin = 420;
    // With entry 0 done, entries 1, 2 and 3 become the new rows 0, 1 and 2.
    complete(0);
    CConvertTask* dialog = endRun();
    ASSERT_NE(dialog, nullptr);
    savestore::Element* list = savestore::child(run->saveRoot, "RWTX");
    std::vector<savestore::Element*> entries;
    for (savestore::Element* t = savestore::child(list, "task"); t; t = t->NextSiblingElement("task"))
        entries.push_back(t);
    auto description = [&](int i) { return savestore::text(savestore::child(entries[i], "taskString")); };
    auto goal = [&](int i) { return savestore::text(savestore::child(entries[i], "value")); };

    // Tag 32 is the old row of entry 2. The same task shows its bare description here and
    // "(476/goal)" after it in the new row 1.
    auto* oldRow2 = dynamic_cast<engine::Label*>(dialog->childByTag(32));
    ASSERT_NE(oldRow2, nullptr);
    EXPECT_EQ(oldRow2->string(), description(2));
    const std::string sum = itostring(420 + 56);
    // Type 5 has no progress counter, so its new row is the description alone.
    EXPECT_EQ(dialog->newRowTexts[0], description(1));
    EXPECT_EQ(dialog->newRowTexts[1], description(2) + "(" + sum + "/" + goal(2) + ")");
    EXPECT_EQ(dialog->newRowTexts[2], description(3) + "(" + sum + "/" + goal(3) + ")");
}

TEST_F(SettlementTest, WithNothingToStampTheSlidesStartAtOnceAndTheExitAppears) {
    // The hand-over says a task was done, but no old row carries the flag.
    struct Case {
        const char* name;
        std::vector<bool> flags;
    } cases[] = {{"no flag set", {false, false, false}}, {"fewer flags than rows", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installTemplates();
        startRun(kThreeOpen, 0);
        run->setSWdong();
        run->removeChildByTag(kTagReviveLayer);
        // The dialog is built by hand instead of through the end of the run, so that it can be
        // given flags that contradict the hand-over. All data goes in before initDialog, which
        // lays out the rows from it.
        CConvertTask* dialog = CConvertTask::create();
        dialog->setTask2(run->taskElements);
        // In the second case this list is empty while there are three rows; a row without a flag
        // has to count as not done.
        dialog->setTask3(c.flags);
        dialog->loadXMLrootelement(run->xmlDocs);
        dialog->setCurrentLevel(0);
        dialog->setTaskID(run->taskIds);
        dialog->getCurrentData(7, 8);
        dialog->initDialog();
        dialog->setPosition(640, 360);
        run->addChild(dialog, 7);
        EXPECT_TRUE(dialog->stampedRows.empty());

        // Three kept rows slide up 0.5 s apart, 0.25 s each: the exit shows after 1.25 s.
        const int shown = framesUntil([&] { return exitShown(dialog); }, 3 * kSecond);
        ASSERT_GT(shown, 0);
        EXPECT_NEAR(shown, 1.25f * kSecond, 2.5);
        press(dialog->exitItem);
        ASSERT_NE(results(), nullptr);
        // The 7 is the distance handed to getCurrentData above, so the figures reach the results
        // even when nothing was stamped.
        EXPECT_TRUE(shows(results(), "7M"));
        engine::Director::instance().reset();
    }
}

TEST_F(SettlementTest, SoundsAndMusicFollowTheSettings) {
    struct Case {
        bool effects, music;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects " << c.effects << ", music " << c.music);
        installTemplates();
        startRun(kThreeOpen, 0);
        app.effectsOn = c.effects;
        app.musicOn = c.music;
        complete(1);
        CConvertTask* dialog = endRun();
        ASSERT_NE(dialog, nullptr);
        // The exit takes the dialog out of the scene, and the test calls it once more after that,
        // so it has to be kept alive here.
        engine::RefGuard keep(dialog);
        // Recording starts after the run has ended, and calls refers to the live record, so the
        // counts below include sounds played later.
        const auto& calls = run_testing::recordAudio();
        ASSERT_GT(framesUntil([&] { return exitShown(dialog); }, 4 * kSecond), 0);
        // One task was done, so one stamp lands and one new row slides in. The two kept rows make
        // no slide-in sound.
        EXPECT_EQ(count(calls, kLanded), c.effects ? 1 : 0);
        EXPECT_EQ(count(calls, kSlideIn), c.effects ? 1 : 0);
        EXPECT_EQ(count(calls, kMenuMusic), 0) << "the run's music plays on until the exit";
        press(dialog->exitItem);
        dialog->menuExitCallback(dialog);  // the exit is taken once
        EXPECT_EQ(count(calls, kClick), c.effects ? 1 : 0);
        // The menu music is requested once even with music off; the setting shows only in whether
        // it is actually playing.
        EXPECT_EQ(count(calls, kMenuMusic), 1);
        EXPECT_EQ(engine::AudioEngine::instance().isBackgroundMusicPlaying(), c.music);
        EXPECT_EQ(results() != nullptr, true);
        engine::Director::instance().reset();
    }
}

TEST_F(SettlementTest, Screenshot) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    startRun(kThreeOpen, 5);
    complete(0);
    complete(2);
    ASSERT_NE(endRun(), nullptr);
    // The stamps are due at 0.51 s and 1.01 s, about frame 61, so 70 frames are enough for both.
    stepFrames(kSecond + 10);  // both stamps down, the rank raised
    ASSERT_TRUE(capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../settlement_stamps.png"));
    // With two tasks done the exit is due at 2.77 s, well before the 310 frames stepped in total.
    stepFrames(4 * kSecond);  // the rows moved and the exit shows
    const auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../settlement_done.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
}

}  // namespace
