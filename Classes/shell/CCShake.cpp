/*
 * Shakes a node by setting it to its remembered start plus a random offset on each step. Because
 * offsets are never added to the current position, the jitter cannot drift, but any other movement
 * of the node during the shake is overwritten.
 */
#include "shell/CCShake.h"

#include <cstdlib>

#include "engine/scene/Node.h"

namespace {
// From min towards max with one draw of the shared generator; never reseeds.
float randomInRange(float min, float max) {
    // The draw lies between 0 and 2^31 - 1, so dividing by 2^31 scales it to 0 to 1; a draw of
    // 2^30 gives the midpoint.
    float r = static_cast<float>(lrand48());
    return (max - min) * (r / 2147483648.0f) + min;
}
}  // namespace

CCShake* CCShake::createWithStrength(float duration, float strengthX, float strengthY) {
    CCShake* shake = new CCShake();
    if (!shake->initWithDuration(duration, strengthX, strengthY)) {
        delete shake;
        return nullptr;
    }
    shake->autorelease();
    return shake;
}

bool CCShake::initWithDuration(float duration, float strengthX, float strengthY) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    strengthX_ = strengthX;
    strengthY_ = strengthY;
    return true;
}

void CCShake::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    startX_ = target->position().x;
    startY_ = target->position().y;
}

void CCShake::update(float t) {
    // With strength 10 and t at 0.5, the offset stays within 5 either way.
    float dx = randomInRange(-strengthX_, strengthX_) * t;
    float dy = randomInRange(-strengthY_, strengthY_) * t;
    if (target_) target_->setPosition(startX_ + dx, startY_ + dy);
}

void CCShake::stop() {
    // The reset comes before the base class's stop, while target_ is still set.
    if (target_) target_->setPosition(startX_, startY_);
    ActionInterval::stop();
}
