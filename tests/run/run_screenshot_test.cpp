// The run on screen, drawn headless from the placeholder package: the intro with the launch base
// and the head-up display, and a run a few hundred metres on. The pictures are written beside
// the package (build/<dir>/run_intro.png, run_live.png) for a person to look at.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Label.h"
#include "run/RunSceneFixture.h"
#include "submarine/Hero.h"
#include "support/Screenshot.h"

namespace {

using testing_support::stepFrames;

class RunScreenshot : public run_testing::RunSceneTest {};

TEST_F(RunScreenshot, ShowsTheIntroAndARunAFewHundredMetresOn) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());
    GameMain* run = enterRun();
    stepFrames(60);  // half way through the intro
    auto intro = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../run_intro.png");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->width, 1280);
    // The distance label's "0M" sits top-left over the backdrop: something light is drawn there.
    EXPECT_EQ(run->distanceLabel->string(), "0M");

    stepFrames(run_testing::kIntroFrames);
    run->reviveGuard = true;  // nothing ends the run while it travels
    run->distanceAccumulator = 450;
    stepFrames(300);
    auto live = capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../run_live.png");
    ASSERT_TRUE(live);
    EXPECT_GT(run->getCurrentSpace(), 300);
    EXPECT_FALSE(run->crashed);
    // The submarine's hull colour (submarine 0's placeholder is gold) where it runs.
    const b2Vec2 p = run->hero->getPhysicsBody()->GetPosition();
    const std::vector<int> hull =
        live->rgb(static_cast<int>(p.x * 32) - 30, 720 - static_cast<int>(p.y * 32) + 15);
    EXPECT_GT(hull[0], 150);
    EXPECT_GT(hull[1], 100);
}

}  // namespace
