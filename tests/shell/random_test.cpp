// The visible area cache and the random integer helpers on the shared lrand48 sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/core/Clock.h"
#include "shell/RandomUtils.h"
#include "shell/ShipNames.h"
#include "shell/VisibleRect.h"
#include "support/Headless.h"

namespace {

class RandomTest : public testing_support::EngineTest {};

// With lo equal to hi or above it the result is lo: (3, 3) gives 3 and (5, 3) gives 5.
TEST_F(RandomTest, RangeTakesOneDrawEvenWhenTheBoundsAreReversedOrEqual) {
    struct Case {
        int lo, hi, expected;
    } cases[] = {{3, 3, 3}, {5, 3, 5}};
    for (const Case& c : cases) {
        srand48(99);
        int value = GetRanInteger(c.lo, c.hi);
        long next = lrand48();
        // The same seed replays the sequence. One draw is thrown away, so the next must equal the
        // one that followed GetRanInteger; if the function drew twice or not at all, they would
        // differ.
        srand48(99);
        lrand48();
        EXPECT_EQ(value, c.expected);
        EXPECT_EQ(next, lrand48()) << "exactly one draw consumed";
    }
    srand48(7);
    for (int i = 0; i < 1000; ++i) {
        int v = GetRanInteger(0, 9);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 9);
    }
    srand48(7);
    long draw = lrand48();
    srand48(7);
    // Both bounds can come up, so 10 to 20 has 11 values and the draw is taken modulo 11.
    EXPECT_EQ(GetRanInteger(10, 20), 10 + draw % 11);
}

TEST_F(RandomTest, ShuffleReseedsWithTheSecondAndTakesTwentyDraws) {
    // The pinned second is the seed, which lets the test replay the draws.
    engine::pinClock(1700000123);
    int one[] = {0};
    RandNum(one, 1);
    long after = lrand48();
    srand48(1700000123);
    // Twenty draws are used up even for a single element.
    for (int i = 0; i < 20; ++i) lrand48();
    EXPECT_EQ(after, lrand48());
    EXPECT_EQ(one[0], 0);

    std::vector<int> a{0, 1, 2, 3, 4, 5}, b{0, 1, 2, 3, 4, 5};
    RandNum(a.data(), 6);
    RandNum(b.data(), 6);
    EXPECT_EQ(a, b) << "same second, same order";
    // Sorting gives 0 to 5 back, so the shuffle has neither lost nor doubled a value.
    std::vector<int> sorted = a;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(RandomTest, VisibleRectIsFilledOnceAndKept) {
    // Empties the cache, which an earlier test may have filled.
    VisibleRect::resetForTests();
    engine::Director::instance().view().setDesignResolutionSize(1280, 720,
                                                                engine::ResolutionPolicy::ExactFit);
    engine::Rect r = VisibleRect::getVisibleRect();
    EXPECT_EQ(r, engine::Rect(0, 0, 1280, 720));
    // The new size must not show: the first answer is kept until a reset.
    engine::Director::instance().view().setDesignResolutionSize(800, 600, engine::ResolutionPolicy::ExactFit);
    EXPECT_EQ(VisibleRect::getVisibleRect(), r);
    VisibleRect::resetForTests();
}

TEST(ShipNames, EachSubmarineHasItsElementAndOthersNone) {
    const char* names[] = {"PTLevel", "FYLevel", "HJLevel", "CLLevel", "FHLevel", "SZLevel"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(getWhichShip(i), names[i]);
    // One below and one above the valid 0 to 5 give an empty name.
    EXPECT_EQ(getWhichShip(-1), "");
    EXPECT_EQ(getWhichShip(6), "");
}

}  // namespace
