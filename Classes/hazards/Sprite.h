// A deadly object of the obstacle field: a pole (single or of a formation), a warning sign or a
// torpedo. A plain node that owns its animated picture and its sensor body, drawn wherever the
// body is. Everything but the arguments is built when it enters the scene.
#pragma once

#include <box2d/box2d.h>

#include <utility>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"

namespace engine {
class Sprite;
}

/// The three kinds of obstacle object.
inline constexpr int kKindPole = 1;
inline constexpr int kKindWarning = 2;
inline constexpr int kKindTorpedo = 3;

/// Seconds from a warning sign's placing to the end of its fuse, when its torpedo starts.
inline constexpr float kFuseSeconds = 1.5f;
/// A torpedo's own horizontal speed, metres per second; no speed change of the run touches it.
inline constexpr float kTorpedoSpeed = -55.0f;

/// What an obstacle object is made of, by name: `Sprite(bodies, {.kind = kKindWarning, .fuseMode = 0})`.
struct SpriteOptions {
    int kind = kKindPole;
    float speed = 0;    ///< metres per second, truncated toward zero
    int fuseMode = -1;  ///< 0: a warning sign starts its fuse on entering
    int orient = -1;    ///< single poles: 0 upright, 1 lying, -1 random
    bool isFormationPole = false;
    float startAngle = 0;  ///< formation poles: degrees
    int barrierType = 0;   ///< formation poles: 0 short, 1 middle, 2 long
    bool isFixed = true;   ///< formation poles: does not spin
};

class Sprite : public BodyFollower<engine::Node> {
public:
    /// Stores the options and builds nothing: `bodies` is the run's. The position must be set
    /// before the object is added: the body is made from it.
    Sprite(BodyRegistry* bodies, const SpriteOptions& options);
    /// Stops the actions and removes the picture; the body goes with the node.
    ~Sprite() override;

    /// Reseeds the generator, then builds the picture, the body and its motion (the first time
    /// only: entering again keeps them).
    void onEnter() override;

    /// Null before the object has entered the scene and after its cleanup.
    b2Body* getPhysicsBody() const { return followedBody(); }
    void setPhysicsBody(OwnedBody body) { setFollowedBody(std::move(body)); }

    float getsudu() const { return static_cast<float>(objectSpeed); }
    /// Horizontal velocity (v, 0), the spin untouched; keeps v truncated toward zero.
    void setsudu(float v);

    /// A warning sign's fuse: it stands still and blinks five times in its first second; the fuse
    /// ends kFuseSeconds later.
    void setRoute(float ignored);
    /// The fuse's end: hands the torpedo start to the field and removes the sign with its body.
    void shot(float elapsed);
    /// Asks the field for a torpedo two torpedo widths beyond the right edge, at the sign's height.
    void addjiguang();

    // The steps of entering the scene.
    void setSwitchSprite();    ///< picture by kind
    void setSpriteShape();     ///< picture of a formation pole by barrierType
    void setPolygonShape();    ///< polygon by kind
    void setPolygonShape2();   ///< polygon of a formation pole by barrierType
    void setWhatDoing();       ///< motion by kind
    void setWhatDointShape();  ///< motion of a formation pole

    bool isHit = false;  ///< the run scene has counted the submarine's contact with this object
    int kind;
    engine::Sprite* picture = nullptr;  ///< the animated picture, a child
    int objectSpeed;                    ///< metres per second, truncated toward zero
    int fuseMode;                       ///< 0: a warning sign starts its fuse on entering
    b2PolygonShape shape;               ///< the polygon of the body's only fixture
    int orient;
    bool isFormationPole;
    float startAngle;
    int barrierType;
    bool isFixed;

private:
    void showLook(int look);
    void setShapeOf(int look);

    engine::RefPtr<BodyRegistry> bodies;
};
