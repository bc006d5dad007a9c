// The one hand-over from worker and host threads to the render thread: tasks queued from any
// thread run, in the order queued, when the director drains the queue at the start of a frame.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

class RenderQueue {
public:
    using Task = std::function<void()>;
    void post(Task task);
    /// Runs what was queued before the call; tasks queued while draining wait for the next drain.
    void drain();
    std::size_t pending() const;
    void clear();

    /// The render thread is the one that last called markRenderThread() (the director does at init).
    void markRenderThread() { renderThread_ = std::this_thread::get_id(); }
    bool isRenderThread() const { return std::this_thread::get_id() == renderThread_; }
    /// Runs at once on the render thread, else queues.
    void runOnRenderThread(Task task);

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
    std::thread::id renderThread_ = std::this_thread::get_id();
};

}  // namespace engine
