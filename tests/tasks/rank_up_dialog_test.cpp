// The rank-up dialog the settlement opens when the rank rose in the run: what it shows for a
// rank, the new submarine card it marks in both files before anything else reads them, and its
// two ways out (the results layer over the run, or the upgrade screen after the run has saved).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "run/AudioRecord.h"
#include "shell/ShipNames.h"
#include "support/Screenshot.h"
#include "tasks/SettlementFixture.h"

namespace {

using engine::Director;
using settlement_testing::SettlementTest;
using testing_support::stepFrames;

constexpr int kSecond = 60;  // frames
constexpr const char* kFanfare = "playEffect soundfx/21SJjli.ogg";
constexpr const char* kClick = "playEffect soundfx/01Btn.ogg";
constexpr const char* kMenuMusic = "playBackgroundMusic music/00LodingBGM.ogg loop";

enum Button { kGoLevel, kExit };

long count(const std::vector<std::string>& calls, const std::string& call) {
    return std::count(calls.begin(), calls.end(), call);
}

class RankUpTest : public SettlementTest {
protected:
    /// A run that completes one task with `tasksDone` done before it, settled to its exit.
    CCongrats* reachRankUp(int tasksDone) {
        startRun({{1, false}, {5, false}, {7, false}}, tasksDone);
        complete(0);
        CConvertTask* dialog = endRun();
        EXPECT_NE(dialog, nullptr);
        if (!dialog) return nullptr;
        EXPECT_GT(framesUntil([&] { return dialog->exitItem->isVisible(); }, 4 * kSecond), 0);
        press(dialog->exitItem);
        return rankUp();
    }
    static engine::Node* button(CCongrats* dialog, Button which) {
        return dialog->buttonMenu->children().at(which);
    }

    /// isFist of every submarine, decoded, in the run's two documents and in the two files.
    std::vector<std::string> newCardMarks() {
        std::vector<std::string> marks;
        for (int ship = 0; ship < 6; ++ship) {
            const std::string name = getWhichShip(ship);
            marks.push_back(
                savestore::attributeText(savestore::child(run->saveRoot, name.c_str()), "isFist") + "/" +
                savestore::attributeText(savestore::child(run->permanentRoot, name.c_str()), "isFist") + "/" +
                savedAttribute(kSaveFileName, name.c_str(), "isFist") + "/" +
                savedAttribute(kPermanentFileName, name.c_str(), "isFist"));
        }
        return marks;
    }
};

TEST_F(RankUpTest, ShowsTheRankItsSubmarineAndRewardsAndMarksTheNewCardInBothFiles) {
    const std::string none = "0/0/0/0", marked = "1/1/1/1";
    struct Case {
        int tasksDone, rank;
        std::vector<std::string> texts;  // every label, in the order the dialog builds them
        std::vector<std::string> marks;  // isFist of submarines 0 to 5
    } cases[] = {
        {5,
         2,
         {"等级2:", "恭喜升级！", "获得防御潜艇", "+200", "X2", "继续", "去升级"},
         {none, marked, none, none, none, none}},
        {11,
         3,
         {"等级3:", "恭喜升级！", "+300", "X3", "继续", "去升级"},
         {none, none, none, none, none, none}},
        {59, 11, {"等级11:", "恭喜升级！", "", "", "继续", "去升级"}, {none, none, none, none, none, none}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rank " << c.rank);
        installTemplates();
        CCongrats* dialog = reachRankUp(c.tasksDone);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->rank, c.rank);
        EXPECT_EQ(labelTexts(dialog), c.texts);
        EXPECT_EQ(newCardMarks(), c.marks);
        EXPECT_TRUE(Director::instance().isPaused()) << "nothing moves behind the dialog";
        Director::instance().reset();
    }
}

// The rank line and the submarine line share a row. At rank 10 the second digit would push the
// rank line's ":" under the caption's first character; the caption keeps the gap it has after one
// digit, and where it stands after one digit it stays.
TEST_F(RankUpTest, TheSubmarineLineStandsClearOfTheRankLineAtEveryRankWithACard) {
    auto labelStarting = [](CCongrats* dialog, const std::string& start) -> engine::Label* {
        for (engine::Node* child : dialog->children()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->string().rfind(start, 0) == 0) return label;
        }
        return nullptr;
    };
    float oneDigitGap = 0;
    for (int rank : {2, 4, 6, 8, 10}) {
        SCOPED_TRACE(testing::Message() << "rank " << rank);
        installTemplates();
        CCongrats* dialog = reachRankUp(6 * rank - 7);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->rank, rank);
        engine::Label* line = labelStarting(dialog, "等级");
        engine::Label* card = labelStarting(dialog, "获得");
        ASSERT_TRUE(line && card);
        const engine::Rect a = line->boundingBox(), b = card->boundingBox();
        EXPECT_TRUE(a.maxY() > b.minY() && b.maxY() > a.minY()) << "one row";
        if (rank == 2) oneDigitGap = b.minX() - a.maxX();
        if (rank < 10) {
            EXPECT_FLOAT_EQ(b.minX(), 0.422f * 1280) << "where it always stood";
        }
        EXPECT_GT(oneDigitGap, 0);
        EXPECT_NEAR(b.minX() - a.maxX(), oneDigitGap, 0.01f) << line->string() << " " << card->string();
        Director::instance().reset();
    }
}

TEST_F(RankUpTest, ExitOpensTheResultsWithTheRunsDistanceAndCoinsAndTheDirectorStaysPaused) {
    struct Case {
        bool effects, music;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "effects " << c.effects << ", music " << c.music);
        app.effectsOn = c.effects;
        app.musicOn = c.music;
        const auto& calls = run_testing::recordAudio();
        CCongrats* dialog = reachRankUp(5);
        ASSERT_NE(dialog, nullptr);
        engine::RefGuard keep(dialog);
        EXPECT_EQ(count(calls, kFanfare), c.effects ? 1 : 0);
        const long clicks = c.effects ? 1 : 0;  // the skip on the revive offer
        EXPECT_EQ(count(calls, kClick), clicks) << "the settlement's exit to this dialog is silent";

        press(button(dialog, kExit));
        dialog->menuMoreCallback(dialog);  // the first button wins

        EXPECT_EQ(rankUp(), nullptr);
        ASSERT_NE(results(), nullptr);
        EXPECT_TRUE(shows(results(), "1234M"));
        EXPECT_TRUE(shows(results(), "56"));
        EXPECT_TRUE(Director::instance().isPaused()) << "the results layer's buttons resume it";
        EXPECT_EQ(Director::instance().pendingScene(), nullptr);
        EXPECT_EQ(count(calls, kClick), 2 * clicks);
        EXPECT_EQ(count(calls, kMenuMusic), 1);
        EXPECT_EQ(engine::AudioEngine::instance().isBackgroundMusicPlaying(), c.music);
        Director::instance().reset();
    }
}

TEST_F(RankUpTest, GoLevelSavesTheRunBeforeTheUpgradeScreenIsBuiltAndResumesTheDirector) {
    CCongrats* dialog = reachRankUp(5);
    ASSERT_NE(dialog, nullptr);
    engine::RefGuard keep(dialog);
    run->savedALLTotalCoin += 500;  // a host credit that reached the run after its game-over save
    const int balance = run->savedALLTotalCoin + run->runCoins;
    const auto& calls = run_testing::recordAudio();

    press(button(dialog, kGoLevel));
    dialog->menuExitCallback(dialog);  // the first button wins

    EXPECT_NE(Director::instance().pendingScene(), nullptr);
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_EQ(results(), nullptr);
    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), balance);
    EXPECT_EQ(savedKey(true, "ALLTotalCoin"), balance);
    EXPECT_EQ(savedAttribute(kPermanentFileName, "FYLevel", "isFist"), "1");
    EXPECT_EQ(count(calls, kClick), 1);
    EXPECT_EQ(count(calls, kMenuMusic), 1);

    run->savedALLTotalCoin += 7;  // the run has left: the files are the upgrade screen's now
    stepFrames(2);                // the upgrade screen replaces the run, which is destroyed
    EXPECT_EQ(savedKey(false, "ALLTotalCoin"), balance);
}

TEST_F(RankUpTest, Screenshot) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    ASSERT_NE(reachRankUp(5), nullptr);
    stepFrames(1);
    const auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../rank_up.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
}

}  // namespace
