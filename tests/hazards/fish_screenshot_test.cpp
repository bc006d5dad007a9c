// A shark and a jellyfish in flight, drawn headless from the placeholder package into fish.png
// beside the package, to be looked at.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Director.h"
#include "hazards/FishRunFixture.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/Screenshot.h"

namespace {

using fish_testing::FishRunTest;

TEST_F(FishRunTest, ASharkAndAJellyfishInFlight) {
    engine::SdlRenderer renderer;
    ASSERT_TRUE(renderer.isReady());
    engine::Director::instance().setRenderer(&renderer);

    addEmptySpawner();
    SpriteFish* shark = addFish(kFishShark, 900, 260, 0);
    SpriteFish* jelly = addFish(kFishJellyfish, 1100, 420, 0);
    spawner->setsudu(-21);
    testing_support::stepFrames(12);  // the jellyfish rises, tilted along its path

    const std::string path =
        (std::filesystem::path(DOVRAKEL_PACKAGE_DIR).parent_path() / "fish.png").string();
    ASSERT_TRUE(renderer.saveScreenshot(path));
    std::optional<testing_support::Screenshot> shot = testing_support::loadScreenshot(path);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 1280);

    // Each picture where its body is (pixel rows count from the top), a little off its centre
    // so its name does not get in the way.
    b2Vec2 s = shark->getPhysicsBody()->GetPosition();
    std::vector<int> grey = shot->rgb(static_cast<int>(s.x * 32) - 60, 720 - static_cast<int>(s.y * 32) + 25);
    EXPECT_NEAR(grey[0], 0x70, 12);
    EXPECT_NEAR(grey[2], 0x90, 12);
    b2Vec2 j = jelly->getPhysicsBody()->GetPosition();
    std::vector<int> pink = shot->rgb(static_cast<int>(j.x * 32), 720 - static_cast<int>(j.y * 32) + 30);
    EXPECT_GT(pink[0], 150);
    EXPECT_GT(pink[0], pink[1] + 40);
    EXPECT_LT(jelly->getPhysicsBody()->GetAngle(), -0.3f) << "tilted up along its path";
    engine::Director::instance().setRenderer(nullptr);
}

}  // namespace
