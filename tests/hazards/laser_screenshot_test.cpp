// A laser wave firing, drawn headless from the placeholder package: four lanes in two pairs, their
// charged emitters at both edges and the beams across the screen. The picture is kept as
// build/<dir>/laser.png for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "hazards/laser_fixture.h"
#include "platform/sdl/SdlRenderer.h"

namespace {

using laser_testing::Draws;
using laser_testing::seedWhere;

class LaserScreenshot : public laser_testing::LaserRunTest {};

TEST_F(LaserScreenshot, ShowsFourBeamsFiringBetweenTheirEmitters) {
    engine::SdlRenderer renderer;
    ASSERT_TRUE(renderer.isReady());
    engine::Director::instance().setRenderer(&renderer);

    pin(seedWhere([](Draws& d) { return d.next(2) == 1; }));  // the two pairs
    arm(4);
    ASSERT_GT(framesUntil([&] { return laser->beamBodies.size() == 4; }, 400), 0);
    // Shoot when the last beam has faded in.
    ASSERT_GT(framesUntil([&] { return laser->beamBodies.back()->opacity() > 230; }, 60), 0);

    ASSERT_TRUE(renderer.saveScreenshot(std::string(DOVRAKEL_PACKAGE_DIR) + "/../laser.png"));
    auto rgb = [&](int x, int row) {
        const engine::Color4B c = renderer.readPixel(x, row);
        return std::vector<int>{c.r, c.g, c.b};
    };

    // Rows of the picture count from the top; look beside the placeholders' labels.
    const std::vector<float> lanes = {630, 603, 90, 117};
    ASSERT_EQ(laser->laneYs, lanes);
    for (const float y : lanes) {
        const int row = static_cast<int>(720 - y);
        // A beam and its glow blink in turn: red, from deep to pale.
        const std::vector<int> beam = rgb(300, row);
        EXPECT_TRUE(beam[0] > 150 && beam[0] > beam[1] + 60 && beam[1] == beam[2]) << "a beam at " << y;
        const std::vector<int> left = rgb(40, row);
        const std::vector<int> right = rgb(1280 - 40, row);
        EXPECT_TRUE(left[0] > 200 && left[1] > 80) << "the charged left emitter at " << y;
        EXPECT_TRUE(right[0] > 200 && right[1] > 80) << "the charged right emitter at " << y;
    }
    EXPECT_LT(rgb(300, 360)[0], 120) << "nothing between the pairs";
    engine::Director::instance().setRenderer(nullptr);
}

}  // namespace
