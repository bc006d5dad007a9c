// Instant actions that call back into the game: CallFunc (no arguments) and CallFuncN (receives
// the node the action runs on). Usually the last member of a Sequence.
#pragma once

#include <functional>

#include "engine/actions/Action.h"
#include "engine/core/Ref.h"
#include "engine/core/RefPtr.h"

namespace engine {

class Node;

/// Calls a function once, on its first step.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    /// Calls target->fn(). The target is retained until the action is destroyed, so it cannot die
    /// before the call.
    template <class T>
    static CallFunc* create(T* target, void (T::*fn)()) {
        if (!target || !fn) return nullptr;
        return createObject<CallFunc>(static_cast<Ref*>(target), [target, fn] { (target->*fn)(); });
    }
    bool init(std::function<void()> fn);
    bool init(Ref* retained, std::function<void()> fn);
    void update(float t) override;

private:
    std::function<void()> fn_;
    RefPtr<Ref> retained_;
};

/// Calls a function with the action's node once, on its first step. The callback may remove the
/// node (or one of its ancestors) with cleanup: the enclosing actions stop without touching it.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(std::function<void(Node*)> fn);
    /// Calls target->fn(node). The target is retained until the action is destroyed, so it cannot
    /// die before the call.
    template <class T>
    static CallFuncN* create(T* target, void (T::*fn)(Node*)) {
        if (!target || !fn) return nullptr;
        return createObject<CallFuncN>(static_cast<Ref*>(target),
                                       [target, fn](Node* node) { (target->*fn)(node); });
    }
    bool init(std::function<void(Node*)> fn);
    bool init(Ref* retained, std::function<void(Node*)> fn);
    void update(float t) override;

private:
    std::function<void(Node*)> fn_;
    RefPtr<Ref> retained_;
};

}  // namespace engine
