// Coin formations: every coin of the thirteen shapes against their pictures, the spin groups and
// counts, the start row and column drawn from the pinned second, and ids that lay nothing.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/core/Clock.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SpriteBatchNode.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "run/GameMain.h"
#include "shell/AppDelegate.h"
#include "shell/Globals.h"
#include "shell/VisibleRect.h"
#include "submarine/BodyFollower.h"
#include "submarine/CCCcoin.h"
#include "submarine/CoinFormations.h"
#include "support/Headless.h"
#include "support/TempDir.h"
#include "submarine/CoinRunFixture.h"

using engine::Vec2;

namespace {

// ---------------------------------------------------------------- the pictures

// A formation as drawn: its rows from the top, each character a drawing column ('o' a coin, 'O' a
// cell with two coins, '.' empty, blanks between letters are no column), where each drawing
// column lies right of x0, and the spin groups. Coins are numbered column by column from the
// left, each column from the top down; a column with 'O' cells is listed twice: first its 'O'
// cells, then the whole column.
struct Picture {
    int id;
    // Stated apart from the drawing, so a mistyped row shows up when the drawn coins are compared
    // with it.
    int count;
    // Row r lies 36 * (topRow - r) points above y0. It is set so that coin 0 falls on the start
    // row: formation 34 has topRow 4 and five rows, which puts its first row at +144 and its last,
    // where coin 0 is, at 0.
    int topRow;  // b of the first row
    std::vector<std::string> rows;
    // Needs one entry per non-blank character of a row. The gaps are not uniform: in formation 30
    // the step from column 8 to 9 is a plain 36 (320 to 356), between most letters it is 52, and
    // from 552 to 624 it is 72.
    std::vector<int> columnX;                        // points right of x0, per drawing column
    // Needed where a column does not turn with its own number: in formation 31 column 3 shares
    // group 13 with the last column, and the columns after it count on from 3.
    std::vector<int> columnGroups;                   // per drawing column; empty: the column number
    // Both ends are inclusive. The runs need not follow columns: in formation 30 the column at 320
    // holds coins 30 to 34, but 30 to 32 are in group 8, 33 in group 25, and 34 in group 9 with
    // the next column's first coins.
    std::vector<std::array<int, 3>> groupRuns = {};  // {first, last, group} by coin index, over the above
    // Read for columns with an 'O' cell. Formation 42 gives it 13, which is why its columnGroups
    // step from 12 straight to 14.
    int secondListingGroup = 0;                      // group of a doubled column's second listing
};

// Evenly spaced columns one cell of 36 points apart. With from = 1 the drawing starts a cell right
// of x0: cells(21, 1) runs from 36 to 756.
std::vector<int> cells(int count, int from = 0) {
    std::vector<int> x;
    for (int k = 0; k < count; ++k) x.push_back(36 * (k + from));
    return x;
}
// Letters three columns wide, each starting on the previous letter's last cell, a letter gap on.
std::vector<int> letters(int count) {
    // The step of 124 is two cells plus the letter gap, 72 + 52, so letters(2) gives 0, 36, 72,
    // 124, 160, 196.
    std::vector<int> x;
    for (int k = 0; k < count; ++k)
        for (int j = 0; j < 3; ++j) x.push_back(124 * k + 36 * j);
    return x;
}

const std::vector<Picture>& pictures() {
    // Built on the first call and shared by reference afterwards. The tests rely on ids 30 to 42
    // appearing once each, with their counts, so a new formation needs an entry here and a builder
    // in kBuilders.
    static const std::vector<Picture> all = {
        {30,
         75,
         0,
         {"ooo ooo ooo oo. o.o ooo ooo", "o.o o.. o.o o.o o.o o.. o.o", "ooo ooo ooo o.o .o. o.o o.o",
          "oo. o.. o.o o.o .o. o.o o.o", "o.o ooo o.o oo. .o. ooo ooo"},
         {0,   36,  72,  124, 160, 196, 248, 284, 320, 356, 392,
          428, 480, 516, 552, 624, 660, 696, 748, 784, 820},
         {},
         {{0, 4, 0},    {5, 7, 1},    {8, 11, 2},   {12, 16, 3},  {17, 19, 4},  {20, 22, 5},
          {23, 27, 6},  {28, 29, 7},  {30, 32, 8},  {33, 33, 25}, {34, 38, 9},  {39, 40, 10},
          {41, 43, 11}, {44, 45, 12}, {46, 48, 13}, {49, 50, 14}, {51, 51, 19}, {52, 56, 20},
          {57, 58, 21}, {59, 62, 22}, {63, 67, 23}, {68, 69, 24}, {70, 74, 25}}},
        {31,
         48,
         0,
         {"o.o ooo o.. o.. ooo", "o.o o.. o.. o.. o.o", "ooo ooo o.. o.. o.o", "o.o o.. o.. o.. o.o",
          "o.o ooo ooo ooo ooo"},
         letters(5),
         {0, 1, 2, 13, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {32, 20, 0, {"oooooooooooooooooooo"}, cells(20), {}},
        {33,
         60,
         0,
         {"oooooooooooooooooooo.", ".oooooooooooooooooooo", "oooooooooooooooooooo."},
         cells(21, 1),
         {}},
        {34,
         48,
         4,
         {"....ooo.....ooo....", "...ooooo...ooooo...", "..ooo.ooo.ooo.ooo..", ".ooo...ooooo...ooo.",
          "ooo.....ooo.....ooo"},
         cells(19),
         {}},
        {35,
         34,
         0,
         {"ooo ooo ooo o..", "o.. o.o o.o o..", "o.. o.o o.o o..", "ooo ooo ooo ooo"},
         letters(4),
         {}},
        {36, 27, 1, {".oo.oo.", "ooooooo", "ooooooo", ".ooooo.", "..ooo..", "...o..."}, cells(7), {}},
        {37,
         41,
         0,
         {"ooo.ooo.ooo", "ooo.ooo.ooo", "ooooooooooo", "..ooo.ooo..", "..ooo.ooo.."},
         cells(11),
         {},
         {{2, 2, 10}}},
        {38,
         30,
         0,
         {"o.o.o.o.o.", ".o.o.o.o.o", "o.o.o.o.o.", ".o.o.o.o.o", "o.o.o.o.o.", ".o.o.o.o.o"},
         cells(10),
         {}},
        {39,
         34,
         2,
         {"......o...", "......oo..", "ooooooooo.", "oooooooooo", "ooooooooo.", "......oo..", "......o..."},
         cells(10),
         {}},
        {40,
         20,
         9,
         {".........oo", "........oo.", ".......oo..", "......oo...", ".....oo....", "....oo.....",
          "...oo......", "..oo.......", ".oo........", "oo........."},
         cells(11),
         {}},
        {41,
         20,
         0,
         {"oo.........", ".oo........", "..oo.......", "...oo......", "....oo.....", ".....oo....",
          "......oo...", ".......oo..", "........oo.", ".........oo"},
         cells(11),
         {}},
        {42,
         75,
         0,
         {"o.o ooo ooo o..O oo ooo o.o", "o.o o.o o.o oo.O o. o.. oo.", "o.o ooo ooo o.oo oo ooo o..",
          "o.o o.o oo. o..o o. ..o oo.", ".o. o.o o.o o..o oo ooo o.o"},
         {0,   36,  72,  124, 160, 196, 248, 284, 320, 372, 408,
          444, 480, 532, 568, 620, 656, 692, 744, 780, 816},
         {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21},
         {},
         13},
    };
    return all;
}

struct Expected {
    int dx, dy;  // points from (x0, y0)
    int group;
};

// Turns a picture into coins in index order. The order of the result matters as much as its
// content, because the tests compare coin i here with coin i of the game's builders, group table
// and laid coins.
std::vector<Expected> expectedCoins(const Picture& p) {
    std::vector<std::string> rows;
    for (const std::string& row : p.rows) {
        std::string drawn;
        // Blanks are dropped so that a character's position equals its index in columnX and
        // columnGroups; "oo. o.." becomes the six columns "oo.o..".
        for (char c : row)
            if (c != ' ') drawn += c;
        rows.push_back(drawn);
    }
    std::vector<Expected> coins;
    const std::size_t columns = rows.front().size();
    // An ASSERT cannot be used in a function that returns a value, so a mismatch is reported and
    // the loop goes on; the checked at() calls below then throw instead of reading past a vector's
    // end.
    EXPECT_EQ(columns, p.columnX.size()) << "formation " << p.id;
    for (std::size_t k = 0; k < columns; ++k) {
        int group = p.columnGroups.empty() ? static_cast<int>(k) : p.columnGroups.at(k);
        // Walks one column from the top row down. With doubledOnly set it takes just the 'O'
        // cells, otherwise both kinds, so an 'O' cell yields a coin in each of the two listings.
        auto list = [&](bool doubledOnly, int listGroup) {
            for (std::size_t r = 0; r < rows.size(); ++r) {
                char c = rows[r].at(k);
                if (c == 'O' || (!doubledOnly && c == 'o'))
                    coins.push_back({p.columnX.at(k), 36 * (p.topRow - static_cast<int>(r)), listGroup});
            }
        };
        bool doubled = false;
        for (const std::string& row : rows) doubled = doubled || row.at(k) == 'O';
        // In formation 42 column 12 has 'O' in its top two rows: the first listing makes coins 40
        // and 41 in group 12, the second makes coins 42 to 46 in group 13, and the next letter
        // starts at 47.
        if (doubled) {
            list(true, group);
            list(false, p.secondListingGroup);
        } else {
            list(false, group);
        }
    }
    // Must come after all columns are listed, since the runs address final coin indices and
    // overwrite the groups set per column.
    for (const auto& [first, last, group] : p.groupRuns)
        for (int i = first; i <= last; ++i) coins.at(i).group = group;
    return coins;
}

using Builder = Vec2 (*)(int, int, int, float, float, float, float);
// Indexed by id - 30, so the order here has to follow the ids without a gap.
const std::array<Builder, 13> kBuilders = {
    &GameMain::getjbposition_30, &GameMain::getjbposition_31, &GameMain::getjbposition_32,
    &GameMain::getjbposition_33, &GameMain::getjbposition_34, &GameMain::getjbposition_35,
    &GameMain::getjbposition_36, &GameMain::getjbposition_37, &GameMain::getjbposition_38,
    &GameMain::getjbposition_39, &GameMain::getjbposition_40, &GameMain::getjbposition_41,
    &GameMain::getjbposition_42,
};
// The builders take y0 before x0, and this helper keeps that order, so build(35, i, 340, 1000)
// starts at x = 1000, y = 340. The constants are the cell width and height, the letter gap and the
// word gap. An id outside 30 to 42 throws from at().
Vec2 build(int id, int index, float y0, float x0) {
    return kBuilders.at(id - 30)(index, 36, 36, y0, x0, 52.0f, 72.0f);
}

// ---------------------------------------------------------------- shapes

TEST(CoinFormationShapes, EveryCoinLiesWhereItsPictureSays) {
    ASSERT_EQ(pictures().size(), 13u);
    for (const Picture& p : pictures()) {
        SCOPED_TRACE("formation " + std::to_string(p.id));
        std::vector<Expected> coins = expectedCoins(p);
        ASSERT_EQ(static_cast<int>(coins.size()), p.count);
        // The origins away from zero are what separate a real coin from the (0, 0) given for a bad
        // index: with x0 = y0 = 0 that is also where the first coin of most formations lies.
        for (auto [x0, y0] : {std::pair{0.0f, 0.0f}, std::pair{1571.0f, 260.0f}, std::pair{-33.5f, 630.0f}}) {
            for (int i = 0; i < p.count; ++i)
                EXPECT_EQ(build(p.id, i, y0, x0), Vec2(x0 + coins[i].dx, y0 + coins[i].dy))
                    << "coin " << i << " from (" << x0 << ", " << y0 << ")";
            for (int outside : {p.count, p.count + 1, -1, 1000})
                EXPECT_EQ(build(p.id, outside, y0, x0), Vec2(0, 0)) << "index " << outside;
        }
    }
}

TEST(CoinFormationShapes, CountsAndSpinGroupsAreThoseOfThePictures) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE("formation " + std::to_string(p.id));
        std::vector<Expected> coins = expectedCoins(p);
        const std::vector<FormationCoin>& table = formationCoins(p.id);
        ASSERT_EQ(table.size(), coins.size());
        for (std::size_t i = 0; i < coins.size(); ++i)
            EXPECT_EQ(table[i].spinGroup, coins[i].group) << "coin " << i;
    }
    for (int id : {29, 43, 0, -30}) EXPECT_TRUE(formationCoins(id).empty()) << id;
}

TEST(CoinFormationShapes, CoolCoinByCoin) {
    // One formation written out as {dx, dy, group}, independent of the drawing and of
    // expectedCoins, so a mistake in that helper cannot hide here. Coins 4 and 5 show the
    // numbering: the top and bottom of the second column, at x = 36.
    const int table[34][3] = {
        {0, 0, 0},     {0, -36, 0},    {0, -72, 0},     {0, -108, 0},    {36, 0, 1},    {36, -108, 1},
        {72, 0, 2},    {72, -108, 2},  {124, 0, 3},     {124, -36, 3},   {124, -72, 3}, {124, -108, 3},
        {160, 0, 4},   {160, -108, 4}, {196, 0, 5},     {196, -36, 5},   {196, -72, 5}, {196, -108, 5},
        {248, 0, 6},   {248, -36, 6},  {248, -72, 6},   {248, -108, 6},  {284, 0, 7},   {284, -108, 7},
        {320, 0, 8},   {320, -36, 8},  {320, -72, 8},   {320, -108, 8},  {372, 0, 9},   {372, -36, 9},
        {372, -72, 9}, {372, -108, 9}, {408, -108, 10}, {444, -108, 11},
    };
    ASSERT_EQ(formationCoins(35).size(), 34u);
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(build(35, i, 340, 1000), Vec2(1000.0f + table[i][0], 340.0f + table[i][1])) << i;
        EXPECT_EQ(formationCoins(35)[i].spinGroup, table[i][2]) << i;
    }
}

TEST(CoinFormationShapes, ExtentsAndSharedCells) {
    struct Extent {
        int id;
        float firstX;  // coin 0, on the start row
        float maxX, minY, maxY;
    } extents[] = {
        {30, 0, 820, -144, 0}, {31, 0, 568, -144, 0},  {32, 0, 684, 0, 0},     {33, 36, 756, -72, 0},
        {34, 0, 648, 0, 144},  {35, 0, 444, -108, 0},  {36, 0, 216, -144, 36}, {37, 0, 360, -144, 0},
        {38, 0, 324, -180, 0}, {39, 0, 324, -144, 72}, {40, 0, 360, 0, 324},   {41, 0, 360, -324, 0},
        {42, 0, 816, -144, 0},
    };
    for (const Extent& e : extents) {
        SCOPED_TRACE("formation " + std::to_string(e.id));
        EXPECT_EQ(build(e.id, 0, 0, 0), Vec2(e.firstX, 0));
        // The starting values lie far outside any formation, so the first coin replaces them.
        float maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
        for (int i = 0; i < static_cast<int>(formationCoins(e.id).size()); ++i) {
            Vec2 at = build(e.id, i, 0, 0);
            maxX = std::max(maxX, at.x), minY = std::min(minY, at.y), maxY = std::max(maxY, at.y);
        }
        EXPECT_EQ(maxX, e.maxX);
        EXPECT_EQ(minY, e.minY);
        EXPECT_EQ(maxY, e.maxY);
    }

    // VARNESK: 75 coins on 73 cells; the doubled cells are the N's last column's top two.
    EXPECT_EQ(build(42, 40, 360, 0), Vec2(480, 360));
    EXPECT_EQ(build(42, 42, 360, 0), Vec2(480, 360));
    EXPECT_EQ(build(42, 41, 360, 0), Vec2(480, 324));
    EXPECT_EQ(build(42, 43, 360, 0), Vec2(480, 324));
    EXPECT_EQ(build(42, 47, 360, 0), Vec2(532, 360)) << "the E begins with coin 47";
    std::vector<std::pair<float, float>> cellsOf42;
    for (int i = 0; i < 75; ++i) {
        Vec2 at = build(42, i, 0, 0);
        cellsOf42.emplace_back(at.x, at.y);
    }
    // std::unique removes only neighbouring duplicates, so equal cells have to be sorted next to
    // each other first.
    std::sort(cellsOf42.begin(), cellsOf42.end());
    cellsOf42.erase(std::unique(cellsOf42.begin(), cellsOf42.end()), cellsOf42.end());
    EXPECT_EQ(cellsOf42.size(), 73u);
    EXPECT_EQ(formationCoins(42)[40].spinGroup, 12);
    EXPECT_EQ(formationCoins(42)[42].spinGroup, 13);
    EXPECT_EQ(formationCoins(42)[74].spinGroup, 21);
}

// ---------------------------------------------------------------- placement

// The first two draws after srand48 of a second, and what the placement makes of the first
// (H = 720, W = 1280): the start row (one of five heights), the start row of formation 40
// (90 + r0 % 271) and the column offset ((1120 + r0 % 161) / 4).
struct SecondDraws {
    std::time_t second;
    // What lrand48 returns first and second after seeding with the second. Finding r1 next proves
    // that exactly one draw was taken since the last seeding; finding r0 proves none was.
    long r0, r1;
    // Worked for r0 = 273036085: r0 % 271 is 62, so height40 is 152; r0 % 161 is 49, and 1169 / 4
    // in whole numbers gives the offset 292. The five entries have five different heights, so a
    // loop over them reaches each one.
    int height, height40, offset;
};
constexpr SecondDraws kSeconds[] = {
    {1700000006, 273036085, 411620731, 260, 152, 292},   {1700000012, 755820156, 900265142, 360, 162, 285},
    {1700000000, 1937735662, 2070459968, 520, 116, 289}, {1700000002, 1382835803, 801685673, 340, 128, 290},
    {1700000004, 827935944, 1680395026, 380, 140, 291},
};

class CoinPlacementTest : public coin_testing::CoinRunTest {
protected:
    void clear() {
        for (CCCcoin* coin : coins()) run->removeCoin(coin);
    }
    // Clears first so that the front coin belongs to this formation. If nothing was laid it
    // returns (-1, -1), which fails the caller's comparison instead of reading the front of an
    // empty vector.
    Vec2 firstCoinAt(int formation, Vec2 origin) {
        clear();
        run->addNewJbWay(2, formation, origin);
        std::vector<CCCcoin*> laid = coins();
        return laid.empty() ? Vec2(-1, -1) : laid.front()->position();
    }

};

TEST_F(CoinPlacementTest, StartRowAndOffsetComeFromTheSecondsFirstDraw) {
    for (const SecondDraws& s : kSeconds) {
        SCOPED_TRACE("second " + std::to_string(s.second));
        engine::pinClock(s.second);
        // The origin's y of 999 leaves no trace in the result: the row comes from the draw, and
        // only the origin's x is added to the offset.
        EXPECT_EQ(firstCoinAt(32, {100, 999}), Vec2(100.0f + s.offset, static_cast<float>(s.height)));
        // Row and offset both derive from r0 because each range draw reseeds from the pinned
        // second. This check has to follow the placement directly, as any further draw would move
        // the generator on.
        EXPECT_EQ(lrand48(), s.r1) << "the placement leaves the generator one draw after the seed";
        EXPECT_EQ(firstCoinAt(40, {0, 0}),
                  Vec2(static_cast<float>(s.offset), static_cast<float>(s.height40)));
        // The row is 630 for each second tried, so it does not depend on the draw; the formation
        // descends 324 points from there, to 306.
        EXPECT_EQ(firstCoinAt(41, {0, 0}), Vec2(static_cast<float>(s.offset), 630)) << "always from the top";
        // The extra 36 is the formation's own shift: its first column is drawn one cell right of
        // x0.
        EXPECT_EQ(firstCoinAt(33, {-50, 0}), Vec2(-50.0f + s.offset + 36, static_cast<float>(s.height)));
        // A second formation in the same second lines up with the first.
        EXPECT_EQ(firstCoinAt(36, {2000, 0}), Vec2(2000.0f + s.offset, static_cast<float>(s.height)));
    }
}

TEST_F(CoinPlacementTest, EveryFormationLaysItsCoinsInIndexOrderWithTheirGroups) {
    const SecondDraws& s = kSeconds[2];
    engine::pinClock(s.second);
    for (const Picture& p : pictures()) {
        SCOPED_TRACE("formation " + std::to_string(p.id));
        clear();
        run->addNewJbWay(2, p.id, {700, 0});
        const float x0 = 700.0f + s.offset;
        // Formations 40 and 41 have start rows of their own, the others share the common height.
        // For this second that is 116, 630 and 520, with x0 at 700 + 289 = 989.
        const float y0 = p.id == 40 ? s.height40 : p.id == 41 ? 630.0f : s.height;
        std::vector<Expected> expected = expectedCoins(p);
        std::vector<CCCcoin*> laid = coins();
        ASSERT_EQ(laid.size(), expected.size());
        EXPECT_GE(batch->capacity(), laid.size());
        // Also shows that clear() took the previous formation's bodies out of the world, as
        // leftovers would add to the count. Coins sharing a cell still have a body each.
        EXPECT_EQ(run->world->GetBodyCount(), p.count);
        for (std::size_t i = 0; i < laid.size(); ++i) {
            SCOPED_TRACE("coin " + std::to_string(i));
            CCCcoin* coin = laid[i];
            EXPECT_EQ(coin->position(), Vec2(x0 + expected[i].dx, y0 + expected[i].dy));
            EXPECT_EQ(coin->zOrder(), 1);
            EXPECT_TRUE(
                coin->isFrameDisplayed(engine::SpriteFrameCache::instance().spriteFrameByName("coinJ1.png")));
            EXPECT_FLOAT_EQ(coin->getPhysicesBody()->GetPosition().x, coin->position().x / kPtmRatio);
            EXPECT_FLOAT_EQ(coin->getPhysicesBody()->GetPosition().y, coin->position().y / kPtmRatio);
            // The cast gives null both for a missing action and for one of another type, so the
            // assertion has to come before the duration is read.
            auto* spin = dynamic_cast<engine::RepeatForever*>(coin->actionByTag(kTagCoinSpin));
            ASSERT_NE(spin, nullptr);
            // Each group turns a hundredth of a second slower than the one before: group 0 takes
            // 0.70 s, group 10 takes 0.80 s. The tolerance is far below that step, so a coin in
            // the wrong group fails.
            EXPECT_NEAR(spin->innerAction()->duration(), 0.7 + 0.01 * expected[i].group, 1e-5);
        }
    }
}

// Kind 1 lays the full 30 coins but starts no action on them, unlike kind 2 in the test above.
TEST_F(CoinPlacementTest, CoinsOfAnotherKindDoNotSpin) {
    engine::pinClock(kSeconds[0].second);
    run->addNewJbWay(1, 38, {0, 0});
    ASSERT_EQ(coins().size(), 30u);
    for (CCCcoin* coin : coins()) EXPECT_EQ(coin->numberOfRunningActions(), 0u);
}

TEST_F(CoinPlacementTest, IdsOutsideTheRangeLayNothingButStillReseed) {
    for (int id : {29, 43, 0, -1, 100}) {
        SCOPED_TRACE("formation " + std::to_string(id));
        const SecondDraws& s = kSeconds[1];
        engine::pinClock(s.second);
        // Wrong values on purpose, so the checks below prove that the call itself sets the
        // spacings, even when it lays no coin.
        run->coinCellWidth = run->coinCellHeight = run->coinLetterGap = run->coinWordGap = 1;
        // A seed unrelated to the pinned second: r0 can then follow only if the call reseeds.
        srand48(12345);
        run->addNewJbWay(2, id, {0, 0});
        EXPECT_TRUE(coins().empty());
        EXPECT_EQ(run->world->GetBodyCount(), 0);
        EXPECT_EQ(lrand48(), s.r0) << "reseeded with the second, nothing drawn";
        EXPECT_EQ(run->coinCellWidth, 36);
        EXPECT_EQ(run->coinCellHeight, 36);
        EXPECT_EQ(run->coinLetterGap, 52);
        EXPECT_EQ(run->coinWordGap, 72);
    }
}

TEST_F(CoinPlacementTest, RangeDrawReseedsAndTakesOneDrawEvenWhenReversed) {
    const SecondDraws& s = kSeconds[2];
    engine::pinClock(s.second);
    // Both bounds can be drawn, hence 1280 - 1120 + 1 = 161 values. Here r0 % 161 is 37, giving
    // 1157, and 1157 / 4 is the offset 289 in the table.
    EXPECT_EQ(NGetRandomInteger(1120, 1280), 1120 + static_cast<int>(s.r0 % 161));
    EXPECT_EQ(lrand48(), s.r1);
    // With the bounds reversed the first argument comes back, yet the generator is still reseeded
    // and advanced by one, so callers leave it in the same state either way.
    EXPECT_EQ(NGetRandomInteger(630, 360), 630);
    EXPECT_EQ(lrand48(), s.r1) << "one draw taken";
    EXPECT_EQ(NGetRandomInteger(7, 7), 7);
    for (const SecondDraws& t : kSeconds) {
        engine::pinClock(t.second);
        EXPECT_EQ(NGetRandomIntegerH(), t.height) << t.second;
    }
}

}  // namespace
