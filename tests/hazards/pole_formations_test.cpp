// Pole formations: every pole of the 21 formations against the formulas written out a second time
// in plain arithmetic, for two sets of pole lengths, the pole counts, and indices that lay nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "hazards/PoleFormations.h"

namespace {

// Works out the place of every pole a second time, in double precision, and compares it with what
// formationPoles returns for the same index, start and lengths. The comparison goes pole by pole,
// so the order within a formation counts as well as the positions. The other two tests do not use
// the formulas: one holds the pole counts as plain numbers, the other asks for indices on both
// sides of the table.
constexpr float kW = 1280;
constexpr float kH = 720;
// Valid indices run from 0 to 20. A new formation needs a row in the table, an entry in the counts
// and a new total.
constexpr int kFormations = 21;

// Coordinates stay double until the comparison, so each is rounded to float only once. Angles are
// in degrees.
struct Expected {
    int barrierType;
    float startAngle;
    bool isFixed;
    double x, y;
};

// The first pole of a formation stands at x0 or a little to its right, and the others follow from
// there.
struct Sample {
    int x0;
    PoleLengths lengths;
};

// Lengths that are no multiples of one another, so a formula that takes one for another shows.
const Sample kSamples[] = {
    {1500, {70.5f, 118.25f, 187.75f}},
    {2311, {93.125f, 141.5f, 236.375f}},
};

// The formation table, pole by pole, each formula as written.
std::vector<std::vector<Expected>> expectedFormations(const Sample& sample) {
    const double x0 = sample.x0, H = kH;
    const double S = sample.lengths.shortPole, M = sample.lengths.middlePole, L = sample.lengths.longPole;
    // With a height of 720, yB is 80 and yT is 640, the lower and upper lines that many poles are
    // measured from. The factor r2, the square root of two, serves for poles lying at 45 degrees.
    const double yB = H / 9, yT = H - H / 9, r2 = 1.4142135623730951;
    // These are the barrierType numbers, which also say which length belongs to the pole.
    const int sh = 0, mi = 1, lo = 2;
    const bool fixed = true, spins = false;
    // The outer position is the formation's index, so rows must not be reordered. For index 8 and
    // the first sample, the first pole stands at 1500, 80 + 118.25 = 198.25, and the second at
    // 1500 + 70.5 + 59.125 = 1629.625, 80 + 59.125 = 139.125.
    return {
        {{sh, 45, fixed, x0, yT - S / 3},
         {mi, 90, fixed, x0 + S * r2 / 2 + S + M / 2, yT - S / 3 - S * r2 / 3},
         {sh, 45, fixed, x0 + S * r2 / 2 + S * r2 / 3 + 2 * S + M / 2, yT - S / 3 - 2 * S * r2 / 3},
         {sh, -45, fixed, x0, yB + S * r2 / 3}},
        {{sh, -45, fixed, x0 + S * r2 / 2, H / 2 + S * r2 / 2},
         {sh, 45, fixed, x0 + S * r2 / 2, H / 2 - S * r2 / 2},
         {mi, -45, fixed, x0 + S * r2 / 2 + 2 * M, yB + M / 2},
         {sh, 90, fixed, x0 + S * r2 / 2 + 2 * M + M * r2 / 2, yB + M / 2 + 1.2 * M * r2 / 3}},
        {{mi, 0, fixed, x0, yB + M / 2},
         {mi, 90, fixed, x0 + 1.2 * M / 2, H / 2 + M / 3},
         {mi, 45, fixed, x0 + M + M * r2 / 3, H / 2 + M / 3 - M * r2 / 3}},
        {{mi, 90, fixed, x0, H / 2},
         {sh, 45, fixed, x0 + M / 2, yB + S * r2 / 4},
         {sh, 45, fixed, x0 + 2 * M, yT - S * r2 / 4},
         {mi, 90, fixed, x0 + 2 * M + S / 2 + M / 2, H / 2}},
        {{mi, -45, fixed, x0, H / 2},
         {sh, 45, fixed, x0 + 2 * M, yT - S * r2 / 4},
         {sh, 45, fixed, x0 + 4 * M, yB + S * r2 / 4}},
        {{mi, 0, fixed, x0, yB + M / 2},
         {mi, 0, fixed, x0 + 2 * M, yT - M / 2},
         {mi, 0, fixed, x0 + 4 * M, yB + M / 2}},
        {{sh, 0, spins, x0, H / 2},
         {sh, 0, spins, x0 + M, H / 2 + S / 2},
         {sh, 0, spins, x0 + M, H / 2 - S / 2},
         {sh, 0, spins, x0 + 2 * M, H / 2}},
        {{lo, 0, spins, x0, H / 2}, {sh, 90, spins, x0, H / 2}},
        {{mi, 90, fixed, x0, yB + M}, {mi, 0, fixed, x0 + S + M / 2, yB + M / 2}},
        {{mi, 45, spins, x0, yT - M}, {sh, 45, fixed, x0 + M, yT - std::sqrt(2 * S) / 2}},
        {{mi, 0, fixed, x0, yB + M / 2},
         {lo, 90, fixed, x0 + 3 * M / 2, yB + 3 * M / 2},
         {mi, 0, fixed, x0 + 3 * M, yB + M / 2}},
        {{lo, 45, spins, x0, yB + 2 * L / 3}, {mi, 90, fixed, x0 + L, yT - S / 2}},
        {{lo, 45, spins, x0, yB + 2 * L / 3}, {mi, 90, spins, x0 + S + L, yB + M / 2}},
        {{mi, 0, fixed, x0, yB + M},
         {mi, 0, fixed, x0 + 2 * M, yB + M / 2},
         {mi, 0, fixed, x0 + 4 * M, yT - M / 2}},
        {{mi, 90, fixed, x0, yB + S},
         {mi, 90, fixed, x0 + 2 * M, yT - S / 2},
         {mi, 90, fixed, x0 + 4 * M, yB + S}},
        {{mi, 0, fixed, x0, yB + M / 2},
         {mi, 90, spins, x0 + 2 * M, H / 2},
         {mi, 0, fixed, x0 + 4 * M, yT - S / 2}},
        {{mi, 90, fixed, x0, H / 2},
         {mi, 90, fixed, x0 + 2 * S, yT},
         {mi, 90, fixed, x0 + 2 * S, yB},
         {mi, 90, fixed, x0 + 4 * S, H / 2}},
        {{lo, 0, fixed, x0, yT - M}, {mi, 0, fixed, x0 + 1.5 * M, yT - S / 2}},
        {{mi, -45, spins, x0, yT - M}, {lo, -60, spins, x0 + L + S / 2, yT - S / 2}},
        {{lo, 90, fixed, x0, H / 2 + S / 2},
         {lo, 90, fixed, x0, H / 2 - S / 2},
         {sh, 0, fixed, x0 + 2 * S, yB + S / 3},
         {sh, 0, fixed, x0 + 2 * S, yT - S / 3}},
        {{mi, 0, fixed, x0, yT - S / 3},
         {mi, 0, fixed, x0 + M, yT - S / 2},
         {mi, 0, fixed, x0 + 2 * M, yT - S},
         {mi, 0, fixed, x0 + 3 * M + S / 2, yB + S / 2},
         {mi, 0, fixed, x0 + 4 * M + S / 2, yB + S}},
    };
}

TEST(PoleFormations, EveryPoleStandsWhereTheFormulasPutIt) {
    for (const Sample& sample : kSamples) {
        const std::vector<std::vector<Expected>> formations = expectedFormations(sample);
        // Stops the test here, because the loop below indexes the table without a check of its
        // own.
        ASSERT_EQ(formations.size(), static_cast<std::size_t>(kFormations));
        for (int index = 0; index < kFormations; ++index) {
            const std::vector<Expected>& expected = formations[index];
            const std::vector<FormationPole> poles = formationPoles(index, sample.x0, kW, kH, sample.lengths);
            // Equal sizes are needed before the same k can index both lists.
            ASSERT_EQ(poles.size(), expected.size()) << "formation " << index;
            for (std::size_t k = 0; k < poles.size(); ++k) {
                // In the message the formation is counted from 0 but the pole from 1.
                SCOPED_TRACE(testing::Message()
                             << "x0 " << sample.x0 << ", formation " << index << ", pole " << k + 1);
                // The float comparison allows a few units in the last place, enough for results
                // rounded along a different path.
                EXPECT_FLOAT_EQ(poles[k].position.x, static_cast<float>(expected[k].x));
                EXPECT_FLOAT_EQ(poles[k].position.y, static_cast<float>(expected[k].y));
                EXPECT_EQ(poles[k].startAngle, expected[k].startAngle);
                EXPECT_EQ(poles[k].barrierType, expected[k].barrierType);
                EXPECT_EQ(poles[k].isFixed, expected[k].isFixed);
            }
        }
    }
}

TEST(PoleFormations, LayTwoToFivePolesSixtyFourInAll) {
    // An index missing from the lists below would keep 0 and fail, so the lists must cover the
    // whole table.
    std::vector<int> counts(kFormations, 0);
    for (int index : {7, 8, 9, 11, 12, 17, 18}) counts[index] = 2;
    for (int index : {2, 4, 5, 10, 13, 14, 15}) counts[index] = 3;
    for (int index : {0, 1, 3, 6, 16, 19}) counts[index] = 4;
    counts[20] = 5;
    int total = 0;
    for (int index = 0; index < kFormations; ++index) {
        // A start of 0 and a single set of lengths will do, since only the number of poles matters
        // here.
        const auto laid = static_cast<int>(formationPoles(index, 0, kW, kH, kSamples[0].lengths).size());
        EXPECT_EQ(laid, counts[index]) << "formation " << index;
        total += laid;
    }
    // 7 formations of 2, 7 of 3, 6 of 4 and one of 5 give 14 + 21 + 24 + 5.
    EXPECT_EQ(total, 64);
}

TEST(PoleFormations, IndicesOutsideTheTableLayNothing) {
    // -1 and 21 lie right next to the valid range, where a wrong bound would show first.
    for (int index : {-1, 21, 22, 1000}) {
        EXPECT_TRUE(formationPoles(index, 1500, kW, kH, kSamples[0].lengths).empty()) << "index " << index;
    }
}

}  // namespace
