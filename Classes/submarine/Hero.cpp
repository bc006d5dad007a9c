#include "submarine/Hero.h"

#include <array>
#include <cassert>
#include <cstdint>

#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace {

struct ShipLook {
    const char* whole;
    const char* damaged;
};

// Submarine 2 shows the pictures numbered 4 and submarine 3 those numbered 3.
constexpr std::array<ShipLook, 6> kShipLooks = {{
    {"dunker/dovrakel1.png", "dunker/dovrakel1-poshun.png"},
    {"dunker/dovrakel2.png", "dunker/dovrakel2-poshun.png"},
    {"dunker/dovrakel4.png", "dunker/dovrakel4-poshun.png"},
    {"dunker/dovrakel3.png", "dunker/dovrakel3-poshun.png"},
    {"dunker/dovrakel5.png", "dunker/dovrakel5-poshun.png"},
    {"dunker/dovrakel6.png", "dunker/dovrakel6-poshun.png"},
}};

constexpr int kMaxHullVertices = 9;

struct HullPolygon {
    int count;
    struct {
        float x, y;
    } vertices[kMaxHullVertices];
};

// Metres in the body's frame (x towards the bow, y up), convex and counter-clockwise from the bow.
// Times kPtmRatio they outline the picture, whose centre is the body's origin.
constexpr std::array<HullPolygon, 6> kHulls = {{
    {8,
     {{1.25f, 0.140625f},
      {0.578125f, 0.546875f},
      {-0.15625f, 0.546875f},
      {-1.265625f, -0.0625f},
      {-1.21875f, -0.75f},
      {-0.15625f, -0.9375f},
      {0.6875f, -0.9375f},
      {1.28125f, -0.609375f}}},
    {7,
     {{1.21875f, 0.475f},
      {0.5375f, 0.7875f},
      {-0.890625f, 0.7875f},
      {-1.44375f, -0.0375f},
      {-0.90625f, -0.75625f},
      {1.084375f, -0.75625f},
      {1.421875f, -0.084375f}}},
    {7,
     {{1.375f, 0.365625f},
      {0.625f, 0.696875f},
      {-0.084375f, 0.696875f},
      {-1.296875f, 0.3875f},
      {-1.34375f, -0.728125f},
      {0.934375f, -0.728125f},
      {1.34375f, -0.14375f}}},
    {8,
     {{1.309375f, 0.2875f},
      {0.725f, 0.871875f},
      {0.015625f, 0.871875f},
      {-1.165625f, 0.509375f},
      {-1.165625f, -0.53125f},
      {-0.303125f, -0.928125f},
      {0.48125f, -0.928125f},
      {1.396875f, -0.375f}}},
    {9,
     {{1.296875f, 0.259375f},
      {0.66875f, 0.95625f},
      {-0.05f, 0.95625f},
      {-1.121875f, 0.678125f},
      {-1.41875f, 0.128125f},
      {-1.41875f, -0.490625f},
      {-0.725f, -0.95625f},
      {0.65625f, -0.95625f},
      {1.396875f, -0.634375f}}},
    {9,
     {{1.396875f, 0.240625f},
      {0.834375f, 0.990625f},
      {-0.109375f, 0.990625f},
      {-1.209375f, 0.6f},
      {-1.359375f, 0.0375f},
      {-1.34375f, -0.5375f},
      {-0.765625f, -1.078125f},
      {1.00625f, -1.078125f},
      {1.459375f, -0.63125f}}},
}};

// One cut into two pieces must be enough for every hull.
static_assert(kMaxHullVertices <= 2 * b2_maxPolygonVertices - 2);

constexpr float kDensity = 0.2f;
constexpr float kFriction = 0.0f;
constexpr float kRestitution = 1.0f;
constexpr std::uint16_t kCategoryBits = 2;
constexpr std::uint16_t kMaskBits = 1;
constexpr std::int16_t kGroupIndex = -1;
constexpr float kMagnetReach = 5.0f;
constexpr int kShipSpriteZ = 2;

b2PolygonShape polygonOf(const HullPolygon& hull, const int* indices, int count) {
    b2Vec2 points[b2_maxPolygonVertices];
    for (int i = 0; i < count; ++i) points[i].Set(hull.vertices[indices[i]].x, hull.vertices[indices[i]].y);
    b2PolygonShape shape;
    shape.Set(points, count);
    return shape;
}

// A hull with more vertices than a Box2D polygon takes is cut along the diagonal from its first
// vertex to its middle one: both halves of a convex polygon are convex, and together they are
// exactly the hull, so the mass and the outline stay those of the whole hull.
std::vector<b2PolygonShape> convexPieces(const HullPolygon& hull) {
    int all[kMaxHullVertices];
    for (int i = 0; i < hull.count; ++i) all[i] = i;
    if (hull.count <= b2_maxPolygonVertices) return {polygonOf(hull, all, hull.count)};

    int middle = hull.count / 2;
    int rest[kMaxHullVertices];
    int restCount = 0;
    for (int i = middle; i < hull.count; ++i) rest[restCount++] = i;
    rest[restCount++] = 0;
    return {polygonOf(hull, all, middle + 1), polygonOf(hull, rest, restCount)};
}

}  // namespace

Hero::Hero(BodyRegistry* bodies, int shipKind)
    : bodies(bodies), shipKind(shipKind), magnetReach(kMagnetReach) {
    assert(shipKind >= 0 && shipKind < static_cast<int>(kShipLooks.size()));
}

Hero::~Hero() {
    engine::TextureCache& cache = engine::TextureCache::instance();
    if (damagedTexture) cache.removeTexture(damagedTexture);
    if (wholeTexture) cache.removeTexture(wholeTexture);
    removeAllChildrenWithCleanup(true);
    // The body goes with the node (BodyFollower).
}

void Hero::onEnter() {
    BodyFollower::onEnter();
    // A second entry (the node re-added) must not make a second picture and body.
    if (shipSprite) return;

    setState();
    addChild(shipSprite, kShipSpriteZ);
    shipSprite->setPosition(0, 0);
    engine::Rect box = shipSprite->boundingBox();
    shipWidth = box.size.width;
    shipHeight = box.size.height;

    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.allowSleep = true;
    bodyDef.angularDamping = 0;
    bodyDef.position.Set(position().x / kPtmRatio, position().y / kPtmRatio);
    bodyDef.angle = 0;
    setPhysicsBody(bodies->createBody(bodyDef, this));
    b2Body* body = getPhysicsBody();
    if (!body) return;

    setPolygonShape();
    for (const b2PolygonShape& piece : hullShape) {
        b2FixtureDef fixtureDef;
        fixtureDef.shape = &piece;
        fixtureDef.density = kDensity;
        fixtureDef.friction = kFriction;
        fixtureDef.restitution = kRestitution;
        fixtureDef.isSensor = false;
        fixtureDef.filter.categoryBits = kCategoryBits;
        fixtureDef.filter.maskBits = kMaskBits;
        fixtureDef.filter.groupIndex = kGroupIndex;
        hullFixtures.push_back(body->CreateFixture(&fixtureDef));
    }
}

const std::vector<b2Fixture*>& Hero::getHullFixtures() const {
    static const std::vector<b2Fixture*> none;
    return getPhysicsBody() ? hullFixtures : none;
}

void Hero::setState() {
    const char* file = kShipLooks[shipKind].whole;
    shipSprite = engine::Sprite::create(file);
    // A missing picture still leaves a (blank) sprite, so the run can go on.
    if (!shipSprite) shipSprite = engine::Sprite::create();
    if (engine::Texture2D* texture = shipSprite->texture()) texture->setAntiAliasTexParameters();
}

void Hero::setPolygonShape() {
    hullShape = convexPieces(kHulls[shipKind]);
}

void Hero::setPSship() {
    showPicture(damagedTexture, kShipLooks[shipKind].damaged);
}

void Hero::setWPSship() {
    showPicture(wholeTexture, kShipLooks[shipKind].whole);
}

void Hero::showPicture(engine::RefPtr<engine::Texture2D>& slot, const char* file) {
    engine::TextureCache& cache = engine::TextureCache::instance();
    // The look shown last time is dropped from the cache, so showing it again reads the file.
    if (slot) {
        cache.removeTexture(slot);
        slot = nullptr;
    }
    slot = cache.addImage(file);
    if (slot && shipSprite) shipSprite->setTexture(slot);
}
