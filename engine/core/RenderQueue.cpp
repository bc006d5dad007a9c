/*
 * Carries work from other threads to the render thread: tasks wait in a list under mutex_ until
 * drain() runs them in order or clear() drops them, while runOnRenderThread() called on the render
 * thread itself runs its task at once under the game state lock.
 */
#include "engine/core/RenderQueue.h"

namespace engine {

void RenderQueue::post(Task task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void RenderQueue::drain() {
    GameStateLock gameState = gameStateLock();
    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The batch is taken out under the mutex and run without it, so a task may post more
        // without a deadlock; those wait for the next drain.
        tasks.swap(tasks_);
    }
    for (Task& task : tasks) task();
}

std::size_t RenderQueue::pending() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return tasks_.size();
}

void RenderQueue::clear() {
    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks.swap(tasks_);
    }
}

void RenderQueue::markRenderThreadIfNone() {
    std::thread::id none;
    renderThread_.compare_exchange_strong(none, std::this_thread::get_id());
}

void RenderQueue::runOnRenderThread(Task task) {
    runOrQueue(std::move(task), false);
}

void RenderQueue::runOnRenderThreadFirst(Task task) {
    runOrQueue(std::move(task), true);
}

void RenderQueue::runOrQueue(Task task, bool first) {
    if (!isRenderThread()) {
        std::lock_guard<std::mutex> lock(mutex_);
        tasks_.insert(first ? tasks_.begin() : tasks_.end(), std::move(task));
        return;
    }
    GameStateLock gameState = gameStateLock();
    task();
}

}  // namespace engine
