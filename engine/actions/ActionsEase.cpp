#include "engine/actions/ActionsEase.h"

#include <cmath>

namespace engine {

namespace {
ActionInterval* reversedInner(const ActionInterval* inner) {
    return dynamic_cast<ActionInterval*>(inner->reverse());
}
}  // namespace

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
    if (target_) inner_->stop();
    ActionInterval::stop();
}

EaseIn* EaseIn::create(ActionInterval* action, float rate) {
    return createObject<EaseIn>(action, rate);
}

bool EaseIn::init(ActionInterval* action, float rate) {
    rate_ = rate;
    return ActionEase::init(action);
}

float EaseIn::ease(float t) const {
    return std::pow(t, rate_);
}

ActionEase* EaseIn::reverse() const {
    ActionInterval* r = reversedInner(inner_);
    return r ? EaseOut::create(r, rate_) : nullptr;
}

EaseOut* EaseOut::create(ActionInterval* action, float rate) {
    return createObject<EaseOut>(action, rate);
}

bool EaseOut::init(ActionInterval* action, float rate) {
    if (rate == 0) return false;
    rate_ = rate;
    return ActionEase::init(action);
}

float EaseOut::ease(float t) const {
    return std::pow(t, 1 / rate_);
}

ActionEase* EaseOut::reverse() const {
    ActionInterval* r = reversedInner(inner_);
    return r ? EaseIn::create(r, rate_) : nullptr;
}

EaseExponentialIn* EaseExponentialIn::create(ActionInterval* action) {
    return createObject<EaseExponentialIn>(action);
}

float EaseExponentialIn::ease(float t) const {
    return t == 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
}

ActionEase* EaseExponentialIn::reverse() const {
    ActionInterval* r = reversedInner(inner_);
    return r ? EaseExponentialOut::create(r) : nullptr;
}

EaseExponentialOut* EaseExponentialOut::create(ActionInterval* action) {
    return createObject<EaseExponentialOut>(action);
}

float EaseExponentialOut::ease(float t) const {
    return t == 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
}

ActionEase* EaseExponentialOut::reverse() const {
    ActionInterval* r = reversedInner(inner_);
    return r ? EaseExponentialIn::create(r) : nullptr;
}

}  // namespace engine
