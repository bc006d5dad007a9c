// Sequence, Spawn, Repeat and RepeatForever.
//
// A member's callback may stop the composite (for example a CallFuncN that removes its node with
// cleanup): stop() clears target_, so after every call into a member the composite checks target_
// and returns at once when it is gone, touching neither the node nor the remaining members. The
// composite itself stays alive meanwhile: the node retains its running actions while stepping them.
#include <algorithm>

#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

// Holds the actions as members; false (holding nothing) when fewer than `minimum` or one is null.
bool takeMembers(std::vector<RefPtr<FiniteTimeAction>>& members,
                 const std::vector<FiniteTimeAction*>& actions, std::size_t minimum) {
    if (actions.size() < minimum || std::any_of(actions.begin(), actions.end(), [](auto* a) { return !a; }))
        return false;
    members.assign(actions.begin(), actions.end());
    return true;
}

FiniteTimeAction* reversedMember(const FiniteTimeAction* action) {
    return dynamic_cast<FiniteTimeAction*>(action->reverse());
}
}  // namespace

// ---------------------------------------------------------------- ActionsInTurn

void ActionsInTurn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = 0;
    currentStarted_ = true;
    member(0)->startWithTarget(target);
}

void ActionsInTurn::update(float t) {
    const float now = t * duration_;
    while (target_ && current_ < memberCount()) {
        FiniteTimeAction* action = member(current_);
        if (!currentStarted_) {
            currentStarted_ = true;
            action->startWithTarget(target_);
            if (!target_) return;
        }
        const float start = memberStart(current_);
        const float length = action->duration();
        if (t < 1 && length > 0 && now < start + length - kActionEndTolerance) {
            action->update(std::max(0.0f, (now - start) / length));
            return;
        }
        // This member ends within this step: finish it and go on to the next one.
        action->update(1);
        if (!target_) return;
        currentStarted_ = false;
        action->stop();
        if (!target_) return;
        ++current_;
    }
}

void ActionsInTurn::stop() {
    if (target_ && currentStarted_ && current_ < memberCount()) {
        currentStarted_ = false;
        member(current_)->stop();
    }
    ActionInterval::stop();
}

// ---------------------------------------------------------------- Sequence

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Sequence>(actions);
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!takeMembers(actions_, actions, 2)) return false;
    float total = 0;
    for (FiniteTimeAction* a : actions_) {
        starts_.push_back(total);
        total += a->duration();
    }
    return initWithDuration(total);
}

Sequence* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (auto it = actions_.rbegin(); it != actions_.rend(); ++it) {
        FiniteTimeAction* r = reversedMember(*it);
        if (!r) return nullptr;
        reversed.push_back(r);
    }
    return Sequence::create(reversed);
}

// ---------------------------------------------------------------- Spawn

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return createObject<Spawn>(actions);
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
    if (!takeMembers(actions_, actions, 1)) return false;
    running_.assign(actions_.size(), false);
    float longest = 0;
    for (FiniteTimeAction* a : actions_) longest = std::max(longest, a->duration());
    return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        running_[i] = true;
        actions_[i]->startWithTarget(target_);
    }
}

void Spawn::update(float t) {
    const float now = t * duration_;
    for (std::size_t i = 0; i < actions_.size() && target_; ++i) {
        if (!running_[i]) continue;
        FiniteTimeAction* action = actions_[i];
        const float length = action->duration();
        const bool ends = t >= 1 || length <= 0 || now >= length - kActionEndTolerance;
        action->update(ends ? 1.0f : now / length);
        if (!target_ || !ends) continue;
        running_[i] = false;
        action->stop();
    }
}

void Spawn::stop() {
    if (target_) {
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            if (!running_[i]) continue;
            running_[i] = false;
            actions_[i]->stop();
        }
    }
    ActionInterval::stop();
}

Spawn* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> reversed;
    for (const FiniteTimeAction* a : actions_) {
        FiniteTimeAction* r = reversedMember(a);
        if (!r) return nullptr;
        // Backwards, a member that ended early must start late.
        float gap = duration_ - a->duration();
        if (gap > kActionEndTolerance) r = Sequence::create({DelayTime::create(gap), r});
        reversed.push_back(r);
    }
    return Spawn::create(reversed);
}

// ---------------------------------------------------------------- Repeat

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    return createObject<Repeat>(action, times);
}

bool Repeat::init(FiniteTimeAction* action, unsigned times) {
    if (!action || times == 0) return false;
    inner_ = action;
    times_ = times;
    return initWithDuration(action->duration() * static_cast<float>(times));
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = reversedMember(inner_);
    return r ? Repeat::create(r, times_) : nullptr;
}

// ---------------------------------------------------------------- RepeatForever

namespace {
// A frame longer than many cycles of a very short action would otherwise spin here.
constexpr int kMaxCyclesPerStep = 100;
}  // namespace

RepeatForever* RepeatForever::create(ActionInterval* action) {
    return createObject<RepeatForever>(action);
}

bool RepeatForever::init(ActionInterval* action) {
    if (!action) return false;
    inner_ = action;
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    inner_->step(dt);
    for (int cycles = 0; target_ && inner_->isDone() && cycles < kMaxCyclesPerStep; ++cycles) {
        const float leftover = inner_->elapsed() - inner_->duration();
        inner_->stop();
        if (!target_) return;
        inner_->startWithTarget(target_);
        if (!target_) return;
        // A zero-length action runs one cycle per frame; otherwise the overshoot starts the next.
        if (leftover <= 0 || inner_->duration() <= 0) return;
        inner_->step(leftover);
    }
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

RepeatForever* RepeatForever::reverse() const {
    auto* r = dynamic_cast<ActionInterval*>(inner_->reverse());
    return r ? RepeatForever::create(r) : nullptr;
}

}  // namespace engine
