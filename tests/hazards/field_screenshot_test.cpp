// The obstacle field on screen, drawn headless from the placeholder package: single poles and a
// formation scrolling in, a warning sign at the right edge and a torpedo in flight with its flame.
// The picture is kept as build/<dir>/hazards.png for a person to look at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "hazards/HazardRunFixture.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/Screenshot.h"

namespace {

class FieldScreenshot : public hazard_testing::HazardRunTest {};

TEST_F(FieldScreenshot, ShowsPolesAWarningSignAndATorpedoInFlight) {
    engine::SdlRenderer renderer;
    ASSERT_TRUE(renderer.isReady());
    engine::Director::instance().setRenderer(&renderer);

    Background* field = addField();
    for (const engine::RefPtr<Sprite>& pole : std::vector(field->poleList))
        pole->removeFromParentAndCleanup(true);
    field->poleList.clear();
    field->addYLsprite(1, 260);
    field->addYLsprite2(0, 620);
    placeHero(13);
    field->trackingOn = true;
    field->addJGsprite(1, static_cast<int>(hazard_testing::kW - field->signHalfWidth));
    field->addZDsprite(1, b2Vec2(40, 6));
    frames(12);
    // The sign blinks through its first second: shoot when it shows.
    while (!field->warningList.front()->picture->isVisible()) frames(1);

    const std::string path = std::string(DOVRAKEL_PACKAGE_DIR) + "/../hazards.png";
    ASSERT_TRUE(renderer.saveScreenshot(path));
    engine::Director::instance().setRenderer(nullptr);
    std::optional<testing_support::Screenshot> shot = testing_support::loadScreenshot(path);
    ASSERT_TRUE(shot);
    ASSERT_EQ(shot->width, 1280);
    ASSERT_EQ(shot->height, 720);

    // Colours of the placeholders (their animation frames differ a little), off their labels;
    // rows of the picture count from the top.
    auto at = [&](const Sprite* object, float dx, float dy) {
        const b2Vec2 p = object->getPhysicsBody()->GetPosition();
        return shot->rgb(static_cast<int>(32 * p.x + dx), static_cast<int>(720 - 32 * p.y - dy));
    };
    const Sprite* upright = nullptr;
    for (const engine::RefPtr<Sprite>& pole : field->poleList)
        if (pole->isFormationPole && pole->barrierType == 1) upright = pole;
    ASSERT_NE(upright, nullptr);
    const std::vector<int> grey = at(upright, 0, 60);
    EXPECT_TRUE(grey[0] == grey[1] && grey[1] == grey[2] && grey[0] > 120) << "the formation's middle pole";
    const std::vector<int> sign = at(field->warningList.front(), 0, 20);
    EXPECT_TRUE(sign[0] > 200 && sign[2] < 80) << "the warning sign at the right edge";
    const Sprite* torpedo = field->torpedoList.front();
    const std::vector<int> hull = at(torpedo, -60, 0);
    EXPECT_TRUE(hull[2] > hull[0] + 20 && hull[2] > 90) << "the torpedo";
    int flame = 0;
    for (int dx = 60; dx < 300; dx += 2) {
        const std::vector<int> p = at(torpedo, static_cast<float>(dx), 0);
        flame += (p[0] > 200 && p[2] < 120) ? 1 : 0;
    }
    EXPECT_GT(flame, 10) << "its flame behind it";
}

}  // namespace
