#include "hazards/SceneMask.h"

#include <cstdlib>

#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Sprite.h"
#include "shell/VisibleRect.h"
#include "submarine/BodyFollower.h"

namespace {

constexpr const char* kGroundFrame = "jidi-1.png";
constexpr const char* kHatchFrame = "gaizi.png";
constexpr const char* kSandFrame = "shazi.png";

constexpr int kGroundZ = 1;
constexpr int kHatchZ = 2;
constexpr int kSandZ = 3;

// A quarter turn counter-clockwise (positive angles turn clockwise), about the top-left corner.
constexpr float kHatchOpenSeconds = 0.5f;
constexpr float kHatchOpenDegrees = -90;

engine::Sprite* addFrame(engine::Node* parent, const char* name, engine::Vec2 anchor, engine::Vec2 position,
                         int z) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(name);
    if (!sprite) return nullptr;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
    parent->addChild(sprite, z);
    return sprite;
}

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
    const engine::Size size = VisibleRect::getVisibleRect().size;
    const float w = size.width, h = size.height;
    groundSprite = addFrame(this, kGroundFrame, {0, 0}, {0, h / 18}, kGroundZ);
    hatchSprite = addFrame(this, kHatchFrame, {0, 1}, {1.04f * w / 4, 1.15f * h / 2}, kHatchZ);
    if (hatchSprite) hatchSprite->runAction(engine::RotateTo::create(kHatchOpenSeconds, kHatchOpenDegrees));
    sandSprite = addFrame(this, kSandFrame, {0, 0}, {0, 0}, kSandZ);
    scheduleUpdate();
    return true;
}

void SceneMask::setsudu(float v) {
    baseSpeed = static_cast<float>(std::abs(static_cast<int>(v)));
}

void SceneMask::update(float dt) {
    const float d = baseSpeed * dt * kPtmRatio;
    for (engine::Sprite* sprite : {groundSprite, hatchSprite, sandSprite})
        if (sprite) sprite->setPosition(sprite->position().x - d, sprite->position().y);
}
