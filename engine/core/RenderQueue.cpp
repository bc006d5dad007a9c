#include "engine/core/RenderQueue.h"

namespace engine {

void RenderQueue::post(Task task) {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
}

void RenderQueue::drain() {
    std::vector<Task> tasks;
    {
        std::lock_guard<std::mutex> lock(mutex_);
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

void RenderQueue::runOnRenderThread(Task task) {
    if (isRenderThread())
        task();
    else
        post(std::move(task));
}

}  // namespace engine
