// The five pickups in flight with their streaks, drawn headless from the placeholder package. The
// picture is kept as build/<dir>/pickups.png for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "submarine/PickupRunFixture.h"
#include "support/Screenshot.h"

namespace {

class PickupScreenshot : public pickup_testing::PickupRunTest {};

TEST_F(PickupScreenshot, ShowsEachPickupWithAGreenStreakBehindIt) {
    testing_support::ScreenCapture capture;
    ASSERT_TRUE(capture.isReady());

    ProsLayer* spawner = addSpawner();
    for (int kind = 0; kind < kPropKinds; ++kind) {
        pin(pickup_testing::kSecond + kind);  // routes of both kinds
        spawner->addPros(1, kind, engine::Vec2(0, 0));
    }
    const std::vector<Props*> props = pickups(spawner);
    for (std::size_t i = 0; i < props.size(); ++i) moveTo(props[i], 5.0f + 7.0f * static_cast<float>(i));
    frames(25);

    const std::optional<testing_support::Screenshot> shot =
        capture.save(std::string(DOVRAKEL_PACKAGE_DIR) + "/../pickups.png");
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1280);
    ASSERT_EQ(shot->height, 720);

    // The placeholders' colours, off their labels; rows of the picture count from the top. Each
    // pickup flies left, so its streak lies to its right, where it was a moment ago.
    const std::vector<std::vector<int>> colours = {
        {0x50, 0xb0, 0xff}, {0xff, 0x80, 0x30}, {0xc0, 0x50, 0xff}, {0xa0, 0x68, 0x2c}, {0x60, 0xf0, 0xe0}};
    for (std::size_t i = 0; i < props.size(); ++i) {
        SCOPED_TRACE("kind " + std::to_string(props[i]->kind));
        const b2Vec2 p = props[i]->getPhysicsBody()->GetPosition();
        const int x = static_cast<int>(32 * p.x);
        const int y = static_cast<int>(720 - 32 * p.y);
        const std::vector<int> body = shot->rgb(x - 20, y + 20);
        const std::vector<int>& want = colours[static_cast<std::size_t>(props[i]->kind)];
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(body[c], want[c], 12) << "the pickup";

        const engine::MotionStreak* streak = streakOf(spawner, props[i]);
        ASSERT_GT(streak->pointCount(), 4u);
        const engine::Vec2 behind = streak->pointAt(streak->pointCount() / 2);
        int green = 0;
        for (int dy = -14; dy <= 14; dy += 2) {
            const std::vector<int> p =
                shot->rgb(static_cast<int>(behind.x), static_cast<int>(720 - behind.y) + dy);
            green += (p[1] > 100 && p[1] > p[0] + 40 && p[1] > p[2] + 40) ? 1 : 0;
        }
        EXPECT_GT(green, 4) << "its green streak";
    }
}

}  // namespace
