/*
 * Delivers named notifications to callbacks in the order they were added, and lets those callbacks
 * add or remove observers meanwhile. While posting_ is above zero, observers_ keeps its size:
 * additions wait in pending_ and removals only set dead. The outermost post() then erases the dead
 * and appends the pending.
 */
#include "engine/core/NotificationCenter.h"

#include <algorithm>

namespace engine {

// Duplicates are kept: the same owner and name added twice is called twice per post.
void NotificationCenter::addObserver(const void* owner, const std::string& name, Callback callback) {
    Observer o{owner, name, std::move(callback), false};
    (posting_ ? pending_ : observers_).push_back(std::move(o));
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    std::erase_if(pending_, [&](const Observer& o) { return o.owner == owner && o.name == name; });
    for (Observer& o : observers_)
        if (o.owner == owner && o.name == name) o.dead = true;
    if (!posting_) std::erase_if(observers_, [](const Observer& o) { return o.dead; });
}

void NotificationCenter::removeAllObservers(const void* owner) {
    std::erase_if(pending_, [&](const Observer& o) { return o.owner == owner; });
    for (Observer& o : observers_)
        if (o.owner == owner) o.dead = true;
    if (!posting_) std::erase_if(observers_, [](const Observer& o) { return o.dead; });
}

void NotificationCenter::post(const std::string& name, Ref* object) {
    RefGuard guard(object);
    ++posting_;
    for (std::size_t i = 0; i < observers_.size(); ++i) {
        if (observers_[i].dead || observers_[i].name != name) continue;
        Callback callback = observers_[i].callback;  // the observer may remove itself
        callback(object);
    }
    --posting_;
    // A nested post() returns here, because the outer loop is still indexing observers_.
    if (posting_) return;
    std::erase_if(observers_, [](const Observer& o) { return o.dead; });
    for (Observer& o : pending_) observers_.push_back(std::move(o));
    pending_.clear();
}

std::size_t NotificationCenter::observerCount(const std::string& name) const {
    // Pending observers count too, although they hear nothing until the outermost post() has
    // ended.
    auto count = [&](const std::vector<Observer>& list) {
        return std::count_if(list.begin(), list.end(), [&](const Observer& o) { return !o.dead && o.name == name; });
    };
    return static_cast<std::size_t>(count(observers_) + count(pending_));
}

void NotificationCenter::clear() {
    if (posting_) {
        // Emptying the vector here would pull it from under the loop in post().
        for (Observer& o : observers_) o.dead = true;
        pending_.clear();
        return;
    }
    observers_.clear();
    pending_.clear();
}

}  // namespace engine
