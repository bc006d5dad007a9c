// Interval actions that change one property of a node over time, and the composites that
// combine actions: Sequence, Spawn, Repeat and RepeatForever.
//
// Composites drive their members through startWithTarget, update(t) and stop (RepeatForever
// through ActionInterval::step, which calls update), so a game action that overrides those three
// works anywhere an engine action does.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/TweenAction.h"
#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"

namespace engine {

// ---------------------------------------------------------------- what the tweens change

namespace tween {
using Position = MemberProperty<Node, Vec2, &Node::position, &Node::setPosition>;
using Rotation = MemberProperty<Node, float, &Node::rotation, &Node::setRotation>;
using Opacity = MemberProperty<Node, uint8_t, &Node::opacity, &Node::setOpacity>;
using Color = MemberProperty<Node, Color3B, &Node::color, &Node::setColor>;
/// Both axes at once, as (scaleX, scaleY).
struct Scale {
    using Value = Vec2;
    static Value get(const Node* node);
    static void set(Node* node, Value value);
};
}  // namespace tween

// ---------------------------------------------------------------- position

/// Moves the node from where it is when started to an absolute position:
/// create(duration, position).
class MoveTo : public TweenAction<MoveTo, tween::Position> {};

/// Moves the node by an offset. Moves add up: another action or the game moving the node at the
/// same time shifts this one's path instead of being overwritten.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, Vec2 delta);
    bool init(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// MoveBy(-delta).
    MoveBy* reverse() const override;

private:
    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// ---------------------------------------------------------------- scale and rotation

/// Scales the node from its scale when started to an absolute scale.
class ScaleTo : public TweenAction<ScaleTo, tween::Scale> {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    bool init(float duration, float scaleX, float scaleY);
};

/// Multiplies the node's scale when started by a factor: create(duration, factor).
class ScaleBy : public RelativeTween<ScaleBy, ScaleTo, float> {
public:
    static Vec2 endFrom(Vec2 start, float factor) { return start * factor; }
    /// ScaleBy(1 / factor); null for a factor of 0.
    ScaleBy* reverse() const override;
};

/// Turns the node from its rotation when started to an absolute angle in degrees:
/// create(duration, degrees). The plain difference is turned (no wrap to the short way), so
/// rotation() ends at exactly that angle.
class RotateTo : public TweenAction<RotateTo, tween::Rotation> {};

/// Turns the node by an angle in degrees (clockwise positive): create(duration, degrees).
class RotateBy : public RelativeTween<RotateBy, RotateTo, float> {
public:
    static float endFrom(float start, float degrees) { return start + degrees; }
    /// RotateBy(-degrees).
    RotateBy* reverse() const override;
};

// ---------------------------------------------------------------- opacity, colour, visibility

/// Sets the opacity to 255 * t: always from transparent to opaque, whatever the opacity was.
class FadeIn : public TweenAction<FadeIn, tween::Opacity> {
public:
    static FadeIn* create(float duration);
    bool init(float duration) { return initFromTo(duration, 0, 255); }
    /// A FadeOut of the same duration.
    ActionInterval* reverse() const override;
};

/// Sets the opacity to 255 * (1 - t): always from opaque to transparent.
class FadeOut : public TweenAction<FadeOut, tween::Opacity> {
public:
    static FadeOut* create(float duration);
    bool init(float duration) { return initFromTo(duration, 0, 255); }
    /// FadeIn's blend run backwards, so the two show the same bytes at mirrored times.
    void update(float t) override { TweenAction::update(1 - t); }
    /// A FadeIn of the same duration.
    ActionInterval* reverse() const override;
};

/// Fades from the opacity the node has when started to the given one: create(duration, opacity).
class FadeTo : public TweenAction<FadeTo, tween::Opacity> {};

/// Tints from the colour the node has when started to the given one.
class TintTo : public TweenAction<TintTo, tween::Color> {
public:
    static TintTo* create(float duration, uint8_t r, uint8_t g, uint8_t b);
};

/// Toggles visibility `times` times over the duration (hidden in the first half of each slice,
/// shown in the second); the visibility the node had is restored when the action stops.
class Blink : public ActionInterval {
public:
    /// Null when times is 0.
    static Blink* create(float duration, unsigned times);
    bool init(float duration, unsigned times);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;

private:
    unsigned times_ = 1;
    bool wasVisible_ = true;
};

/// Does nothing for a while: the gap in a Sequence. A duration of 0 is allowed.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    bool init(float duration) { return initWithDuration(duration); }
    DelayTime* reverse() const override;
};

// ---------------------------------------------------------------- composites

/// What Sequence and Repeat share: members that run one after the other, each over its own stretch
/// of the duration. A member starts when the one before it ends; within one step, every member
/// whose stretch is over is finished (update(1)) and stopped before the next one starts.
class ActionsInTurn : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// Stops the member that is running.
    void stop() override;

protected:
    virtual std::size_t memberCount() const = 0;
    virtual FiniteTimeAction* member(std::size_t index) const = 0;
    /// Seconds from the start of the whole to the start of the member.
    virtual float memberStart(std::size_t index) const = 0;

private:
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

/// Runs actions one after the other. Each member starts when the one before it ends, so a "To"
/// action takes its start from where the previous member left the node. Instant members between
/// or after interval members fire on the same frame the member before them ends.
class Sequence : public ActionsInTurn {
public:
    /// Two or more actions, none null; null otherwise.
    static Sequence* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    /// The reversed members in reverse order; null when a member does not reverse.
    Sequence* reverse() const override;

protected:
    std::size_t memberCount() const override { return actions_.size(); }
    FiniteTimeAction* member(std::size_t index) const override { return actions_[index]; }
    float memberStart(std::size_t index) const override { return starts_[index]; }

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<float> starts_;
};

/// Runs actions together; it lasts as long as its longest member. A member that ends earlier is
/// stopped then.
class Spawn : public ActionInterval {
public:
    /// One or more actions, none null; null otherwise.
    static Spawn* create(std::initializer_list<FiniteTimeAction*> actions) {
        return create(std::vector<FiniteTimeAction*>(actions));
    }
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    bool init(const std::vector<FiniteTimeAction*>& actions);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    /// Stops the members still running.
    void stop() override;
    /// Each member reversed, shorter ones delayed so they end together; null when one does not reverse.
    Spawn* reverse() const override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> running_;
};

/// Runs an action a number of times in a row, restarting it from the node's state each time.
class Repeat : public ActionsInTurn {
public:
    /// Null when the action is null or times is 0.
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool init(FiniteTimeAction* action, unsigned times);
    Repeat* reverse() const override;

protected:
    std::size_t memberCount() const override { return times_; }
    FiniteTimeAction* member(std::size_t) const override { return inner_; }
    float memberStart(std::size_t index) const override {
        return inner_->duration() * static_cast<float>(index);
    }

private:
    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 1;
};

/// Runs an interval action over and over until stopped. Each cycle restarts the action with
/// startWithTarget, and time left over at the end of a cycle counts towards the next one.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* reverse() const override;
    ActionInterval* innerAction() const { return inner_; }

private:
    RefPtr<ActionInterval> inner_;
};

}  // namespace engine
