// An ordered array that retains what it holds, the engine's collection for handing objects around.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class RefArray : public Ref {
public:
    static RefArray* create();
    bool init() { return true; }
    ~RefArray() override;

    void append(Ref* object);
    /// Index of the first occurrence, or -1.
    int indexOf(const Ref* object) const;
    Ref* objectAt(std::size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    void removeAt(std::size_t index);
    void removeObject(Ref* object);
    void removeAll();
    std::size_t count() const { return items_.size(); }
    bool contains(const Ref* object) const { return indexOf(object) >= 0; }

    std::vector<Ref*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Ref*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Ref*> items_;
};

}  // namespace engine
