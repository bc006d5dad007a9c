#include "hazards/CCBackGround.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Sprite.h"
#include "hazards/BackdropSprite.h"
#include "hazards/BgSigle.h"
#include "shell/RunTags.h"
#include "submarine/BodyFollower.h"

namespace {

// The still children: the water behind everything, and two light-ray pictures hung from the top
// that take turns, one fading in while the other fades out.
constexpr BackdropPlace kWater = {"backGround/haishui.png", {0.5f, 0.5f}, 0.5f, 0.5f, 0};
constexpr BackdropPlace kLightRaysA = {"backGround/Scene3/boguang.png", {0, 1}, 0, 1, 1};
constexpr BackdropPlace kLightRaysB = {"backGround/Scene3/boguang2.png", {0, 1}, 0, 1, 1};
constexpr float kLightFadeSeconds = 1;

constexpr int kFarZ = 1;
constexpr int kMiddleZ = 2;
constexpr int kSandZ = 3;

// The far row moves this much slower than the scroll speed, and never to the right.
constexpr float kFarSlowdown = 5;

// Where the section's left edge is on the screen, in points; 0 (nothing to recycle) without a body.
float leftEdge(const BgSigle* section) {
    const b2Body* body = section ? section->getBody() : nullptr;
    return body ? body->GetPosition().x * kPtmRatio : 0;
}

void moveLeftEdgeTo(BgSigle* section, float x) {
    if (b2Body* body = section->getBody()) body->SetTransform(b2Vec2(x / kPtmRatio, 0), 0);
}

}  // namespace

CCBackGround* CCBackGround::initBackGround(BodyRegistry* bodies, const std::string& bestDistanceText,
                                           int bestCoins, const std::string& titleText) {
    auto* backdrop = new CCBackGround(bodies);
    backdrop->autorelease();
    backdrop->initBackground(bestDistanceText, bestCoins, titleText);
    return backdrop;
}

CCBackGround::CCBackGround(BodyRegistry* bodies) : bodies(bodies) {}

CCBackGround::~CCBackGround() {
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

void CCBackGround::initGDground() {
    addBackdropSprite(this, kWater, true);
    if (engine::Sprite* a = addBackdropSprite(this, kLightRaysA, true))
        a->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeIn::create(kLightFadeSeconds), engine::FadeOut::create(kLightFadeSeconds)})));
    if (engine::Sprite* b = addBackdropSprite(this, kLightRaysB, true))
        b->runAction(engine::RepeatForever::create(engine::Sequence::create(
            {engine::FadeOut::create(kLightFadeSeconds), engine::FadeIn::create(kLightFadeSeconds)})));
}

void CCBackGround::initBackground(const std::string& bestDistanceText, int bestCoins,
                                  const std::string& titleText) {
    initGDground();
    layerSpeed = 0;

    // Neighbours overlap by one point. The draws come in this order: far A, far B, then the
    // second and third middle sections.
    farSections[0] = BgSigle::initB(bodies, kSectionFar, {0, 0}, layerSpeed, "", 0, "");
    farWidths[0] = farSections[0]->sectionWidth;
    addChild(farSections[0], kFarZ, kTagFarSection);
    farSections[1] = BgSigle::initB(bodies, kSectionFar, {farWidths[0] - 1, 0}, layerSpeed, "", 0, "");
    farWidths[1] = farSections[1]->sectionWidth;
    addChild(farSections[1], kFarZ, kTagFarSection);

    middleSections[0] =
        BgSigle::initB(bodies, kSectionStartBase, {0, 0}, 0, bestDistanceText, bestCoins, titleText);
    addChild(middleSections[0], kMiddleZ, kTagSection);
    middleWidths[0] = middleSections[0]->sectionWidth;
    middleSections[1] = randomSprite({middleWidths[0] - 1, 0});
    middleWidths[1] = middleSections[1]->sectionWidth;
    middleSections[2] = randomSprite({middleWidths[0] + middleWidths[1] - 2, 0});

    // All four show the same frame: the first one's width places them all.
    for (int i = 0; i < 4; ++i) {
        float x = i == 0 ? 0 : i * sandWidth - i;
        sandSections[i] = BgSigle::initB(bodies, kSectionSand, {x, 0}, layerSpeed, "", 0, "");
        if (i == 0) sandWidth = sandSections[0]->sectionWidth;
        addChild(sandSections[i], kSandZ, kTagSection);
    }

    scheduleUpdate();
}

BgSigle* CCBackGround::randomSprite(engine::Vec2 point) {
    BgSigle* section = BgSigle::initB(bodies, kSectionRandom, point, layerSpeed, "", 0, "");
    addChild(section, kMiddleZ, kTagSection);
    return section;
}

void CCBackGround::setsudu(float v) {
    layerSpeed = v;
    const float far = std::min(v + kFarSlowdown, 0.0f);
    for (engine::Node* child : children()) {
        auto* section = dynamic_cast<BgSigle*>(child);
        if (!section) continue;
        if (child->tag() == kTagSection)
            section->setsudu(v);
        else if (child->tag() == kTagFarSection)
            section->setsudu(far);
    }
}

void CCBackGround::update(float dt) {
    (void)dt;
    stepMiddleRow();
    stepFarRow();
    stepSandRow();
}

void CCBackGround::stepMiddleRow() {
    const float x = leftEdge(middleSections[1]);
    if (x >= 0) return;

    // Only the first step looks at the run scene: the start base has just left the screen.
    if (!launchBaseRemoved) {
        if (engine::Node* run = parent())
            if (engine::Node* base = run->childByTag(kTagLaunchBase)) base->removeFromParentAndCleanup(true);
        launchBaseRemoved = true;
    }

    // Its body goes with it.
    removeChild(middleSections[0], true);
    middleSections[0] = middleSections[1];
    middleWidths[0] = middleSections[0]->sectionWidth;
    middleSections[1] = middleSections[2];
    middleWidths[1] = middleSections[1]->sectionWidth;
    middleSections[2] = randomSprite({middleWidths[0] + middleWidths[1] + x - 2, 0});
}

void CCBackGround::stepFarRow() {
    // Both read before either moves.
    const float a = leftEdge(farSections[0]);
    const float b = leftEdge(farSections[1]);
    if (a < 0) moveLeftEdgeTo(farSections[1], farWidths[0] + a - 2);
    if (b < 0) moveLeftEdgeTo(farSections[0], farWidths[1] + b - 2);
}

void CCBackGround::stepSandRow() {
    const float s = leftEdge(sandSections[1]);
    if (s >= 0) return;
    std::rotate(std::begin(sandSections), std::begin(sandSections) + 1, std::end(sandSections));
    moveLeftEdgeTo(sandSections[3], 3 * sandWidth - 3 + s);
}
