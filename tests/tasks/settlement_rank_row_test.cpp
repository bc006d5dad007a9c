// The settlement's rank row: the rank label and the six pips share one row, and a rank of two
// digits pushes the pips right instead of lying under the first one; one-digit ranks keep the
// layout they always had.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "tasks/SettlementFixture.h"

namespace {

using settlement_testing::SettlementTest;

constexpr int kTagRank = 10, kTagFirstPip = 20, kPips = 6;
constexpr int kSecond = 60;  // frames
const std::vector<counters_testing::Task> kThreeOpen = {{1, false}, {5, false}, {7, false}};

class SettlementRankRow : public SettlementTest {
protected:
    /// The settlement of a run that completes one task with `tasksDone` done before it, as built.
    CConvertTask* settle(int tasksDone) {
        installTemplates();
        startRun(kThreeOpen, tasksDone);
        complete(0);
        return endRun();
    }
    static engine::Label* rankLabel(CConvertTask* dialog) {
        return dynamic_cast<engine::Label*>(dialog->childByTag(kTagRank));
    }
    static engine::Node* pip(CConvertTask* dialog, int i) { return dialog->childByTag(kTagFirstPip + i); }
    static std::vector<engine::Vec2> positions(CConvertTask* dialog) {
        std::vector<engine::Vec2> out;
        for (engine::Node* child : dialog->children()) out.push_back(child->position());
        return out;
    }
    static bool isPip(engine::Node* node) {
        return node->tag() >= kTagFirstPip && node->tag() < kTagFirstPip + kPips;
    }
    /// The label ends before the first pip begins, on their shared row.
    static void expectLabelClearOfPips(CConvertTask* dialog) {
        const engine::Rect label = rankLabel(dialog)->boundingBox(), first = pip(dialog, 0)->boundingBox();
        EXPECT_LT(label.maxX(), first.minX()) << rankLabel(dialog)->string();
        EXPECT_TRUE(label.maxY() > first.minY() && first.maxY() > label.minY()) << "one row";
    }
};

TEST_F(SettlementRankRow, TheRankReadsInFullAtEveryRankAndOneDigitRanksKeepTheirLayout) {
    const float w = 1280, h = 720;
    CConvertTask* dialog = settle(2);
    ASSERT_NE(dialog, nullptr);
    const std::vector<engine::Vec2> rankOne = positions(dialog);
    const std::string caption = "等级：";

    struct Case {
        int tasksDone, rank;
    } cases[] = {{2, 1}, {50, 9}, {56, 10}, {60, 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rank);
        dialog = settle(c.tasksDone);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(rankLabel(dialog)->string(), caption + std::to_string(c.rank));
        expectLabelClearOfPips(dialog);
        EXPECT_EQ(rankLabel(dialog)->position(), engine::Vec2(0.248f * w, 0.968f * h));

        // Only the pips move, and only for two digits: right, all by the same amount.
        const std::vector<engine::Vec2> now = positions(dialog);
        ASSERT_EQ(now.size(), rankOne.size());
        const float step = static_cast<float>(static_cast<int>(pip(dialog, kPips - 1)->contentSize().width));
        const float shift = pip(dialog, 0)->position().x - 0.382f * w;
        for (std::size_t i = 0; i < now.size(); ++i) {
            engine::Node* node = dialog->children().at(i);
            if (!isPip(node) || c.rank < 10) {
                EXPECT_EQ(now[i], rankOne[i]) << "child " << i << ", tag " << node->tag();
                continue;
            }
            EXPECT_FLOAT_EQ(now[i].x, rankOne[i].x + shift) << "pip " << node->tag();
            EXPECT_EQ(now[i].y, rankOne[i].y) << "pip " << node->tag();
        }
        if (c.rank < 10) {
            for (int i = 0; i < kPips; ++i)
                EXPECT_EQ(pip(dialog, i)->position(), engine::Vec2(0.382f * w + i * step * 1.2f, 0.954f * h));
        } else {
            EXPECT_GT(shift, 0);
        }
    }
}

TEST_F(SettlementRankRow, ARankRisingToTwoDigitsMovesThePipsWithIt) {
    CConvertTask* dialog = settle(53);  // rank 9 with five pips: the stamp raises it to 10
    ASSERT_NE(dialog, nullptr);
    const float before = pip(dialog, 0)->position().x;
    ASSERT_GT(framesUntil([&] { return dialog->shownRank == 10; }, 3 * kSecond), 0);
    EXPECT_EQ(rankLabel(dialog)->string(), "等级：10");
    expectLabelClearOfPips(dialog);
    EXPECT_GT(pip(dialog, 0)->position().x, before);
    for (int i = 1; i < kPips; ++i) EXPECT_EQ(pip(dialog, i)->position().y, pip(dialog, 0)->position().y);
}

}  // namespace
