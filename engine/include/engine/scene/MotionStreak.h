// A fading ribbon drawn behind a moving node: move the streak with setPosition every frame and
// it leaves a textured trail through the places it passed, in its parent's space.
#pragma once

#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/core/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace engine {

class MotionStreak : public Node {
public:
    /// Points fade out over fadeTime seconds; a point is added once the head moved minSegment
    /// points from the last one. The texture comes from the texture cache; a missing texture
    /// draws the ribbon in plain colour. Null when fadeTime or strokeWidth is not positive.
    static MotionStreak* create(float fadeTime, float minSegment, float strokeWidth, Color3B color,
                                const std::string& textureFile);
    bool init(float fadeTime, float minSegment, float strokeWidth, Color3B color, Texture2D* texture);

    /// Moves the head of the streak; the trail starts at the first call.
    void setPosition(Vec2 position) override;
    using Node::setPosition;

    /// The trail's points live in the parent's space: the streak's position is its head, not an
    /// offset of what it draws.
    AffineTransform nodeToParentTransform() const override;

    Texture2D* texture() const { return texture_; }
    void setTexture(Texture2D* texture);
    float fadeTime() const { return fadeTime_; }
    float minSegment() const { return minSegment_; }
    float strokeWidth() const { return strokeWidth_; }
    /// The points of the trail, oldest first.
    std::size_t pointCount() const { return points_.size(); }
    Vec2 pointAt(std::size_t index) const { return points_[index].position; }

    void onEnter() override;
    void onExit() override;
    /// Ages and drops old points, then adds the head when it moved far enough.
    void update(float dt) override;
    /// A strip of strokeWidth through the points, its colour's alpha fading with each point's age.
    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

    MotionStreak() = default;

private:
    struct Point {
        Vec2 position;
        float age;
    };

    float fadeTime_ = 1;
    float minSegment_ = 0;
    float strokeWidth_ = 1;
    RefPtr<Texture2D> texture_;
    bool started_ = false;
    bool addedAny_ = false;
    Vec2 lastAdded_;
    std::vector<Point> points_;
    std::vector<Vertex> vertices_;
};

}  // namespace engine
