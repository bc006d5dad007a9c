/*
 * Converts between Box2D's metres and the scene's points, and links a body to its node through its
 * user data.
 */
#include "submarine/BodyFollower.h"

#include <box2d/box2d.h>

#include <cmath>

engine::AffineTransform bodyTransform(const b2Body& body, engine::Vec2 anchorInPoints,
                                      bool ignoreAnchorForPosition) {
    const b2Vec2& p = body.GetPosition();
    float angle = body.GetAngle();
    float c = std::cos(angle), s = std::sin(angle);
    float x = p.x * kPtmRatio;
    float y = p.y * kPtmRatio;
    // Shifts by the unturned anchor, so at angle 0 this and the next step cancel and the corner
    // lies on the body.
    if (ignoreAnchorForPosition) {
        x += anchorInPoints.x;
        y += anchorInPoints.y;
    }
    // The anchor, not the node's corner, sits on the body: step back by the turned anchor.
    if (anchorInPoints.x != 0 || anchorInPoints.y != 0) {
        // At 90 degrees with anchor (10, 0), y drops by 10; the turn then lifts the anchor 10 back
        // onto the body.
        x += -c * anchorInPoints.x + s * anchorInPoints.y;
        y += -s * anchorInPoints.x - c * anchorInPoints.y;
    }
    return {c, s, -s, c, x, y};
}

b2FixtureDef worldSensorFixture(const b2Shape* shape, float density, float friction) {
    b2FixtureDef def;
    def.shape = shape;
    def.density = density;
    def.friction = friction;
    def.restitution = 0;
    def.isSensor = true;
    def.filter.categoryBits = 1;
    def.filter.maskBits = 2;
    // Fixtures sharing a negative group never collide in Box2D, whatever their masks, so two of
    // these ignore each other.
    def.filter.groupIndex = -2;
    return def;
}

b2BodyDef movingBodyDef(engine::Vec2 positionInPoints, float angularDamping) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(positionInPoints.x / kPtmRatio, positionInPoints.y / kPtmRatio);
    def.angle = 0;
    def.angularDamping = angularDamping;
    def.allowSleep = true;
    return def;
}

std::uintptr_t bodyOwnerData(engine::Node* node) {
    return reinterpret_cast<std::uintptr_t>(node);
}

engine::Node* bodyOwner(b2Body* body) {
    return body ? reinterpret_cast<engine::Node*>(body->GetUserData().pointer) : nullptr;
}
