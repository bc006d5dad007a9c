// What the four lists of the tasks screen show: the current tasks with their progress, the
// completed tasks in a list as high as the rank chain counts, the achievements with their marks
// and the ten statistics, in both languages.
#include <string>
#include <vector>

#include "tasks/TaskScreenFixture.h"

using namespace task_screen_testing;

namespace {

// Needs nothing beyond the shared fixture. Each test changes the save first and opens the screen
// afterwards, then looks up labels and pictures by their position.
class TaskScreenLists : public TaskScreenTest {};

// Four open tasks fill only three slots, and with fewer the remaining slots expect an empty label.
// Only tasks on lifetime counters carry progress, such as "(350/1000)" from the saved Totalcoin.
TEST_F(TaskScreenLists, CurrentTasksAreTheFirstThreeOpenOnesWithTheirProgress) {
    struct Case {
        std::vector<int> open;  // positions in the task list
        int language;
        std::vector<std::string> rows;
    } cases[] = {
        {{0, 1, 2, 3}, 0, {"单局收集100金币", "单局复活1次", "累计收集1000金币(350/1000)"}},
        {{3, 7}, 1, {"Travel 2000 m in total(1200/2000)", "Pick up 5 shields(4/5)", ""}},
        {{9}, 0, {"不撞海洋生物航行300米", "", ""}},
        {{}, 1, {"", "", ""}},
    };
    // Captions and markers sit at slightly different heights in the same slot, so each has its own
    // array, from the top slot down.
    const float textY[] = {0.6115f, 0.475f, 0.345f}, markerY[] = {0.6125f, 0.483f, 0.354f};
    for (const Case& c : cases) {
        // Drops the previous case's screen before the save and the language change, so that open()
        // builds a new one from the new values.
        engine::Director::instance().reset();
        markTasks(c.open, false);
        setTotal("Totalcoin", 350);
        setTotal("Totalspace", 1200);
        setTotal("TotalgetFHZnum", 4);
        app.languageFlag = c.language;
        TaskAchieveLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        for (int s = 0; s < 3; ++s) {
            EXPECT_EQ(labelAt(screen->currentContainer, {0.32f * W, textY[s] * H}), c.rows[s])
                << "slot " << s << " with " << c.open.size() << " open";
            // The marker is expected in all three slots, including those without a task.
            EXPECT_EQ(pictureAt(screen->currentContainer, {0.253f * W, markerY[s] * H}),
                      "backGround/PaseScene/taskN.png");
        }
        EXPECT_EQ(pictureAt(screen->currentContainer, {0.233f * W, 0.656f * H}), "Task/taskHav.png");
    }
}

TEST_F(TaskScreenLists, CompletedTasksFillAListAsHighAsTheRankChainCounts) {
    struct Case {
        // Sets the height of the list. It is independent of how many tasks are marked, which the
        // third case uses.
        int dianshu;
        std::vector<int> completed;  // positions in the task list
        // Counts of 0, 3 and 1 start at 5 - dianshu rows, which keeps the top row at the same
        // height. The 12-row case starts at -5, so that formula does not hold for long lists.
        float offsetRows;            // the list's first offset, in rows
    } cases[] = {
        {0, {}, 5},
        {3, {0, 1, 2}, 2},
        {1, {0, 4}, 4},  // more marked than counted: the second row lies below the list
        {12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, -5},
    };
    const char* descriptions[] = {"单局收集100金币", "单局复活1次", "累计收集1000金币", "累计航行2000米",
                                  "单局航行1000米"};
    for (const Case& c : cases) {
        engine::Director::instance().reset();
        markTasks(c.completed, true);
        setTotal("TotalDianshu", c.dianshu);
        setTotal("Totalcoin", 350);  // completed rows show no progress
        TaskAchieveLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        SCOPED_TRACE(c.dianshu);
        // A row is H / 6 high, so 3 counted tasks make a list of H / 2, and none make a list of
        // height 0.
        EXPECT_FLOAT_EQ(screen->completedView->contentSize().height, c.dianshu * H / 6);
        EXPECT_NEAR(screen->completedView->contentOffset().y, c.offsetRows * H / 6, 0.01f);
        EXPECT_FLOAT_EQ(screen->completedView->contentOffset().x, 0);
        if (c.completed.empty()) {
            EXPECT_TRUE(screen->completedContainer->children().empty());
        }
        // Rows are numbered from the bottom, so the first completed task takes the highest number.
        int k = c.dianshu;
        for (int position : c.completed) {
            // The middle of row k. With dianshu 3 the rows lie at 5H/12, 3H/12 and H/12. With
            // dianshu 1 the second task gets k = 0 and lies at -H/12.
            const float y = (2.0f * k - 1) * H / 12;
            // Captions are given for the first five tasks only; later rows are checked by mark and
            // line alone.
            if (position < 5) {
                EXPECT_EQ(labelAt(screen->completedContainer, {1.5f * W / 8, y}), descriptions[position]);
            }
            EXPECT_EQ(pictureAt(screen->completedContainer, {0.055f * W, y}), "Task/TaskY.png");
            // The line lies on the upper edge of a row, and the topmost row has none.
            EXPECT_EQ(pictureAt(screen->completedContainer, {0, k * H / 6}),
                      k == c.dianshu ? "<none>" : "Task/line.png");
            --k;
        }
    }
}

TEST_F(TaskScreenLists, AchievementsShowTheirMarksInAListOf35Rows) {
    edit(kSaveFileName, [](Element* root) {
        int position = 0;
        // Positions count from 0, so the seventh and the last of the 35 achievements are marked.
        for (Element* a = child(child(root, "CJTX"), "achieve"); a;
             a = a->NextSiblingElement("achieve"), ++position)
            if (position == 6 || position == 34) savestore::setAttributeText(a, "isHaved", "true");
    });
    struct Row {
        int position;
        // Null where only the mark is checked.
        const char* label;
        const char* mark;
    };
    for (int language : {0, 1}) {
        engine::Director::instance().reset();
        app.languageFlag = language;
        TaskAchieveLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        // Rows 6 and 7 are neighbours with different marks, which catches a mark drawn one row
        // off. Row 0 stays open only at a rank that has not unlocked the second submarine, because
        // opening the screen grants achievements by rank.
        const Row rows[] = {{0, language ? "Unlock the Guardian" : "解锁防御潜艇", "Task/TaskN.png"},
                            {6, language ? "Upgrade the Guardian" : "升级防御潜艇", "Task/TaskY.png"},
                            {7, language ? "Upgrade the Rocket" : "升级火箭潜艇", "Task/TaskN.png"},
                            {34, nullptr, "Task/TaskY.png"}};
        for (const Row& r : rows) {
            // Position 0 becomes row 35 with its middle at 69H/12, and position 34 becomes row 1
            // at H/12.
            const int k = 35 - r.position;
            const float y = (2.0f * k - 1) * H / 12;
            if (r.label) {
                EXPECT_EQ(labelAt(screen->achieveContainer, {1.5f * W / 8, y}), r.label);
            }
            EXPECT_EQ(pictureAt(screen->achieveContainer, {0.055f * W, y}), r.mark) << r.position;
            EXPECT_EQ(pictureAt(screen->achieveContainer, {0, k * H / 6}),
                      k == 35 ? "<none>" : "Task/line.png");
        }
        EXPECT_FLOAT_EQ(screen->achieveView->contentSize().height, 35 * H / 6);
        testing_support::stepFrames(30);  // the first offset slides in
        // 5 - 35 = -30 rows, which puts the first achievement in the top one of five visible rows.
        EXPECT_NEAR(screen->achieveView->contentOffset().y, -30 * H / 6, 0.01f);
    }
}

TEST_F(TaskScreenLists, AShortAchievementListLeavesTheBottomRowsEmpty) {
    edit(kSaveFileName, [](Element* root) {
        Element* list = child(root, "CJTX");
        // Deletes whatever follows the first achievement until it stands alone. The search
        // restarts from the first each time, so a deleted element is never used to find the next.
        // The list must hold at least one achievement.
        while (Element* tenth = list->FirstChildElement("achieve")->NextSiblingElement("achieve"))
            list->DeleteChild(tenth);
    });
    TaskAchieveLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    // The height stays at 35 rows even with one achievement, so that one keeps its place at the
    // top and the row below it, at 67H/12, has no label.
    EXPECT_FLOAT_EQ(screen->achieveView->contentSize().height, 35 * H / 6);
    EXPECT_EQ(labelAt(screen->achieveContainer, {1.5f * W / 8, 69 * H / 12}), "解锁防御潜艇");
    EXPECT_EQ(labelAt(screen->achieveContainer, {1.5f * W / 8, 67 * H / 12}), "<none>");
}

TEST_F(TaskScreenLists, StatisticsShowTenCaptionsWithTheirCountersInBothLanguages) {
    struct Row {
        const char* key;
        const char* chinese;
        // Compared exactly, spaces included: the last English caption ends without one, so its
        // number follows directly.
        const char* english;
    } rows[] = {
        {"ALLTotalSpace", "累计航行距离：", "Total Space is "},
        {"ALLTotalCoin", "拥有金币：", "Total Get Coin is "},
        {"AllTotalSMKS", "拥有神秘矿石：", "Total Get Lie ore is "},
        {"LJTotalFHTimes", "累计复活次数：", "The cumulative number of resurrection is "},
        {"Totallevel", "当前等级：", "Total grade is "},
        {"LJTotalGetFHZTimes", "累计拾取护盾：", "The cumulative shield is "},
        {"LJTotalGetZTQTimes", "累计拾取加速：", "The cumulative gain booster is "},
        {"LJTotalGetCLTimes", "累计拾取磁铁：", "The cumulative gain magnetic properties is "},
        {"LJTotalGetBXTimes", "累计拾取宝箱：", "Get the treasure chest is "},
        {"LJTotalZSW", "累计撞到海洋生物：", "The cumulative sea creatures is"},
    };
    // Each counter gets a different value, 101 to 110, so a caption joined to another row's
    // counter fails.
    for (int i = 0; i < 10; ++i) setTotal(rows[i].key, 101 + i);
    for (int language : {0, 1}) {
        engine::Director::instance().reset();
        app.languageFlag = language;
        TaskAchieveLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        for (int i = 1; i <= 10; ++i) {
            const Row& r = rows[i - 1];
            // Rows are H / 8 high and run downwards: row 1 has its middle at 19H/16 and row 10 at
            // H/16. Row i shows 100 + i, the value stored for rows[i - 1].
            EXPECT_EQ(labelAt(screen->statisticsContainer, {W / 2, (21.0f - 2 * i) * H / 16}),
                      std::string(language ? r.english : r.chinese) + std::to_string(100 + i));
        }
        EXPECT_FLOAT_EQ(screen->statisticsView->contentSize().height, 10 * H / 8);
        // Works out to -0.625H + 0.194H = -0.431H, checked right after opening without stepping
        // any frames.
        EXPECT_NEAR(screen->statisticsView->contentOffset().y, -5 * H / 8 + 0.194f * H, 0.01f);
    }
}

}  // namespace
