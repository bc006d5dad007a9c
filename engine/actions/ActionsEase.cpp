/*
 * Bends the time of a wrapped ActionInterval: the wrapper runs for the same duration, passes its
 * own progress through ease() and hands the result to the inner action's update(). Start and stop
 * are forwarded, so the inner action holds the same target. Each In curve reverses into the
 * matching Out curve, and the reverse.
 */
#include "engine/actions/ActionsEase.h"

#include <cmath>

namespace engine {

bool ActionEase::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return initWithDuration(action->duration());
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::update(float t) {
    if (target_) inner_->update(ease(t));
}

void ActionEase::stop() {
    // Must come before the base stop(), which clears target_; a second stop() then leaves the
    // inner action alone.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

bool EaseRateAction::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createObject<EaseIn>(action, rate);
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

ActionEase* EaseIn::reverse() const {
    return aroundReversed<EaseOut>(rate_);
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createObject<EaseOut>(action, rate);
}

bool EaseOut::init(ActionInterval* action, float rate) {
    // ease() divides by the rate, so zero is refused.
    return rate != 0 && EaseRateAction::init(action, rate);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1 / rate_);
}

ActionEase* EaseOut::reverse() const {
    return aroundReversed<EaseIn>(rate_);
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return createObject<EaseExponentialIn>(action);
}

float EaseExponentialIn::ease(float t) const {
    // The power alone gives about 0.001 at t = 0, which would start the inner action slightly
    // ahead.
    return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}

ActionEase* EaseExponentialIn::reverse() const {
    return aroundReversed<EaseExponentialOut>();
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createObject<EaseExponentialOut>(action);
}

float EaseExponentialOut::ease(float t) const {
    // Without the exact 1, the inner action would finish at about 0.999 and miss its end state.
    return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

ActionEase* EaseExponentialOut::reverse() const {
    return aroundReversed<EaseExponentialIn>();
}

}  // namespace engine
