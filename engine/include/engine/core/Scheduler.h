// Per-frame updates and interval timers of nodes.
//
// Firing rule: a timer's elapsed time grows by dt each frame while its node is active; when it
// reaches the threshold (the delay for the first fire when one was given, else the interval) the
// selector is called with the elapsed time and elapsed resets to 0. There is no catch-up: at most
// one fire per frame. A tolerance of a microsecond absorbs the rounding of summed frame steps, so
// a 4 s timer at 60 Hz fires on frame 240.
//
// Changes during a dispatch: an unscheduled entry is skipped at once and removed after the
// dispatch; new entries start being stepped on the next frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class Scheduler {
public:
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(Node* target);
    bool isUpdateScheduled(const Node* target) const;

    /// repeat = number of extra fires after the first (kRepeatForever for no end).
    void schedule(Node* target, TimerSelector selector, float interval, unsigned repeat, float delay);
    void unschedule(Node* target, TimerSelector selector);
    bool isScheduled(const Node* target, TimerSelector selector) const;
    /// Every timer of the target (its update stays).
    void unscheduleTimers(Node* target);
    /// Timers and update of the target.
    void unscheduleAll(Node* target);
    /// unscheduleAll for a target being destroyed: its entries also forget it, since a node made
    /// later in the same dispatch may come at its address and must not take one of them over.
    void forget(Node* target);
    /// Every entry of every target (director teardown).
    void clear();

    /// Per-frame updates in registration order.
    void runUpdates(float dt);
    /// Interval timers in scheduling order.
    void runTimers(float dt);

    std::size_t timerCount() const;

private:
    struct UpdateEntry {
        Node* target;
        bool dead;
    };
    struct Timer {
        Node* target;
        TimerSelector selector;
        float interval;
        float delay;
        unsigned repeat;
        unsigned fired;
        double elapsed;
        bool dead;
    };
    Timer* findTimer(const Node* target, TimerSelector selector);
    const Timer* findTimer(const Node* target, TimerSelector selector) const;
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> timers_;
    std::vector<Timer> pendingTimers_;
    int dispatching_ = 0;
};

/// Steps the actions of every node that has some, in the order the nodes first got one.
class ActionManager {
public:
    void add(Node* target);
    void remove(Node* target);
    void update(float dt);
    void clear();
    std::size_t targetCount() const { return targets_.size(); }

private:
    std::vector<Node*> targets_;
    bool dirty_ = false;
};

}  // namespace engine
