// One fish of the run: an animated picture and a sensor body in the run's world, drawn wherever
// its body is. Harmless: the run scene only counts the submarine's touch on it (isHit).
#pragma once

#include <utility>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "hazards/FishKinds.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"

class b2Body;
namespace engine {
class Sprite;
}

class SpriteFish : public BodyFollower<engine::Node> {
public:
    /// Builds nothing yet: the picture, the body (made by `bodies`, the run's) and the motion come
    /// when the fish enters the scene. `speed` is the scroll speed in m/s, negative leftward;
    /// `kind` is a FishKind, 0 to 2.
    SpriteFish(BodyRegistry* bodies, float speed, int kind);
    /// Stops its actions and timers and removes its children; the body goes with the node.
    ~SpriteFish() override;

    /// Builds the picture, then the body at the fish's position, then starts the kind's route.
    void onEnter() override;

    /// Makes `picture` for the kind: its first frame, animated for ever, smooth filtering. The
    /// argument is not used.
    void setwhich(int unused);
    /// The straight route of the swordfish and the shark: (fishSpeed / 2, 0).
    void setRoute1();
    /// The jellyfish route: (fishSpeed / 3, 5) and the bob every frame; bobState is kept.
    void setRoute();
    /// One step of the jellyfish's bob, and its tilt along the velocity.
    void update_new_rotate(float elapsed);
    /// Takes a new scroll speed and starts the kind's route again with it.
    void setsudu(float v);
    /// Turns the fish round: fishSpeed and the horizontal velocity change sign.
    void ChangeRoute();

    /// Null before the fish has entered the scene, after its cleanup and once the world has ended.
    b2Body* getPhysicsBody() const { return followedBody(); }
    void setPhysicsBody(OwnedBody body) { setFollowedBody(std::move(body)); }

    bool isHit = false;                 ///< set by the run scene once it has counted a touch
    engine::Sprite* picture = nullptr;  ///< the animated picture, a child of the fish
    int bobState = 0;                   ///< phase of the jellyfish's bob, 0 to 3; never reset
    float fishSpeed;                    ///< m/s, negative leftward
    float bobStep = 0;                  ///< change of the bob's vertical speed per frame, m/s
    int kind;                           ///< a FishKind

private:
    /// The route of the kind: setRoute1 or setRoute.
    void startRoute();

    engine::RefPtr<BodyRegistry> bodies;  // held, not its world: that may end before the fish enters
};
