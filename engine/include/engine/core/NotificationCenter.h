// Named events posted on the render thread to every observer registered for the name.
// Observers added or removed while a notification is posted take effect after it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class NotificationCenter {
public:
    using Callback = std::function<void(Ref* object)>;
    /// `owner` identifies the observer for removal; it is not retained.
    void addObserver(const void* owner, const std::string& name, Callback callback);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    void post(const std::string& name, Ref* object = nullptr);
    std::size_t observerCount(const std::string& name) const;
    void clear();

private:
    struct Observer {
        const void* owner;
        std::string name;
        Callback callback;
        bool dead;
    };
    std::vector<Observer> observers_;
    std::vector<Observer> pending_;
    int posting_ = 0;
};

}  // namespace engine
