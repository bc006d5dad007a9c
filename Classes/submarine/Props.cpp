#include "submarine/Props.h"

#include <box2d/box2d.h>

#include <cassert>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Sprite.h"
#include "shell/ObstacleSupport.h"
#include "shell/Globals.h"
#include "shell/RunTags.h"

namespace {

// Each kind's frame of the pickup sheet and its tag, indexed by kind.
struct PropKind {
    const char* frame;
    int tag;
};
constexpr PropKind kPropKindTable[] = {
    {"Mfhz.png", kTagShieldPickup},     {"Mpsq.png", kTagBoostPickup}, {"Mct.png", kTagMagnetPickup},
    {"Mbaoxiang.png", kTagChestPickup}, {"Msmks.png", kTagGemPickup},
};
static_assert(std::size(kPropKindTable) == kPropKinds);

// One draw of this table picks the route: two in three are the slow, narrow one.
struct Route {
    int limit;  // m/s, vertical
    int vx;     // m/s
};
constexpr Route kRoutes[] = {{15, -10}, {15, -10}, {25, -15}};

constexpr int kPictureZ = 1;
constexpr float kAngularDamping = 0.05f;
constexpr float kDensity = 0.2f;
constexpr float kFriction = 0;
constexpr float kTurnTolerance = 0.01f;  // m/s: a vertical speed this small is the top turn's 0

const PropKind& propKind(int kind) {
    assert(kind >= 0 && kind < kPropKinds);
    return kPropKindTable[kind];
}

engine::SpriteFrameCache& pickupFrames() {
    return Djframecache ? *Djframecache : engine::SpriteFrameCache::instance();
}

}  // namespace

int propTag(int kind) {
    return propKind(kind).tag;
}

Props::Props(BodyRegistry* bodies, int kind) : kind(kind), bodies(bodies) {}

Props::~Props() {
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
}

void Props::onEnter() {
    BodyFollower::onEnter();
    if (sprite) return;

    setWhichPros();
    b2BodyDef bodyDef = movingBodyDef(position(), kAngularDamping);
    setPhysicsBody(bodies->createBody(bodyDef, this));
    b2Body* body = getPhysicsBody();
    if (!body) return;  // the world has ended

    const engine::Size size = sprite->boundingBox().size;
    if (size.width > 0 && size.height > 0) {  // Box2D takes no box without area
        b2PolygonShape box;
        box.SetAsBox(size.width / 2 / kPtmRatio, size.height / 2 / kPtmRatio);
        const b2FixtureDef fixtureDef = worldSensorFixture(&box, kDensity, kFriction);
        body->CreateFixture(&fixtureDef);
    }
    setWhatDoing();
}

void Props::setWhichPros() {
    sprite = engine::Sprite::createWithSpriteFrame(pickupFrames().spriteFrameByName(propKind(kind).frame));
    // A missing frame still leaves a (blank) picture, so the pickup is built the same way.
    if (!sprite) sprite = engine::Sprite::create();
    addChild(sprite, kPictureZ);
    sprite->setPosition(0, 0);
}

void Props::setWhatDoing() {
    reseedWithCurrentSecond();
    const Route& route = kRoutes[lrand48() % static_cast<long>(std::size(kRoutes))];
    routeLimit = route.limit;
    routeVx = route.vx;
    if (b2Body* body = getPhysicsBody())
        body->SetLinearVelocity(b2Vec2(static_cast<float>(routeVx), static_cast<float>(routeLimit)));
    schedule(&Props::update_route1);
}

void Props::update_route1(float dt) {
    (void)dt;
    b2Body* body = getPhysicsBody();
    if (!body) return;
    const b2Vec2 velocity = body->GetLinearVelocity();
    float vy = velocity.y;
    const auto limit = static_cast<float>(routeLimit);
    if (vy > 0 && routePhase != 0) {
        vy += 1;
        if (vy > limit) routePhase = 0;
    } else if (vy > 0) {
        vy -= 1;
        if (std::abs(vy) < kTurnTolerance) {
            routePhase = 1;
            vy = -vy;
        }
    } else if (routePhase == 1) {
        vy -= 1;
        if (std::abs(vy) > limit) routePhase = 2;
    } else {
        vy += 1;
        if (vy > 0) routePhase = 3;
    }
    body->SetLinearVelocity(b2Vec2(velocity.x, vy));
}
