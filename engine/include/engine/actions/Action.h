// Actions change a node over time. An action belongs to the node it runs on: it starts when run
// (but waits while the node is not running), is stepped once per frame by the director, and is
// released by the node when it ends or is stopped.
#pragma once

#include "engine/core/Ref.h"

namespace engine {

class Node;

inline constexpr int kActionNoTag = -1;
/// Summed frame steps land a hair short of round durations: a 0.5 s action ends on frame 30.
inline constexpr float kActionEndTolerance = 1e-4f;

class Action : public Ref {
public:
    /// Called when the action is run on a node (and again by Repeat for each cycle).
    virtual void startWithTarget(Node* target);
    /// Called when the action ends or is stopped; the target is cleared.
    virtual void stop();
    virtual bool isDone() const { return true; }
    /// One frame of dt seconds.
    virtual void step(float dt) { (void)dt; }
    /// Progress t in [0, 1] (eases may overshoot).
    virtual void update(float t) { (void)t; }
    /// A fresh action that undoes this one, for the kinds that support it; null otherwise.
    virtual Action* reverse() const { return nullptr; }

    Node* target() const { return target_; }
    /// The node the action was started on, kept after stop() clears target().
    Node* originalTarget() const { return originalTarget_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kActionNoTag;
};

/// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float duration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }

protected:
    float duration_ = 0;
};

/// Progress is the elapsed time over the duration. Elapsed time grows by dt from the first
/// frame after the action started; a duration of 0 ends on its first step.
class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float duration);
    void startWithTarget(Node* target) override;
    bool isDone() const override;
    void step(float dt) override;
    float elapsed() const { return elapsed_; }

protected:
    float elapsed_ = 0;
};

/// Acts once, on its first step.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    bool isDone() const override { return done_; }
    void step(float dt) override;

private:
    bool done_ = false;
};

}  // namespace engine
