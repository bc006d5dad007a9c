// The player's submarine: the picture of the selected hull and its body in the run's world. The
// run scene moves it through the body, tilts the picture and switches its whole and damaged looks.
#pragma once

#include <box2d/box2d.h>

#include <vector>

#include "engine/scene/Node.h"
#include "submarine/BodyFollower.h"

namespace engine {
class Sprite;
class Texture2D;
}  // namespace engine

/// The submarine's tag among the run scene's children.
inline constexpr int kTagHero = 4;

class Hero : public BodyFollower<engine::Node> {
public:
    /// Builds nothing yet: the picture and the body come when the node first enters the scene.
    /// `shipKind` is 0 to 5, in the save store's order of submarines.
    Hero(b2World* world, int shipKind);
    ~Hero() override;

    /// Builds the picture and the body the first time only; entering again keeps both.
    void onEnter() override;

    /// Null before the node has entered the scene.
    b2Body* getPhysicsBody() const { return followedBody(); }
    /// The fixtures of the hull: one, or two for the hulls with more vertices than a Box2D polygon
    /// takes. A crash turns every one into a sensor; a revive makes them solid again.
    const std::vector<b2Fixture*>& getHullFixtures() const { return hullFixtures; }
    /// The magnet reach in metres.
    float getxiFdiance() const { return magnetReach; }
    /// Shows the damaged picture; the sprite keeps its size, rectangle, rotation and position.
    void setPSship();
    /// Shows the whole picture again.
    void setWPSship();

    // The steps of entering the scene.
    void setState();
    void setPolygonShape();
    void setPhysicsBody(b2Body* body) { setFollowedBody(body); }

    /// The picture, centred on the node; the run scene tilts it by its rotation.
    engine::Sprite* shipSprite = nullptr;
    /// Size of the whole picture in points, taken when the node enters the scene.
    float shipWidth = 0;
    float shipHeight = 0;

private:
    /// Replaces `slot` with the cache's texture of `file` and shows it (the damaged and whole looks).
    void showPicture(engine::Texture2D*& slot, const char* file);

    b2World* world;  // the run's, not owned
    /// The hull as convex pieces Box2D accepts, together exactly the submarine's hull polygon.
    std::vector<b2PolygonShape> hullShape;
    int shipKind;
    float magnetReach;
    engine::Texture2D* damagedTexture = nullptr;
    engine::Texture2D* wholeTexture = nullptr;
    std::vector<b2Fixture*> hullFixtures;
};
