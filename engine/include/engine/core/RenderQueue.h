// The one hand-over from worker and host threads to the render thread: tasks queued from any
// thread run, in the order queued (unless queued first), when the director drains the queue at
// the start of a frame.
//
// Game state is worked on under one lock, gameStateLock(): the director holds it through each
// frame, runOnRenderThread() while it runs a task at once, and a host thread while it runs a
// lifecycle handler itself (see HostLifecycle). Whoever holds it is the only one touching game
// state, and its acquire and release order that work after and before everyone else's.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RenderQueue {
public:
    using Task = std::function<void()>;
    using GameStateLock = std::unique_lock<std::recursive_mutex>;

    /// Queues the task; safe from any thread.
    void post(Task task);
    /// Runs what was queued before the call; tasks queued while draining wait for the next drain.
    void drain();
    std::size_t pending() const;
    void clear();

    /// The render thread is the one that last called markRenderThread() (a host's start, the
    /// director's first frame or its reset). Until then there is none: every thread queues.
    void markRenderThread() { renderThread_.store(std::this_thread::get_id()); }
    /// Marks the calling thread unless a render thread is already known.
    void markRenderThreadIfNone();
    bool hasRenderThread() const { return renderThread_.load() != std::thread::id(); }
    bool isRenderThread() const { return renderThread_.load() == std::this_thread::get_id(); }
    /// Runs at once (under the game-state lock) on the render thread, else queues.
    void runOnRenderThread(Task task);
    /// As runOnRenderThread, but a queued task goes ahead of every task queued before it: news of
    /// a change already made (a file written from a host's thread) that what was handed over
    /// earlier must not act without.
    void runOnRenderThreadFirst(Task task);

    /// Held while working on game state; recursive, so a task run inside a frame may take it again.
    GameStateLock gameStateLock() { return GameStateLock(gameState_); }

private:
    /// Runs the task at once on the render thread, else queues it, at the back or at the front.
    void runOrQueue(Task task, bool first);

    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    // Written by the host's start and read by every thread that hands work over.
    std::atomic<std::thread::id> renderThread_{};
    std::recursive_mutex gameState_;
};

}  // namespace engine
