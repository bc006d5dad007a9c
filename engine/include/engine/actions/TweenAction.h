// The one form behind the actions that take a single property of a node from a start value to an
// end value over their duration: moves, scales, turns, fades, tints and progress bars.
#pragma once

#include <cstdint>

#include "engine/actions/Action.h"
#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {

/// The value between `from` and `to` at progress t. Numbers and points land exactly on `to` at
/// t >= 1; bytes (opacity, colour channels) are rounded and kept within a byte, so an ease that
/// overshoots stays in range.
float tweenBlend(float from, float to, float t);
Vec2 tweenBlend(Vec2 from, Vec2 to, float t);
std::uint8_t tweenBlend(std::uint8_t from, std::uint8_t to, float t);
Color3B tweenBlend(Color3B from, Color3B to, float t);

/// A property of nodes of class N, read and written through a getter and a setter: the Property
/// of a TweenAction. On a node of another class it reads as Value() and is left alone.
template <class N, class V, V (N::*Getter)() const, void (N::*Setter)(V)>
struct MemberProperty {
    using Value = V;
    static Value get(const Node* node) {
        auto* owner = dynamic_cast<const N*>(node);
        return owner ? (owner->*Getter)() : Value();
    }
    static void set(Node* node, Value value) {
        if (auto* owner = dynamic_cast<N*>(node)) (owner->*Setter)(value);
    }
};

/// Blends a property of the node from a start value to an end value.
///
/// `Property` names the value (`using Value = ...`) and reads and writes it on a node:
/// `static Value get(const Node*)` and `static void set(Node*, Value)`. `Derived` is the action
/// class itself, so that the factory returns it.
template <class Derived, class Property>
class TweenAction : public ActionInterval {
public:
    using Value = typename Property::Value;

    /// A new autoreleased action to `end`, from the value the node has when the action starts.
    static Derived* create(float duration, Value end) { return createObject<Derived>(duration, end); }
    bool init(float duration, Value end) {
        end_ = end;
        fixedStart_ = false;
        return initWithDuration(duration);
    }

    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        if (!fixedStart_) start_ = Property::get(target);
    }
    void update(float t) override {
        if (target_) Property::set(target_, tweenBlend(start_, end_, t));
    }

protected:
    /// From `start`, whatever the node has when the action starts.
    bool initFromTo(float duration, Value start, Value end) {
        start_ = start;
        end_ = end;
        fixedStart_ = true;
        return initWithDuration(duration);
    }

    Value start_{};
    Value end_{};

private:
    bool fixedStart_ = false;
};

/// A "By" tween built on its "To" tween: it ends at the value the node has when the action starts
/// combined with an amount, `Derived::endFrom(start, amount)`.
template <class Derived, class To, class Amount>
class RelativeTween : public To {
public:
    static Derived* create(float duration, Amount amount) { return createObject<Derived>(duration, amount); }
    bool init(float duration, Amount amount) {
        amount_ = amount;
        return this->initWithDuration(duration);
    }
    void startWithTarget(Node* target) override {
        To::startWithTarget(target);
        this->end_ = Derived::endFrom(this->start_, amount_);
    }

protected:
    Amount amount_{};
};

}  // namespace engine
