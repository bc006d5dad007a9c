#include "hazards/SpriteFish.h"

#include <box2d/box2d.h>

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Animation.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "shell/Globals.h"

namespace {

constexpr int kPictureZ = 1;

constexpr float kDensity = 0.2f;
constexpr float kAngularDamping = 0.05f;

constexpr float kBobStartSpeed = 5.0f;  // m/s up, at the start of the jellyfish route
constexpr float kBobStep = 0.2f;
constexpr float kBobTurnBelow = 0.01f;  // |vy| under this ends the first descent
constexpr float kBobTurnAbove = 3.0f;

engine::SpriteFrameCache& fishFrames() {
    return Fishframecache ? *Fishframecache : engine::SpriteFrameCache::instance();
}

std::string frameName(const FishKindInfo& info, int number) {
    return info.framePrefix + std::to_string(number) + ".png";
}

}  // namespace

SpriteFish::SpriteFish(BodyRegistry* bodies, float speed, int kind)
    : fishSpeed(speed), kind(kind), bodies(bodies) {
    assert(kind >= 0 && kind < kFishKindCount);
}

SpriteFish::~SpriteFish() {
    stopAllActions();
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

void SpriteFish::onEnter() {
    BodyFollower::onEnter();
    setwhich(0);
    // Without its frames (the fish sheet not loaded) the fish has nothing to measure a body by.
    if (!picture) return;
    addChild(picture, kPictureZ);
    picture->setPosition(0, 0);

    b2BodyDef bodyDef = movingBodyDef(position(), kAngularDamping);
    bodyDef.awake = true;
    setPhysicsBody(bodies->createBody(bodyDef, this));
    b2Body* body = getPhysicsBody();
    if (!body) return;

    engine::Rect box = picture->boundingBox();
    b2PolygonShape shape;
    shape.SetAsBox(box.size.width / 2 / kPtmRatio, box.size.height / 2 / kPtmRatio);
    const b2FixtureDef fixtureDef = worldSensorFixture(&shape, kDensity, 0);
    body->CreateFixture(&fixtureDef);

    startRoute();
}

void SpriteFish::setwhich(int unused) {
    (void)unused;
    const FishKindInfo& info = kFishKinds[kind];
    engine::SpriteFrameCache& cache = fishFrames();
    engine::SpriteFrame* first = cache.spriteFrameByName(frameName(info, 1));
    if (!first) return;
    picture = engine::Sprite::createWithSpriteFrame(first);
    if (!picture) return;

    std::vector<engine::SpriteFrame*> frames;
    for (int n = 1; n <= info.frameCount; ++n)
        if (engine::SpriteFrame* frame = cache.spriteFrameByName(frameName(info, n))) frames.push_back(frame);
    if (engine::Animation* animation = engine::Animation::create(frames, info.frameDelay))
        if (engine::Animate* animate = engine::Animate::create(animation))
            picture->runAction(engine::RepeatForever::create(animate));
    if (engine::Texture2D* texture = picture->texture()) texture->setAntiAliasTexParameters();
}

void SpriteFish::startRoute() {
    if (kFishKinds[kind].bobs)
        setRoute();
    else
        setRoute1();
}

void SpriteFish::setRoute1() {
    b2Body* body = getPhysicsBody();
    if (!body) return;
    body->SetLinearVelocity(b2Vec2(fishSpeed / kFishKinds[kind].speedDivisor, 0));
}

void SpriteFish::setRoute() {
    (void)(lrand48() % 2);  // drawn and not used: later draws depend on it being taken
    b2Body* body = getPhysicsBody();
    if (!body) return;
    body->SetLinearVelocity(b2Vec2(fishSpeed / kFishKinds[kind].speedDivisor, kBobStartSpeed));
    bobStep = kBobStep;
    schedule(&SpriteFish::update_new_rotate);
}

void SpriteFish::update_new_rotate(float elapsed) {
    (void)elapsed;
    b2Body* body = getPhysicsBody();
    if (!body) return;
    b2Vec2 v = body->GetLinearVelocity();
    const float s = bobStep;
    // The flip after the first descent acts on a remainder just off 0, so the arcs are uneven:
    // one down to -3, two up (to 3.2 and 3.0), and the jellyfish drifts up as it bobs.
    if (v.y > 0) {
        if (bobState == 0) {
            v.y -= s;
            if (std::fabs(v.y) < kBobTurnBelow) {
                bobState = 1;
                v.y = -v.y;
            }
            body->SetLinearVelocity(v);
        } else {
            v.y += s;
            body->SetLinearVelocity(v);
            if (v.y > kBobTurnAbove) bobState = 0;
        }
    } else {
        if (bobState == 1) {
            v.y -= s;
            if (std::fabs(v.y) > kBobTurnAbove) bobState = 2;
            body->SetLinearVelocity(v);
        } else {
            v.y += s;
            if (v.y > 0) bobState = 3;
            body->SetLinearVelocity(v);
        }
    }
    body->SetLinearVelocity(v);
    v = body->GetLinearVelocity();
    // Standing still (no speed yet) the jellyfish stays upright: atan(vy / 0) would flip it
    // between +-90 degrees, or be NaN at vy = 0.
    const float angle = v.x != 0 ? std::atan(v.y / v.x) : 0.0f;
    body->SetTransform(body->GetPosition(), angle);
}

void SpriteFish::setsudu(float v) {
    fishSpeed = v;
    startRoute();
}

void SpriteFish::ChangeRoute() {
    fishSpeed = -fishSpeed;
    b2Body* body = getPhysicsBody();
    if (!body) return;
    b2Vec2 v = body->GetLinearVelocity();
    body->SetLinearVelocity(b2Vec2(-v.x, v.y));
}
