// A layer of menu items that turns a touch into select / unselect / activate on the item under
// the finger. It tracks one touch at a time.
#pragma once

#include <initializer_list>
#include <type_traits>

#include "engine/core/RefArray.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/ui/MenuItem.h"

namespace engine {

/// The priority menus register with: ahead of ordinary layers (0).
inline constexpr int kMenuTouchPriority = -128;

class Menu : public Layer {
public:
    /// An empty menu; add items with addChild.
    static Menu* create();
    /// A menu of these items (null items are skipped), in this order.
    template <class... Items>
    requires(sizeof...(Items) > 0 &&
             (std::is_convertible_v<Items, MenuItem*> && ...)) static Menu* create(Items... items) {
        return createWithItems({static_cast<MenuItem*>(items)...});
    }
    static Menu* createWithItems(std::initializer_list<MenuItem*> items);
    /// The array's menu items in order; other objects in it are skipped.
    static Menu* createWithArray(RefArray* items);

    /// Touches on, the content the window's size and the position the window's centre; like a
    /// layer the anchor is ignored for the position, so setPosition(0, 0) puts the menu's origin
    /// at its parent's.
    bool init() override;

    /// Registers targeted at kMenuTouchPriority, swallowing. A subclass may register otherwise.
    void registerWithTouchDispatcher() override;
    /// The priority the menu is registered with; 0 when it is not registered.
    int touchPriority() const;

    /// A disabled menu claims no touch.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // The touch handlers are public so that a modal dialog can forward the touches it received.
    /// Claims the touch when the menu and all its ancestors are visible and the point is on a
    /// visible, enabled item (edges included), which gets selected.
    bool touchBegan(Touch* touch) override;
    /// Moves the selection to the item under the finger, or to none.
    void touchMoved(Touch* touch) override;
    /// Unselects and activates the selected item.
    void touchEnded(Touch* touch) override;
    /// Unselects without activating.
    void touchCancelled(Touch* touch) override;

    /// The item the finger is on; null when none.
    MenuItem* selectedItem() const { return selected_; }

    /// Drops a touch in progress: later phases of it are ignored.
    void onExit() override;

protected:
    void onChildRemoved(Node* child) override;

private:
    /// The first visible, enabled child item under the world point.
    MenuItem* itemAt(Vec2 worldPoint) const;
    void select(MenuItem* item);
    /// Clears the selection and unselects the item; the item is handed back, still held.
    RefPtr<MenuItem> dropSelection();

    RefPtr<MenuItem> selected_;
    bool tracking_ = false;
    bool enabled_ = true;
};

}  // namespace engine
