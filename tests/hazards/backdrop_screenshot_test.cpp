// The start of a run on screen: the backdrop's start base with its best-distance board, the sand,
// and the launch base with its hatch swung open over the submarine in its opening, drawn headless from the
// placeholder package into build/<dir>/backdrop.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "BackdropFixture.h"
#include "engine/core/Director.h"
#include "hazards/BackdropBoard.h"
#include "platform/sdl/SdlRenderer.h"
#include "shell/SaveStore.h"
#include "submarine/Hero.h"
#include "support/Screenshot.h"
#include "support/TempDir.h"

namespace {

using backdrop_testing::kH;
using backdrop_testing::kW;

class BackdropScreenshot : public backdrop_testing::BackdropTest {};

bool near(const std::vector<int>& rgb, int r, int g, int b) {
    return std::abs(rgb[0] - r) < 24 && std::abs(rgb[1] - g) < 24 && std::abs(rgb[2] - b) < 24;
}

TEST_F(BackdropScreenshot, ShowsTheStartBaseItsBoardAndTheOpenLaunchBase) {
    engine::SdlRenderer renderer;
    ASSERT_TRUE(renderer.isReady());
    engine::Director& director = engine::Director::instance();
    director.setRenderer(&renderer);

    // A played save: the board shows its best distance and most coins.
    testing_support::TempDir data;
    XMLRources = data.path();
    std::string save = testing_support::readFile(DOVRAKEL_PACKAGE_DIR "/comvarneskdovrakel.xml");
    save.replace(save.find("<HighScore>MA=="), 15, "<HighScore>MTIzNA==");  // 1234
    save.replace(save.find("<HighGetCoin>MA=="), 17, "<HighGetCoin>NTY=");  // 56
    testing_support::writeFile(getXMLfilePath(kSaveFileName), save);
    BackdropBoard board = readBackdropBoard();
    ASSERT_EQ(board.bestDistanceText, "1234M");

    backdrop =
        CCBackGround::initBackGround(run->bodies, board.bestDistanceText, board.bestCoins, board.titleText);
    run->addChild(backdrop, 0, kTagBackdrop);
    auto* hero = new Hero(run->bodies, 0);
    hero->autorelease();
    hero->setPosition(1.17f * kW / 4, kH * 1.34f / 3);  // where the intro move leaves it
    run->addChild(hero, 4, kTagHero);
    mask = SceneMask::initMask();
    run->addChild(mask, 5, kTagLaunchBase);
    start();
    stepRun(40);  // the hatch has swung open

    const std::string path =
        (std::filesystem::path(DOVRAKEL_PACKAGE_DIR).parent_path() / "backdrop.png").string();
    ASSERT_TRUE(renderer.saveScreenshot(path));
    std::optional<testing_support::Screenshot> shot = testing_support::loadScreenshot(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, kW);
    ASSERT_EQ(shot->height, kH);

    // Rows count from the top. The board's back frame in the top-right corner.
    EXPECT_TRUE(near(shot->rgb(1104, 72), 0x20, 0x30, 0x40)) << "the board";
    // The sand along the bottom, right of the launch base.
    EXPECT_TRUE(near(shot->rgb(1000, 700), 0xc8, 0xb0, 0x70)) << "the sand";
    // The hatch, swung open: it lies to the right of its hinge, just above it.
    EXPECT_TRUE(near(shot->rgb(345, 720 - 420), 0xa8, 0xb0, 0xb8)) << "the open hatch";
    // Where it hung before it opened, the submarine comes out of the launch base.
    EXPECT_FALSE(near(shot->rgb(352, 720 - 200), 0xa8, 0xb0, 0xb8)) << "the hatch has left the opening";
    EXPECT_TRUE(near(shot->rgb(408, 720 - 336), 0xe0, 0xb0, 0x20)) << "the submarine in the opening";
    director.setRenderer(nullptr);
}

}  // namespace
