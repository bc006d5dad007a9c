// The spawner's own range function: it scales one draw and takes its bounds in either order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "hazards/CCFish.h"

namespace {

TEST(FishRange, ScalesOneDrawAndTakesReversedBounds) {
    struct Case {
        int a, b, lo, hi;
    };
    for (Case c : {Case{504, 216, 216, 504}, Case{216, 504, 216, 504}, Case{363, 356, 356, 363},
                   Case{7, 7, 7, 7}, Case{-10, 10, -10, 10}}) {
        SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
        for (long seed = 1; seed <= 200; ++seed) {
            srand48(seed);
            long draw = lrand48();
            long next = lrand48();
            auto expected = static_cast<int>(static_cast<float>(draw) / 2147483648.0f *
                                                 static_cast<float>(c.hi - c.lo + 1) +
                                             static_cast<float>(c.lo));
            srand48(seed);
            int got = CCFish::GetRandomInteger(c.a, c.b);
            ASSERT_EQ(got, expected) << seed;
            ASSERT_GE(got, c.lo);
            ASSERT_LE(got, c.hi);
            ASSERT_EQ(lrand48(), next) << "one draw taken";
        }
    }
}

TEST(FishRange, ADrawNearTheTopScalesToTheTopBound) {
    // Not a remainder: the largest draws land on the upper bound, the smallest on the lower.
    long lowSeed = 0, highSeed = 0;
    for (long seed = 1; !lowSeed || !highSeed; ++seed) {
        srand48(seed);
        long draw = lrand48();
        double f = static_cast<double>(draw) / 2147483648.0;
        if (!lowSeed && f < 0.5 / 289) lowSeed = seed;
        if (!highSeed && f > 288.5 / 289) highSeed = seed;
    }
    srand48(lowSeed);
    EXPECT_EQ(CCFish::GetRandomInteger(504, 216), 216);
    srand48(highSeed);
    EXPECT_EQ(CCFish::GetRandomInteger(504, 216), 504);
}

}  // namespace
