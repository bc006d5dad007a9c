// A node that shows part of a sprite by a percentage: a bar growing from a midpoint, or a pie
// sweeping clockwise from 12 o'clock. Loading bars and charge meters are made of it.
#pragma once

#include <vector>

#include "engine/actions/TweenAction.h"
#include "engine/core/RefPtr.h"
#include "engine/core/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    /// Radial, 0 %, midpoint at the centre, bar change rate (1, 1); null when the sprite is null.
    static ProgressTimer* create(Sprite* sprite);
    bool init(Sprite* sprite);
    ProgressTimer();

    /// The sprite whose picture is shown; it is held, not added as a child. The content size
    /// becomes the sprite's.
    void setSprite(Sprite* sprite);
    Sprite* sprite() const { return sprite_; }

    void setType(Type type) { type_ = type; }
    Type type() const { return type_; }

    /// 0 to 100, clamped.
    void setPercentage(float percentage);
    float percentage() const { return percentage_; }

    /// In [0, 1] of the picture (clamped). Bar: where the bar grows from; (0, y) with a change
    /// rate of (1, 0) grows from the left edge. Radial: the centre of the sweep.
    void setMidpoint(Vec2 midpoint);
    Vec2 midpoint() const { return midpoint_; }

    /// Bar only: how much each axis follows the percentage, each in [0, 1] (clamped). (1, 0)
    /// grows horizontally and shows the full height, (0, 1) grows vertically.
    void setBarChangeRate(Vec2 rate);
    Vec2 barChangeRate() const { return barChangeRate_; }

    /// Draws with the sprite's texture and colour; alpha is the sprite's opacity times this node's.
    void draw(Renderer& renderer, const AffineTransform& world, float opacity) override;

private:
    // Fill shape_ with the uncovered part as triangles of (s, t) points in [0, 1] of the picture,
    // s rightwards and t upwards; draw maps them onto the sprite.
    void buildBar();
    void buildRadial();

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    std::vector<Vec2> shape_;
    std::vector<Vertex> vertices_;
};

namespace tween {
using Percentage =
    MemberProperty<ProgressTimer, float, &ProgressTimer::percentage, &ProgressTimer::setPercentage>;
}  // namespace tween

/// Moves a progress timer's percentage from where it is when started to a value:
/// create(duration, percentage). Does nothing on a node that is not a progress timer.
class ProgressTo : public TweenAction<ProgressTo, tween::Percentage> {};

/// Moves a progress timer's percentage from one value to another. Does nothing on a node that is
/// not a progress timer.
class ProgressFromTo : public TweenAction<ProgressFromTo, tween::Percentage> {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage) {
        return initFromTo(duration, fromPercentage, toPercentage);
    }
    /// The same move backwards.
    ProgressFromTo* reverse() const override;
};

}  // namespace engine
