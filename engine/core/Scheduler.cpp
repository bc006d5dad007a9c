/*
 * Runs per-frame updates, timers and node actions. While an update or timer pass is running,
 * dispatching_ is above zero: new entries wait in the pending lists and removed ones are only
 * marked dead, so the indexes and references held by the loops stay valid. compact() settles both
 * once the outermost pass ends. Targets are kept as raw pointers without a reference, so a node
 * must be taken out with forget() before it dies.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace engine {

namespace {
// Absorbs the rounding of summed frame steps (a 4 s timer at 60 Hz fires on frame 240).
constexpr double kTimerTolerance = 1e-6;
}  // namespace

// ---------------------------------------------------------------- updates

bool Scheduler::isUpdateScheduled(const Node* target) const {
    auto live = [target](const UpdateEntry& e) { return e.target == target && !e.dead; };
    return std::any_of(updates_.begin(), updates_.end(), live) ||
           std::any_of(pendingUpdates_.begin(), pendingUpdates_.end(), live);
}

void Scheduler::scheduleUpdate(Node* target) {
    // Entries marked dead do not count as scheduled, so a node can unschedule and schedule its
    // update again within one pass; the new entry then goes to the end of the order.
    if (!target || isUpdateScheduled(target)) return;
    (dispatching_ ? pendingUpdates_ : updates_).push_back({target, false});
}

void Scheduler::unscheduleUpdate(Node* target) {
    for (UpdateEntry& e : updates_)
        if (e.target == target) e.dead = true;
    std::erase_if(pendingUpdates_, [target](const UpdateEntry& e) { return e.target == target; });
    if (!dispatching_) compact();
}

void Scheduler::runUpdates(float dt) {
    ++dispatching_;
    for (std::size_t i = 0; i < updates_.size(); ++i) {
        if (updates_[i].dead) continue;
        Node* target = updates_[i].target;
        if (!target->isSchedulerActive()) continue;
        // The list holds no reference, so the guard keeps a node alive that loses its last owner
        // inside update().
        RefGuard guard(target);
        target->update(dt);
    }
    --dispatching_;
    if (!dispatching_) compact();
}

// ---------------------------------------------------------------- timers

Scheduler::Timer* Scheduler::findTimer(const Node* target, TimerSelector selector) {
    for (Timer& t : timers_)
        if (t.target == target && t.selector == selector) return &t;
    for (Timer& t : pendingTimers_)
        if (t.target == target && t.selector == selector) return &t;
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const Node* target, TimerSelector selector) const {
    return const_cast<Scheduler*>(this)->findTimer(target, selector);
}

void Scheduler::schedule(Node* target, TimerSelector selector, float interval, unsigned repeat, float delay) {
    if (!target || !selector) return;
    if (interval < 0) interval = 0;
    if (Timer* t = findTimer(target, selector)) {
        if (!t->dead) {
            t->interval = interval;  // already scheduled: only the interval changes
            return;
        }
        // Unscheduled earlier in this dispatch: start it afresh in its old place.
        *t = {target, selector, interval, delay, repeat, 0, 0.0, false};
        return;
    }
    (dispatching_ ? pendingTimers_ : timers_).push_back({target, selector, interval, delay, repeat, 0, 0.0, false});
}

void Scheduler::unschedule(Node* target, TimerSelector selector) {
    for (Timer& t : timers_)
        if (t.target == target && t.selector == selector) t.dead = true;
    std::erase_if(pendingTimers_,
                  [&](const Timer& t) { return t.target == target && t.selector == selector; });
    if (!dispatching_) compact();
}

bool Scheduler::isScheduled(const Node* target, TimerSelector selector) const {
    const Timer* t = findTimer(target, selector);
    return t && !t->dead;
}

void Scheduler::unscheduleTimers(Node* target) {
    for (Timer& t : timers_)
        if (t.target == target) t.dead = true;
    std::erase_if(pendingTimers_, [target](const Timer& t) { return t.target == target; });
    if (!dispatching_) compact();
}

void Scheduler::unscheduleAll(Node* target) {
    unscheduleTimers(target);
    unscheduleUpdate(target);
}

void Scheduler::forget(Node* target) {
    if (!target) return;
    unscheduleAll(target);
    // Marked entries stay until the dispatch ends; with no target they match no later node.
    for (Timer& t : timers_)
        if (t.target == target) t.target = nullptr;
    for (UpdateEntry& e : updates_)
        if (e.target == target) e.target = nullptr;
}

void Scheduler::clear() {
    for (Timer& t : timers_) t.dead = true;
    for (UpdateEntry& e : updates_) e.dead = true;
    pendingTimers_.clear();
    pendingUpdates_.clear();
    if (!dispatching_) compact();
}

void Scheduler::runTimers(float dt) {
    ++dispatching_;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];  // the vector does not grow during a dispatch
        // The dead test must come first: forget() leaves marked entries with a null target.
        if (t.dead || !t.target->isSchedulerActive()) continue;
        t.elapsed += dt;
        // A delay replaces the interval for the first firing only: interval 1 and delay 3 fire at
        // 3, 4 and 5 seconds, while delay 0 makes the first firing wait 1 second.
        double threshold = (t.fired == 0 && t.delay > 0) ? t.delay : t.interval;
        if (t.elapsed + kTimerTolerance < threshold) continue;
        float passed = static_cast<float>(t.elapsed);
        // The overshoot is handed to the callback and not carried over: with interval 0.5 and
        // steps of 0.2, the timer fires at 0.6 with 0.6 passed, then next at 1.2. A single step of
        // 2 seconds fires it once, not four times.
        t.elapsed = 0;
        // repeat counts the firings after the first: with repeat 2, fired reaches 3 on the third
        // call, and 3 > 2 retires the timer.
        ++t.fired;
        // A finished one-shot is marked before the call, so the callback may schedule it anew.
        if (t.repeat != kRepeatForever && t.fired > t.repeat) t.dead = true;
        Node* target = t.target;
        TimerSelector selector = t.selector;
        RefGuard guard(target);
        (target->*selector)(passed);
    }
    --dispatching_;
    if (!dispatching_) compact();
}

std::size_t Scheduler::timerCount() const {
    std::size_t n = pendingTimers_.size();
    for (const Timer& t : timers_) n += t.dead ? 0 : 1;
    return n;
}

// Must run only outside a pass, as it moves elements. Since it also runs between the update and
// timer passes of a frame, a timer scheduled from update() is already in timers_ when runTimers()
// starts and counts that frame's step.
void Scheduler::compact() {
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.dead; });
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    updates_.insert(updates_.end(), pendingUpdates_.begin(), pendingUpdates_.end());
    pendingUpdates_.clear();
    timers_.insert(timers_.end(), pendingTimers_.begin(), pendingTimers_.end());
    pendingTimers_.clear();
}

// ---------------------------------------------------------------- actions

void ActionManager::add(Node* target) { targets_.push_back(target); }

void ActionManager::remove(Node* target) {
    auto it = std::find(targets_.begin(), targets_.end(), target);
    if (it != targets_.end()) targets_.erase(it);
    target->inActionList_ = false;
}

void ActionManager::update(float dt) {
    // Stepping an action may add or remove nodes, so the loop walks a copy with its nodes
    // retained. A node that remove() took out meanwhile has its inActionList_ flag lowered and is
    // skipped.
    std::vector<Node*> snapshot = targets_;
    for (Node* n : snapshot) n->retain();
    for (Node* n : snapshot)
        if (n->inActionList_ && n->isSchedulerActive()) n->stepActions(dt);
    // Nodes without actions leave the list (before the snapshot's release may destroy some).
    std::erase_if(targets_, [](Node* n) {
        if (!n->actions_.empty()) return false;
        n->inActionList_ = false;
        return true;
    });
    for (Node* n : snapshot) n->release();
}

void ActionManager::clear() {
    // Lowering the flags also stops an update() in progress from stepping the rest of its
    // snapshot.
    for (Node* n : targets_) n->inActionList_ = false;
    targets_.clear();
}

}  // namespace engine
