// The lanes of a laser wave: each lane count's patterns and their heights on the 1280 x 720
// screen, the draws they take, and the emitters that come in at them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hazards/laser_fixture.h"

namespace {

using laser_testing::Draws;
using laser_testing::seedWhere;

class LaserLanes : public laser_testing::LaserRunTest {};

struct LaneCase {
    const char* pattern;
    int lanes;
    long modulus;  // of the pattern draw; 0 for none
    long drawn;
    // The heights are a function of the beam height because that is known only once addLaser has
    // run.
    std::function<std::vector<float>(float bh)> ys;
};

TEST_F(LaserLanes, EachPatternPutsItsLanesWhereTheScreenSays) {
    const std::vector<LaneCase> cases = {
        {"one, middle", 1, 3, 0, [](float) { return std::vector<float>{360}; }},
        {"one, high", 1, 3, 1, [](float) { return std::vector<float>{540}; }},
        {"one, low", 1, 3, 2, [](float) { return std::vector<float>{180}; }},
        {"three hanging", 3, 2, 0,
         [](float bh) {
             return std::vector<float>{585, 585 - bh, 585 - 2 * bh};
         }},
        {"three standing", 3, 2, 1,
         [](float bh) {
             return std::vector<float>{135, 135 + bh, 135 + 2 * bh};
         }},
        {"four hanging", 4, 2, 0,
         [](float bh) {
             // The heights are compared exactly, so the product is taken in double and then
             // rounded to float. A beam 30 high gives a step of 27.
             const auto step = static_cast<float>(0.9 * bh);
             return std::vector<float>{495, 495 - step, 495 - 2 * step, 495 - 3 * step};
         }},
        {"four in two pairs", 4, 2, 1,
         [](float bh) {
             const auto step = static_cast<float>(0.9 * bh);
             // The upper pair is laid downwards and the lower pair upwards: with a step of 27 the
             // lanes are 630, 603, 90 and 117.
             return std::vector<float>{630, 630 - step, 90, 90 + step};
         }},
    };
    for (const LaneCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The seed found here is pinned as the clock's second, because addLaser takes its draws
        // from that second. The first draw, by the modulus, picks the pattern.
        const long second = seedWhere([&](Draws& d) { return d.next(c.modulus) == c.drawn; });
        pin(second);
        laser->addLaser(c.lanes);
        ASSERT_GT(laser->beamHeight, 0);
        EXPECT_EQ(laser->laneYs, c.ys(laser->beamHeight));

        std::vector<float> left, right;
        // A child that is not a left emitter counts as a right one, so a beam or glow present this
        // early would fail the comparison below.
        for (const engine::Node* child : laser->children())
            (child->tag() == kTagEmitterLeft ? left : right).push_back(child->position().y);
        EXPECT_EQ(left, laser->laneYs) << "a left emitter per lane, in lane order";
        EXPECT_EQ(right, laser->laneYs);
        // The emitters are cleared so that the next pattern's lists hold only its own.
        laser->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(LaserLanes, TwoLanesPutTheFirstHighAndStillTakeADrawForIt) {
    for (const long second :
         {hazard_testing::kSecond, hazard_testing::kSecond + 1, hazard_testing::kSecond + 7}) {
        pin(second);
        laser->addLaser(2);
        Draws draws(second);
        draws.next();  // the first lane's, whose bounds leave no choice
        // The second lane takes the second draw. Leaving out the skipped one above would compare
        // it with the wrong number.
        const int low = draws.between(180, 270);
        EXPECT_EQ(laser->laneYs, (std::vector<float>{540, static_cast<float>(low)}));
        laser->removeAllChildrenWithCleanup(true);
    }
}

}  // namespace
