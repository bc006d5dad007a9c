// A power-up pickup of the run: a picture of its kind and a sensor body that flies left at a speed
// of its own, weaving up and down. The pickup spawner makes it; the node owns its body, so
// removing the pickup with cleanup takes the body with it.
#pragma once

#include <utility>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"

class b2Body;
namespace engine {
class Sprite;
}

/// The five pickup kinds.
inline constexpr int kPropShield = 0;
inline constexpr int kPropBoost = 1;
inline constexpr int kPropMagnet = 2;
inline constexpr int kPropChest = 3;
inline constexpr int kPropSmks = 4;
inline constexpr int kPropKinds = 5;

/// The tag of a pickup of that kind (200 to 204), by which the contact dispatch tells what was taken.
int propTag(int kind);

class Props : public BodyFollower<engine::Node> {
public:
    /// Stores `bodies` (the run's) and the kind (0 to 4); builds nothing. The position must be set
    /// before the pickup is added: its body is made there.
    Props(BodyRegistry* bodies, int kind);
    /// Stops the route and removes the picture; the body goes with the node.
    ~Props() override;

    /// The first time only: the picture, the body and the route.
    void onEnter() override;

    /// Null before the pickup has entered the scene, after its cleanup and once the world has ended.
    b2Body* getPhysicsBody() const { return followedBody(); }
    void setPhysicsBody(OwnedBody body) { setFollowedBody(std::move(body)); }

    /// The picture of the kind, at z 1 on the node's origin.
    void setWhichPros();
    /// Reseeds with the current second and draws the route; the body starts at (routeVx, routeLimit).
    void setWhatDoing();
    /// Every frame: the vertical speed goes one m/s a frame towards the next turning point, so the
    /// pickup weaves between -(routeLimit + 1) and routeLimit + 1 m/s.
    void update_route1(float dt);

    /// Set by the run scene on the submarine's first touch; later touches are ignored.
    bool isTaken = false;
    int kind;
    engine::Sprite* sprite = nullptr;  ///< the picture, a child
    /// Where the vertical speed is heading: 0 down to 0, 1 down to -(limit + 1), 2 up to 0, 3 up to
    /// limit + 1.
    int routePhase = 0;
    int routeLimit = 0;  ///< m/s: the vertical speed turns once past it
    int routeVx = 0;     ///< m/s, negative: to the left

private:
    engine::RefPtr<BodyRegistry> bodies;
};
