// The player's submarine: the picture of the selected hull and its body in the run's world. The
// run scene moves it through the body, tilts the picture and switches its whole and damaged looks.
#pragma once

#include <box2d/box2d.h>

#include <utility>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "shell/RunTags.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

class Hero : public BodyFollower<engine::Node> {
public:
    /// Builds nothing yet: the picture and the body (made by `bodies`, the run's) come when the
    /// node first enters the scene. `shipKind` is 0 to 5, in the save store's order of submarines.
    Hero(BodyRegistry* bodies, int shipKind);
    ~Hero() override;

    /// Builds the picture and the body the first time only; entering again keeps both. Once the
    /// world has ended the picture comes without a body.
    void onEnter() override;

    /// Null before the node has entered the scene, after its cleanup and once the world has ended.
    b2Body* getPhysicsBody() const { return followedBody(); }
    /// The fixtures of the hull: one, or two for the hulls with more vertices than a Box2D polygon
    /// takes; none without a body. A crash turns every one into a sensor; a revive makes them
    /// solid again.
    const std::vector<b2Fixture*>& getHullFixtures() const;
    /// The magnet reach in metres.
    float getxiFdiance() const { return magnetReach; }
    /// Shows the damaged picture; the sprite keeps its size, rectangle, rotation and position.
    void setPSship();
    /// Shows the whole picture again.
    void setWPSship();

    // The steps of entering the scene.
    void setState();
    void setPolygonShape();
    void setPhysicsBody(OwnedBody body) { setFollowedBody(std::move(body)); }

    /// The picture, centred on the node; the run scene tilts it by its rotation.
    engine::Sprite* shipSprite = nullptr;
    /// Size of the whole picture in points, taken when the node enters the scene.
    float shipWidth = 0;
    float shipHeight = 0;

private:
    /// Replaces `slot` with the cache's texture of `file` and shows it (the damaged and whole looks).
    void showPicture(engine::RefPtr<engine::Texture2D>& slot, const char* file);

    engine::RefPtr<BodyRegistry> bodies;  // held, not its world: that may end before the first entry
    /// The hull as convex pieces Box2D accepts, together exactly the submarine's hull polygon.
    std::vector<b2PolygonShape> hullShape;
    int shipKind;
    float magnetReach;
    engine::RefPtr<engine::Texture2D> damagedTexture;
    engine::RefPtr<engine::Texture2D> wholeTexture;
    std::vector<b2Fixture*> hullFixtures;  // of the body; meaningless once it is gone
};
