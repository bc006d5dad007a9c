// The base of every world object that owns a physics body: the node is drawn where its body is,
// at the body's position times kPtmRatio and at the body's angle. Physics moves it, not actions.
// The node owns the body: removing the node with cleanup, or destroying it, destroys the body.
#pragma once

#include <cstdint>
#include <utility>

#include "engine/scene/Node.h"
#include "submarine/BodyRegistry.h"

class b2Body;
struct b2BodyDef;
class b2Shape;
struct b2FixtureDef;

/// Points per metre between the physics world and the screen.
inline constexpr float kPtmRatio = 32.0f;

/// Node-to-parent transform of a node drawn at the body: the node's anchor point lands on the
/// body's position (in points) and the node turns with the body, counter-clockwise.
engine::AffineTransform bodyTransform(const b2Body& body, engine::Vec2 anchorInPoints,
                                      bool ignoreAnchorForPosition);

/// The fixture of every hazard, pickup and coin: a sensor without restitution that reports the
/// submarine's fixture and no other world object (category 1, mask 2, group -2).
b2FixtureDef worldSensorFixture(const b2Shape* shape, float density, float friction);
/// The body of a moving world object: dynamic, allowed to sleep, at `positionInPoints` / kPtmRatio,
/// angle 0, with that angular damping.
b2BodyDef movingBodyDef(engine::Vec2 positionInPoints, float angularDamping);

/// Value for b2BodyDef::userData.pointer that names `node` as the body's owner.
std::uintptr_t bodyOwnerData(engine::Node* node);
/// The node that owns the body (its user data); null for a body without one, such as the walls,
/// and for a body its node has let go of, so it never names a freed node.
engine::Node* bodyOwner(b2Body* body);

/// `Base` is engine::Node or one of its kinds (a sprite). While it has a body, the node's own
/// position, rotation and scale are ignored for drawing.
template <class Base>
class BodyFollower : public Base {
public:
    using Base::Base;

    /// Null before a body is given, after cleanup and once the world has ended.
    b2Body* followedBody() const { return body_.get(); }
    /// Takes the body over (made by BodyRegistry::createBody for this node); a body held before is
    /// destroyed. The node stays where its own position puts it while it has none.
    void setFollowedBody(OwnedBody body) { body_ = std::move(body); }

    /// Removed with cleanup (itself, its parent or its scene): the body goes with it.
    void cleanup() override {
        body_.reset();
        Base::cleanup();
    }

    /// Computed from the body on every query, so the node is never drawn a frame late.
    engine::AffineTransform nodeToParentTransform() const override {
        const b2Body* body = body_.get();
        if (!body) return Base::nodeToParentTransform();
        return bodyTransform(*body, this->anchorPointInPoints(), this->isIgnoreAnchorPointForPosition());
    }

    /// Always true: the body may have moved since the last frame.
    bool isDirty() const { return true; }

private:
    OwnedBody body_;  // destroyed with the node
};
