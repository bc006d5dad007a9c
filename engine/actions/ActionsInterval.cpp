/*
 * Timed actions that change a node's position, scale, rotation, colour or visibility, or just
 * wait. MoveBy and Blink do their own work here: startWithTarget() records the node's state,
 * update() sets the state for progress t, and Blink's stop() puts visibility back. The others take
 * their stepping from base classes and mainly add creation and reversal.
 */
#include "engine/actions/ActionsInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {

// ---------------------------------------------------------------- what the tweens change

namespace tween {
Vec2 Scale::get(const Node* node) {
    return {node->scaleX(), node->scaleY()};
}

void Scale::set(Node* node, Vec2 value) {
    node->setScaleX(value.x);
    node->setScaleY(value.y);
}
}  // namespace tween

// ---------------------------------------------------------------- MoveBy

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return createObject<MoveBy>(duration, delta);
}

bool MoveBy::init(float duration, Vec2 delta) {
    delta_ = delta;
    return initWithDuration(duration);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update() sees no outside movement.
    start_ = previous_ = target->position();
}

void MoveBy::update(float t) {
    if (!target_) return;
    // Whatever moved the node since our last step shifts our path, so moves add up.
    Vec2 current = target_->position();
    // With a start of 0 and a delta of 100, the node is at 50 when t = 0.5. If something else
    // pushes it to 60, start_ becomes 10 and the move ends at 110.
    start_ = start_ + (current - previous_);
    Vec2 next = start_ + delta_ * t;
    target_->setPosition(next);
    // Remembers our own write, so the next step doesn't count it as outside movement.
    previous_ = next;
}

MoveBy* MoveBy::reverse() const {
    return MoveBy::create(duration_, delta_ * -1.0f);
}

// ---------------------------------------------------------------- ScaleTo / ScaleBy

ScaleTo* ScaleTo::create(float duration, float scale) {
    return createObject<ScaleTo>(duration, scale, scale);
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return createObject<ScaleTo>(duration, scaleX, scaleY);
}

bool ScaleTo::init(float duration, float scaleX, float scaleY) {
    return TweenAction::init(duration, {scaleX, scaleY});
}

ScaleBy* ScaleBy::reverse() const {
    // A zero factor has no inverse, so there is no reverse; a factor of 4 reverses with 0.25.
    // Sequence and Spawn return null in turn when a member can't be reversed.
    return amount_ == 0 ? nullptr : ScaleBy::create(duration_, 1 / amount_);
}

// ---------------------------------------------------------------- RotateBy

RotateBy* RotateBy::reverse() const {
    return RotateBy::create(duration_, -amount_);
}

// ---------------------------------------------------------------- fades, tint, blink

FadeIn* FadeIn::create(float duration) {
    return createObject<FadeIn>(duration);
}

ActionInterval* FadeIn::reverse() const {
    return FadeOut::create(duration_);
}

FadeOut* FadeOut::create(float duration) {
    return createObject<FadeOut>(duration);
}

ActionInterval* FadeOut::reverse() const {
    return FadeIn::create(duration_);
}

TintTo* TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return createObject<TintTo>(duration, Color3B{r, g, b});
}

Blink* Blink::create(float duration, unsigned times) {
    return createObject<Blink>(duration, times);
}

bool Blink::init(float duration, unsigned times) {
    // Zero would make the slice in update() infinite and keep the node hidden throughout.
    if (times == 0) return false;
    times_ = times;
    return initWithDuration(duration);
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    wasVisible_ = target->isVisible();
}

void Blink::update(float t) {
    if (!target_) return;
    float slice = 1.0f / static_cast<float>(times_);
    // Each slice is hidden in its first half and shown in its second. With 2 blinks a slice is
    // 0.5: t = 0.1 hides the node and t = 0.3 shows it. At t = 1 the remainder is 0, so the node
    // stays hidden until stop().
    target_->setVisible(std::fmod(t, slice) > slice / 2);
}

void Blink::stop() {
    // Restores the visibility found at the start, while target_ is still set.
    if (target_) target_->setVisible(wasVisible_);
    ActionInterval::stop();
}

DelayTime* DelayTime::create(float duration) {
    return createObject<DelayTime>(duration);
}

DelayTime* DelayTime::reverse() const {
    return DelayTime::create(duration_);
}

}  // namespace engine
