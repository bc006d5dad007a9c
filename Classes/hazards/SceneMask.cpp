/*
 * Builds three backdrop sprites as children of one node and slides them left together from a
 * stored speed. initMask creates the node and initDialog fills it and turns on the per-frame
 * update, which reads the speed setsudu stored.
 */
#include "hazards/SceneMask.h"

#include <cstdlib>

#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Sprite.h"
#include "hazards/BackdropSprite.h"
#include "submarine/BodyFollower.h"

namespace {

// The ground, the hatch hung by its top-left corner, and the sand in front.
constexpr BackdropPlace kGround = {"jidi-1.png", {0, 0}, 0, 1.0f / 18, 1};
constexpr BackdropPlace kHatch = {"gaizi.png", {0, 1}, 1.04f / 4, 1.15f / 2, 2};
constexpr BackdropPlace kSand = {"shazi.png", {0, 0}, 0, 0, 3};

// A quarter turn counter-clockwise (positive angles turn clockwise), about the top-left corner.
constexpr float kHatchOpenSeconds = 0.5f;
constexpr float kHatchOpenDegrees = -90;

}  // namespace

SceneMask* SceneMask::initMask() {
    auto* mask = new SceneMask();
    mask->autorelease();
    mask->initDialog();
    return mask;
}

SceneMask::~SceneMask() {
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

bool SceneMask::initDialog() {
    groundSprite = addBackdropSprite(this, kGround, false);
    hatchSprite = addBackdropSprite(this, kHatch, false);
    if (hatchSprite) hatchSprite->runAction(engine::RotateTo::create(kHatchOpenSeconds, kHatchOpenDegrees));
    sandSprite = addBackdropSprite(this, kSand, false);
    scheduleUpdate();
    return true;
}

void SceneMask::setsudu(float v) {
    // The fraction goes before the sign, so a speed strictly between -1 and 1 becomes 0 and the
    // sprites stand still.
    baseSpeed = static_cast<float>(std::abs(static_cast<int>(v)));
}

void SceneMask::update(float dt) {
    // Metres per second become points: 21 m/s over 0.02 s is 0.42 m, times kPtmRatio.
    const float d = baseSpeed * dt * kPtmRatio;
    for (engine::Sprite* sprite : {groundSprite, hatchSprite, sandSprite})
        if (sprite) sprite->setPosition(sprite->position().x - d, sprite->position().y);
}
