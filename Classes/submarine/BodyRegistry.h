// The run's physics world and the bodies in it, each owned by the node it was made for: the node
// lets go of its body and the registry destroys it, at once or, while the world steps, right
// after the step. When the world ends first, every node still holding a body forgets it.
#pragma once

#include <box2d/b2_math.h>

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"

class b2Body;
class b2World;
struct b2BodyDef;
class BodyRegistry;

namespace engine {
class Node;
}

/// The owning handle of one body of a registry's world. Moving it moves the ownership; letting
/// go (reset, assignment, destruction) destroys the body once.
class OwnedBody {
public:
    OwnedBody() = default;
    OwnedBody(const OwnedBody&) = delete;
    OwnedBody& operator=(const OwnedBody&) = delete;
    OwnedBody(OwnedBody&& other) noexcept;
    OwnedBody& operator=(OwnedBody&& other) noexcept;
    ~OwnedBody() { reset(); }

    /// Null when empty, after reset, and once the world has ended.
    b2Body* get() const { return body_; }
    explicit operator bool() const { return body_ != nullptr; }
    /// Lets go of the body: it no longer names its node and is destroyed now, or right after the
    /// step when the world is stepping.
    void reset();

private:
    friend class BodyRegistry;
    OwnedBody(BodyRegistry* registry, b2Body* body);

    BodyRegistry* registry_ = nullptr;
    b2Body* body_ = nullptr;
};

class BodyRegistry : public engine::Ref {
public:
    /// A new autoreleased registry with a new world of that gravity.
    static BodyRegistry* create(b2Vec2 gravity);
    /// Ends the world if that has not been done.
    ~BodyRegistry() override;

    /// The world; null once it has ended.
    b2World* world() const { return world_.get(); }

    /// Creates a body whose user data names `owner` (see bodyOwner), owned by the returned handle.
    /// Empty once the world has ended, and while it steps (Box2D creates nothing then).
    OwnedBody createBody(const b2BodyDef& def, engine::Node* owner);

    /// Steps the world, then destroys the bodies let go during the step.
    void step(float dt, int velocityIterations, int positionIterations);
    /// Destroys the bodies let go while the world was stepping; nothing while it still steps.
    void flush();

    /// Every handle still holding a body forgets it, then the world is deleted with every body in
    /// it. Never while the world steps.
    void endWorld();

    /// Bodies held by a handle.
    std::size_t ownedCount() const { return owned_.size(); }
    /// Bodies let go and waiting for the step to end.
    std::size_t pendingCount() const { return doomed_.size(); }

private:
    friend class OwnedBody;
    explicit BodyRegistry(b2Vec2 gravity);

    void letGo(b2Body* body);
    void track(b2Body* body, OwnedBody* handle) { owned_[body] = handle; }

    std::unique_ptr<b2World> world_;
    std::unordered_map<b2Body*, OwnedBody*> owned_;  // every live body and the handle that holds it
    std::vector<b2Body*> doomed_;                    // let go, destroyed at the next flush
    bool destroying_ = false;  // a contact listener may let go of a body inside DestroyBody
};
