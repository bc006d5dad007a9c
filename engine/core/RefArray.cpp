/*
 * Keeps an ordered list of objects and holds one reference for each entry, so an object appended
 * twice is retained twice.
 */
#include "engine/core/RefArray.h"

#include <algorithm>

namespace engine {

RefArray* RefArray::create() { return createObject<RefArray>(); }

RefArray::~RefArray() { removeAll(); }

void RefArray::append(Ref* object) {
    if (!object) return;
    object->retain();
    items_.push_back(object);
}

int RefArray::indexOf(const Ref* object) const {
    auto it = std::find(items_.begin(), items_.end(), object);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void RefArray::removeAt(std::size_t index) {
    if (index >= items_.size()) return;
    Ref* object = items_[index];
    // The entry goes before the release, so a destructor that looks at this array no longer finds
    // the object.
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    object->release();
}

// Removes only the first occurrence.
void RefArray::removeObject(Ref* object) {
    int index = indexOf(object);
    if (index >= 0) removeAt(static_cast<std::size_t>(index));
}

void RefArray::removeAll() {
    std::vector<Ref*> items;
    items.swap(items_);
    for (Ref* object : items) object->release();
}

}  // namespace engine
