// Eases: wrap an interval action and reshape its progress curve (t in, eased t out), keeping
// its duration.
#pragma once

#include "engine/actions/Action.h"
#include "engine/core/RefPtr.h"

namespace engine {

/// The base of the eases: owns the inner action and forwards start, stop and the eased progress.
class ActionEase : public ActionInterval {
public:
    bool init(ActionInterval* action);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    ActionInterval* innerAction() const { return inner_; }
    /// The curve: progress of the inner action at progress t of the ease.
    virtual float ease(float t) const = 0;

protected:
    /// A new ease of kind E, made with `args`, around the reversed inner action; null when the
    /// inner action does not reverse.
    template <class E, class... Args>
    ActionEase* aroundReversed(Args... args) const {
        auto* reversed = dynamic_cast<ActionInterval*>(inner_->reverse());
        return reversed ? E::create(reversed, args...) : nullptr;
    }

    RefPtr<ActionInterval> inner_;
};

/// The base of the eases whose curve has a rate.
class EaseRateAction : public ActionEase {
public:
    bool init(ActionInterval* action, float rate);

protected:
    float rate_ = 1;
};

/// t^rate: starts slowly.
class EaseIn : public EaseRateAction {
public:
    static EaseIn* create(ActionInterval* action, float rate);
    float ease(float t) const override;
    /// An EaseOut of the same rate around the reversed action; null when it does not reverse.
    ActionEase* reverse() const override;
};

/// t^(1/rate): ends slowly.
class EaseOut : public EaseRateAction {
public:
    /// Null for a rate of 0.
    static EaseOut* create(ActionInterval* action, float rate);
    bool init(ActionInterval* action, float rate);
    float ease(float t) const override;
    /// An EaseIn of the same rate around the reversed action; null when it does not reverse.
    ActionEase* reverse() const override;
};

/// 2^(10(t-1)), exactly 0 at t = 0.
class EaseExponentialIn : public ActionEase {
public:
    static EaseExponentialIn* create(ActionInterval* action);
    using ActionEase::init;
    float ease(float t) const override;
    /// An EaseExponentialOut around the reversed action (the same curve run backwards).
    ActionEase* reverse() const override;
};

/// 1 - 2^(-10t), exactly 1 at t = 1.
class EaseExponentialOut : public ActionEase {
public:
    static EaseExponentialOut* create(ActionInterval* action);
    using ActionEase::init;
    float ease(float t) const override;
    /// An EaseExponentialIn around the reversed action (the same curve run backwards).
    ActionEase* reverse() const override;
};

}  // namespace engine
