// The counter operations the frame loop and the power-ups call, the score, the start hint's fade
// past 200 shown metres, and the pick of the current tasks.
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "run/CountersFixture.h"

namespace {

using counters_testing::CountersTest;
using counters_testing::Task;

// Adds nothing to the shared fixture; it only gives these tests a suite name of their own.
class OperationsTest : public CountersTest {};

// Each row gives the counts for one coin, and the loop collects three. With the skill on,
// submarine 4 gets 4 coins instead of 2 and all of them count as skill coins, so three coins make
// 12 and 12. Submarine 3 still gets 2, but they are counted in runSkillCoins3 as well. With the
// skill off neither skill counter moves.
TEST_F(OperationsTest, ACoinCountsTwoOrFourWithTheSelectedSubmarinesSkill) {
    const struct {
        int ship;
        bool skillOn;
        int coins, skillCoins3, skillCoins4;
    } cases[] = {
        {0, false, 2, 0, 0}, {4, false, 2, 0, 0}, {4, true, 4, 0, 4}, {3, true, 2, 2, 0},
        {3, false, 2, 0, 0}, {1, true, 2, 0, 0},  {5, true, 2, 0, 0},  // the dice submarine: doubling follows
                                                                       // the selected submarine
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ship " << c.ship << " skill " << c.skillOn);
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        // The run gets a label made here so that its text can be read back: it must show the run's
        // new total, such as 12 after three doubled coins.
        engine::RefPtr<engine::Label> label = engine::Label::create("0", "FZY3JW.ttf", 32);
        run->coinLabel = label.get();
        run->shipChosen = c.ship;
        run->skillOn = c.skillOn;
        for (int coin = 0; coin < 3; ++coin) {
            run->setXMLjb(0);
            run->setXMLship(0);
        }
        EXPECT_EQ(run->runCoins, 3 * c.coins);
        EXPECT_EQ(run->runSkillCoins3, 3 * c.skillCoins3);
        EXPECT_EQ(run->runSkillCoins4, 3 * c.skillCoins4);
        EXPECT_EQ(label->string(), std::to_string(3 * c.coins));
    }
}

// Tags 199 and 205 lie just outside the five power-up tags and must change nothing. The gem
// counters start from stored values, 3 picked and 7 owned, so a gem has to raise both, to 4 and 8,
// rather than set them.
TEST_F(OperationsTest, EachPickupCountsItsKindAndAGemIsAlsoOwned) {
    const struct {
        int tag;
        int shields, boosts, magnets, chests, gems, owned;
    } cases[] = {
        {200, 1, 0, 0, 0, 3, 7}, {201, 0, 1, 0, 0, 3, 7}, {202, 0, 0, 1, 0, 3, 7},
        {203, 0, 0, 0, 1, 3, 7}, {204, 0, 0, 0, 0, 4, 8}, {205, 0, 0, 0, 0, 3, 7},  // a coin: nothing
        {199, 0, 0, 0, 0, 3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "tag " << c.tag);
        // Stored anew for each case, because the previous run saved at its destruction: after the
        // gem case 8 would be owned, and TotalgetSMKSnum would be 0 with no current task measuring
        // it.
        storeKeys({{"AllTotalSMKS", 7}, {"TotalgetSMKSnum", 3}});
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        run->setXMLprops(c.tag);
        EXPECT_EQ(run->pickedShields, c.shields);
        EXPECT_EQ(run->pickedBoosts, c.boosts);
        EXPECT_EQ(run->pickedMagnets, c.magnets);
        EXPECT_EQ(run->pickedChests, c.chests);
        EXPECT_EQ(run->pickedSMKS, c.gems);
        EXPECT_EQ(run->ownedSMKS, c.owned);
    }
}

// The same calls are made for each submarine, so a row shows which counter its number selects: two
// skill uses go to runSkillUses1 for 1, to runSkillUses2 for 2 and to neither for 3 and 5. Only 5
// has its distance counted in runShip5Metres.
TEST_F(OperationsTest, SkillUsesFishHitsDistanceAndScore) {
    const struct {
        int ship;
        int uses1, uses2, ship5Metres;
    } cases[] = {{1, 2, 0, 0}, {2, 0, 2, 0}, {3, 0, 0, 0}, {5, 0, 0, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "ship " << c.ship);
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        run->shipChosen = c.ship;
        run->setXMLDouble();
        run->setXMLDouble();
        run->setXMLzsw();
        // The field and the argument are kept equal, as in a real frame; the shown distance is one
        // more, 299 giving 300.
        run->metres = 299;
        run->setXMLspace(299);
        EXPECT_EQ(run->runSkillUses1, c.uses1);
        EXPECT_EQ(run->runSkillUses2, c.uses2);
        EXPECT_EQ(run->runFishHits, 1);
        EXPECT_EQ(run->runMetres, 300) << "the shown distance";
        EXPECT_EQ(run->runShip5Metres, c.ship5Metres);
        run->setXMLscroe();
        EXPECT_EQ(run->runScore, 300) << "no pickups: the shown distance";
        run->propsPicked = 3;
        run->setXMLscroe();
        // Each pickup is worth 10 points: 300 + 3 * 10. The score is worked out afresh, not added
        // to the 300 of the call before.
        EXPECT_EQ(run->runScore, 330);
    }
}

TEST_F(OperationsTest, TheStartHintFadesOutOncePastTwoHundredShownMetres) {
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    engine::Scene* scene = engine::Scene::create();
    // The run must be in the running scene, or stepping frames would not advance the hint's fade.
    scene->addChild(run.get());
    engine::Sprite* hint = engine::Sprite::create();
    run->addChild(hint, 5, kTagHint);
    testing_support::runScene(scene);

    // The limit is exclusive: at exactly 200 shown metres the hint stays, however many frames
    // pass.
    run->setXMLspace(199);  // shown 200
    EXPECT_FALSE(run->hintFaded);
    testing_support::stepFrames(150);
    EXPECT_EQ(run->childByTag(kTagHint), hint);

    run->setXMLspace(200);  // shown 201
    EXPECT_TRUE(run->hintFaded);
    testing_support::stepFrames(60);
    // Stops the test if the hint is already removed, since the next line reads through the
    // pointer.
    ASSERT_EQ(run->childByTag(kTagHint), hint);
    EXPECT_LT(hint->opacity(), 200) << "fading over 2 s";
    // 60 + 62 = 122 frames, just past the 120 that 2 s take at 60 frames a second.
    testing_support::stepFrames(62);
    EXPECT_EQ(run->childByTag(kTagHint), nullptr) << "removed at the end of the fade";

    // Once per run: a later hint (none in a real run) is left alone.
    engine::Sprite* second = engine::Sprite::create();
    run->addChild(second, 5, kTagHint);
    run->setXMLspace(400);
    // Longer than a whole fade, so a second fade would have removed this hint by now.
    testing_support::stepFrames(130);
    EXPECT_EQ(run->childByTag(kTagHint), second);
}

// The run has no child tagged kTagHint here, so passing the limit must cope with a failed lookup
// and still set the flag.
TEST_F(OperationsTest, TheHintFlagIsSetEvenWhenTheHintIsGone) {
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    run->setXMLspace(500);
    EXPECT_TRUE(run->hintFaded);
}

// Positions count from 0 in the whole task list, completed tasks included. In the second case 1
// and 7 are done, so 11, 4 and 5 are taken from positions 1, 3 and 4, and the open 21 is left out
// as a fourth.
TEST_F(OperationsTest, TheCurrentTasksAreTheFirstThreeNotCompleted) {
    const struct {
        const char* name;
        std::vector<Task> tasks;  // from the start of the list; the rest stays as packaged
        int language;
        std::vector<int> ids;
        std::vector<int> positions;
        bool fishHits;
    } cases[] = {
        {"packaged", {}, 0, {1, 2, 3}, {0, 1, 2}, false},
        {"completed ones skipped",
         {{1, true}, {11, false}, {7, true}, {4, false}, {5, false}, {21, false}},
         0,
         {11, 4, 5},
         {1, 3, 4},
         true},
        {"a fish task fourth is not current",
         {{1, false}, {2, false}, {3, false}, {54, false}},
         1,
         {1, 2, 3},
         {0, 1, 2},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        storeTasks(c.tasks);
        // Set before the run is built, because the task texts are already read in that language
        // when buildRun returns.
        app.languageFlag = c.language;
        engine::RefPtr<GameMain> run = buildRun();
        ASSERT_TRUE(run);
        EXPECT_EQ(run->taskIds, c.ids);
        EXPECT_EQ(run->fishHitCounting, c.fishHits);
        EXPECT_EQ(run->taskTextKey, c.language == 0 ? "taskString" : "taskStringY");
        ASSERT_EQ(run->taskElements.size(), c.ids.size());
        ASSERT_EQ(run->permanentTaskElements.size(), c.ids.size());
        ASSERT_EQ(run->taskTexts.size(), c.ids.size());
        EXPECT_EQ(run->taskDoneThisRun, std::vector<bool>(c.ids.size(), false));
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            // Finds the expected elements independently of the run. The two documents pair their
            // tasks by position alone: the third step from the first task in one must match the
            // third step from the first child in the other.
            savestore::Element* task = savestore::child(savestore::child(run->saveRoot, "RWTX"), "task");
            savestore::Element* partner =
                savestore::child(run->permanentRoot, "TaskData")->FirstChildElement();
            for (int p = 0; p < c.positions[i]; ++p) {
                task = task->NextSiblingElement("task");
                partner = partner->NextSiblingElement();
            }
            EXPECT_EQ(run->taskElements[i], task) << "slot " << i;
            EXPECT_EQ(run->permanentTaskElements[i], partner) << "slot " << i;
            EXPECT_EQ(run->taskTexts[i], savestore::text(savestore::child(task, run->taskTextKey.c_str())));
            EXPECT_FALSE(run->taskTexts[i].empty());
        }
        // Released first, so that its destruction save comes before the reset and not after it.
        // Six entries are reopened because that is the most a case changes.
        run = nullptr;
        storeTasks({{1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, false}});
    }
}

TEST_F(OperationsTest, FewerThanThreeOpenTasksFillOnlyThatManySlots) {
    std::vector<Task> all;
    // Every task is completed except 29 and 41, which leaves the third slot without a task.
    for (int type = 1; type <= 60; ++type) all.push_back({type, type != 29 && type != 41});
    storeTasks(all);
    engine::RefPtr<GameMain> run = buildRun();
    ASSERT_TRUE(run);
    EXPECT_EQ(run->taskIds, (std::vector<int>{29, 41}));
    EXPECT_TRUE(run->fishHitCounting);

    // Only the filled slots mark task-scoped keys: type 29 measures TotalZSW.
    run = nullptr;
    // TotalZSW goes from 4 to 5 with the one hit. Totalcoin would reach 9 + 6 = 15, but no current
    // task measures it, so 0 is written.
    storeKeys({{"TotalZSW", 4}, {"Totalcoin", 9}});
    run = buildRun();
    run->setXMLzsw();
    run->runCoins = 6;
    run->saveFile();
    EXPECT_EQ(savedKey(false, "TotalZSW"), 5);
    EXPECT_EQ(savedKey(false, "Totalcoin"), 0);

    run = nullptr;
    // With no open task left the run must still build, with empty slots and fish-hit counting off.
    for (Task& t : all) t.done = true;
    storeTasks(all);
    run = buildRun();
    EXPECT_TRUE(run->taskIds.empty());
    EXPECT_FALSE(run->fishHitCounting);
}

}  // namespace
