// The revive offer after a crash: the three-second countdown, paying with enough SMKS and with too
// few, and skipping or letting the time run out, which ends the run and opens the next layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/platform/AudioEngine.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Menu.h"
#include "engine/ui/MenuItem.h"
#include "run/AudioRecord.h"
#include "run/CountersFixture.h"
#include "run/ReviveLayer.h"
#include "support/Screenshot.h"

namespace {

using testing_support::stepFrames;

// Entries as the audio log spells them: the call's name, then its arguments. The tests compare
// whole strings, so a changed file name or an added argument counts as a different call.
constexpr const char* kClick = "playEffect soundfx/01Btn.ogg";
constexpr const char* kTick = "playEffect soundfx/09DJS.ogg";
constexpr const char* kRevived = "playEffect soundfx/10revive.ogg";
constexpr int kSecond = 60;  // frames

// The values index the menu's children in press(), so their order has to match the order in which
// the dialog adds its items.
enum Item { kRevive, kSkip };

// Fixture with a run on screen and a dialog whose four exits are replaced by recorders. A test
// reads from the fields below which exit was taken, how often and with which data, without the
// real next layer being opened.
class ReviveDialogTest : public counters_testing::PackagedCountersTest {
protected:
    void SetUp() override {
        PackagedCountersTest::SetUp();
        engine::Scene* scene = engine::Scene::create();
        run = GameMain::create();
        ASSERT_NE(run, nullptr);
        scene->addChild(run);
        testing_support::runScene(scene);
        run->runMetres = 1234;
        run->runCoins = 56;
    }

    // Opened the way game over opens it: saved, handed over, added, then built.
    ReviveLayer* open() {
        // The revive count and the level must be set before this point, because the dialog has its
        // price as soon as open() returns.
        run->saveFile();
        ReviveLayer* dialog = ReviveLayer::create();
        dialog->setTask2(run->taskElements);
        dialog->setTask3(run->taskDoneThisRun);
        dialog->loadXMLrootelement(run->xmlDocs);
        dialog->setCurrentLevel(run->tasksDoneAtStart);
        dialog->setTaskID(run->taskIds);
        dialog->getCurrentData(static_cast<unsigned>(run->runMetres), static_cast<unsigned>(run->runCoins));
        dialog->setPosition(640, 360);
        run->addChild(dialog, 7, kTagReviveLayer);
        dialog->initDialog();
        dialog->reviveRun = [this](GameMain& game) {
            EXPECT_EQ(&game, run);
            ++revived;
        };
        dialog->openBalance = [this](ReviveLayer& offer) { balanceTexts.push_back(offer.balanceTexts); };
        dialog->openSettlement = [this](GameMain& game, ReviveLayer& offer) {
            EXPECT_EQ(&game, run);
            settlements.push_back(offer.taskIds);
        };
        dialog->openResults = [this](GameMain& game, unsigned distance, unsigned coins) {
            EXPECT_EQ(&game, run);
            results.push_back({distance, coins});
        };
        return dialog;
    }
    // Taps the middle of the item, turned from the item's own coordinates into world ones, so the
    // press goes through touch handling and hit testing and not straight to the callback.
    static void press(ReviveLayer* dialog, Item which) {
        engine::Node* item = dialog->menu->children().at(which);
        engine::Size size = item->contentSize();
        engine::Vec2 at = item->convertToWorldSpace({size.width / 2, size.height / 2});
        testing_support::tap(at.x, at.y);
    }
    // Asks the run by tag and leaves the dialog pointer alone, which may dangle once the offer has
    // ended.
    bool dialogShown() const { return run->childByTag(kTagReviveLayer) != nullptr; }
    static long count(const std::vector<std::string>& calls, const std::string& call) {
        return std::count(calls.begin(), calls.end(), call);
    }
    void setLevel(int level) {
        savestore::setAttributeNumber(savestore::child(run->saveRoot, "SCFLevel"), "sefLevel", level);
    }

    GameMain* run = nullptr;
    int revived = 0;
    std::vector<std::array<std::string, 4>> balanceTexts;
    std::vector<std::vector<int>> settlements;
    std::vector<std::pair<unsigned, unsigned>> results;
};

TEST_F(ReviveDialogTest, CountsDownThreeSecondsInFramesThenOpensTheResults) {
    ReviveLayer* dialog = open();
    const auto& calls = run_testing::recordAudio();
    auto frameX = [&] { return dialog->countdownPicture->textureRect().origin.x; };
    // The steps add up to frames 59, 60, 119, 120 and 179, which pins both picture changes to
    // their exact frame. The picture is a strip of 220-wide cells: x goes from 0 to 220 to 440 as
    // the seconds pass.
    struct Step {
        int frames;
        float x;
        int ticks;
    } steps[] = {{kSecond - 1, 0, 0}, {1, 220, 1}, {kSecond - 1, 220, 1}, {1, 440, 2}, {kSecond - 1, 440, 2}};
    int at = 0;
    for (const Step& s : steps) {
        stepFrames(s.frames);
        at += s.frames;
        SCOPED_TRACE(testing::Message() << "frame " << at);
        // Fatal on purpose: frameX reads through the dialog, which must still exist.
        ASSERT_TRUE(dialogShown());
        EXPECT_EQ(frameX(), s.x);
        EXPECT_EQ(dialog->countdownPicture->textureRect().size.width, 220);
        EXPECT_EQ(count(calls, kTick), s.ticks);
    }
    EXPECT_TRUE(results.empty());

    // Frame 180 brings the third tick and the end together, so no fourth picture is expected.
    stepFrames(1);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(count(calls, kTick), 3);
    EXPECT_EQ(count(calls, kClick), 0) << "running out is no button press";
    EXPECT_EQ(results, (std::vector<std::pair<unsigned, unsigned>>{{1234, 56}}));
    EXPECT_EQ(count(calls, "playBackgroundMusic music/00LodingBGM.ogg loop"), 1);
    EXPECT_FALSE(run->isKeypadEnabled()) << "the back key no longer pauses the ended run";
    stepFrames(5 * kSecond);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_EQ(revived, 0);
}

TEST_F(ReviveDialogTest, APausedDirectorStopsTheCountdownUntilItResumes) {
    ReviveLayer* dialog = open();
    stepFrames(kSecond / 2);
    engine::Director::instance().pause();  // the pause dialog over the offer
    stepFrames(10 * kSecond);
    ASSERT_TRUE(dialogShown());
    // Half a second in, the field still holds 2, and the 600 paused frames have not moved it.
    EXPECT_EQ(dialog->countdown, 2);
    engine::Director::instance().resume();
    // Of these 150 frames 149 count, which with the 30 from before the pause makes 179 of 180. The
    // next two frames cross the end.
    stepFrames(2 * kSecond + kSecond / 2);  // what was left, less the resume's frame of dt 0
    EXPECT_TRUE(dialogShown());
    stepFrames(2);
    EXPECT_FALSE(dialogShown()) << "the countdown went on where it stopped";
    EXPECT_EQ(results.size(), 1u);
}

// 1 SMKS would not cover the price of 4, but the credit makes it 10. The press has to read the
// balance as it stands then and subtract from it; a balance remembered from opening would refuse
// the press or wipe out the credit.
TEST_F(ReviveDialogTest, ACreditWhileTheOfferIsOpenIsPaidFromAndKept) {
    run->reviveGuard = true;
    setLevel(0);
    run->ownedSMKS = 1;
    run->runRevives = 2;  // costs 4
    ReviveLayer* dialog = open();
    run->ownedSMKS += 9;  // the host's reward reached the run meanwhile
    press(dialog, kRevive);
    EXPECT_EQ(revived, 1);
    EXPECT_EQ(run->ownedSMKS, 10 - 4);
}

TEST_F(ReviveDialogTest, PayingWithEnoughSmksRevivesOnceAndCharges) {
    // At level 0 the price is two to the power of the revives made: 2 revives cost 4, none cost 1.
    // The second row owns exactly the price and ends at 0, so equality is enough to pay. The last
    // row holds the price at 32, leaving 8.
    struct Case {
        int owned, revives, cost, total, totalAfter;
    } cases[] = {{10, 2, 4, 20, 21},
                 {4, 2, 4, 20, 21},
                 {1, 0, 1, 20, 21},
                 {40, INT_MAX, 32, INT_MAX, INT_MAX}};  // the counts stop at the top
    run->reviveGuard = true;  // the run goes on behind the cases: no pole may end it meanwhile
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.owned << " SMKS, " << c.revives << " revives");
        setLevel(0);
        run->ownedSMKS = c.owned;
        run->runRevives = c.revives;
        // Starting from 7 shows that the charge is added to what was spent before: 7 + 4 = 11.
        run->spentSMKS = 7;
        run->totalRevives = c.total;
        revived = 0;
        ReviveLayer* dialog = open();
        // Recording starts after open(), so the exact comparison below holds just the sounds of
        // the press.
        const auto& calls = run_testing::recordAudio();
        ASSERT_EQ(dialog->reviveCost, c.cost);

        press(dialog, kRevive);

        EXPECT_EQ(revived, 1);
        EXPECT_EQ(run->ownedSMKS, c.owned - c.cost);
        EXPECT_EQ(run->spentSMKS, 7 + c.cost);
        // The top value is handled apart because adding 1 to INT_MAX would overflow in the test
        // itself.
        EXPECT_EQ(run->runRevives, c.revives == INT_MAX ? INT_MAX : c.revives + 1);
        EXPECT_EQ(run->totalRevives, c.totalAfter);
        EXPECT_EQ(calls, (std::vector<std::string>{kClick, kRevived}));
        EXPECT_FALSE(dialogShown());
        EXPECT_TRUE(balanceTexts.empty());
        EXPECT_TRUE(run->isKeypadEnabled());
        stepFrames(4 * kSecond);
        EXPECT_TRUE(results.empty()) << "the countdown went with the dialog";
    }
}

TEST_F(ReviveDialogTest, TooFewSmksOpensTheBalanceDialogPaysNothingAndTheCountdownRunsOn) {
    setLevel(0);
    run->ownedSMKS = 3;
    run->runRevives = 2;  // costs 4
    ReviveLayer* dialog = open();

    press(dialog, kRevive);

    ASSERT_EQ(balanceTexts.size(), 1u);
    // The texts read: confirm, cancel, not enough mystery ore, go to the shop?
    EXPECT_EQ(balanceTexts[0],
              (std::array<std::string, 4>{"确定", "取消", "神秘矿石不足！", "是否前往商店？"}));
    EXPECT_EQ(run->ownedSMKS, 3);
    EXPECT_EQ(run->runRevives, 2);
    EXPECT_EQ(revived, 0);
    EXPECT_TRUE(dialogShown());
    stepFrames(3 * kSecond);
    EXPECT_FALSE(dialogShown());
    EXPECT_EQ(results.size(), 1u);
}

TEST_F(ReviveDialogTest, SkipOpensTheSettlementWhenATaskWasDoneThisRunElseTheResults) {
    for (bool taskDone : {false, true}) {
        SCOPED_TRACE(taskDone ? "a task done" : "no task done");
        ASSERT_FALSE(run->taskDoneThisRun.empty());
        run->taskDoneThisRun.assign(run->taskDoneThisRun.size(), false);
        // Just the last task is marked, so a search that stops early would miss it.
        run->taskDoneThisRun.back() = taskDone;
        // The pass before ended the run's offer and left the keypad off.
        run->setKeypadEnabled(true);
        settlements.clear();
        results.clear();
        ReviveLayer* dialog = open();
        // Ending the offer takes the dialog off the run; this reference keeps it alive for the two
        // direct calls that follow.
        engine::RefGuard keep(dialog);
        const auto& calls = run_testing::recordAudio();

        press(dialog, kSkip);
        dialog->menuSkipCallback(dialog);  // the offer ends once
        dialog->menuReviveCallback(dialog);

        EXPECT_EQ(settlements,
                  taskDone ? std::vector<std::vector<int>>{run->taskIds} : std::vector<std::vector<int>>{});
        EXPECT_EQ(results.size(), taskDone ? 0u : 1u);
        // One click for three calls: the repeated skip and the late revive stay silent.
        std::vector<std::string> expected = {kClick};
        if (!taskDone)
            expected.insert(expected.end(),
                            {"stopBackgroundMusic release", "preloadBackgroundMusic music/00LodingBGM.ogg",
                             "playBackgroundMusic music/00LodingBGM.ogg loop"});
        EXPECT_EQ(calls, expected) << "with a task done the settlement chooses the music";
        EXPECT_FALSE(dialogShown());
        EXPECT_FALSE(run->isKeypadEnabled());
        EXPECT_EQ(revived, 0);
        EXPECT_EQ(run->runRevives, 0);
    }
}

// With music off the menu track still becomes the current one but does not play, so both facts are
// checked.
TEST_F(ReviveDialogTest, SkipWithMusicOffStartsTheMenuMusicPaused) {
    app.musicOn = false;
    ReviveLayer* dialog = open();
    press(dialog, kSkip);
    EXPECT_FALSE(engine::AudioEngine::instance().isBackgroundMusicPlaying());
    EXPECT_EQ(engine::AudioEngine::instance().currentMusic(), "music/00LodingBGM.ogg");
}

TEST_F(ReviveDialogTest, ACancelledPressNeitherPaysNorSkips) {
    run->ownedSMKS = 10;
    ReviveLayer* dialog = open();
    const auto& calls = run_testing::recordAudio();
    for (Item which : {kRevive, kSkip}) {
        engine::Node* item = dialog->menu->children().at(which);
        engine::Size size = item->contentSize();
        engine::Vec2 at = item->convertToWorldSpace({size.width / 2, size.height / 2});
        testing_support::touchDown(at.x, at.y);
        // Proves that the touch landed on the item; otherwise a tap beside it would pass the
        // checks below for the wrong reason.
        ASSERT_EQ(dialog->menu->selectedItem(), item);
        testing_support::touchCancel(at.x, at.y);
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(run->ownedSMKS, 10);
    EXPECT_EQ(revived, 0);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(dialogShown());
}

TEST_F(ReviveDialogTest, Screenshot) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    setLevel(0);
    run->runRevives = 3;
    open();
    stepFrames(kSecond);  // the second frame of the strip
    const auto shot = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../revive.png");
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);
}

}  // namespace
