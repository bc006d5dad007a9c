// A menu for the buttons of a scrolling list. It takes touches after the scroll view (priority 1,
// swallowing) so a drag that starts on a button scrolls the list instead of pressing the button.
#pragma once

#include "engine/ui/Menu.h"

namespace engine {
class RefArray;
class ScrollView;
class Touch;
}  // namespace engine

/// The touch priority of the list menus and of the run layer: after the scroll view's 0.
inline constexpr int kFDMenuTouchPriority = 1;

class FDMenu : public engine::Menu {
public:
    /// A new autoreleased menu holding the array's menu items; null when it cannot be initialised.
    static FDMenu* create(engine::RefArray* items);
    bool initWithArray(engine::RefArray* items);

    void registerWithTouchDispatcher() override;

    /// Inside a scroll view only touches that begin within the view's visible window count, so a
    /// button scrolled out of sight cannot be pressed.
    bool touchBegan(engine::Touch* touch) override;
    /// Once the finger drags the list (or leaves its window) the press is dropped.
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    void touchCancelled(engine::Touch* touch) override;

    /// How far the finger may move from where it went down and still press the button, in points.
    static constexpr float kDragThreshold = 10;

private:
    /// The nearest scroll view above the menu; null when it is not in one.
    engine::ScrollView* enclosingScrollView() const;
    /// Whether the point is inside the visible window of the enclosing scroll view (if any).
    bool insideView(engine::Vec2 worldPoint) const;

    // Identity only: the touch the menu pressed a button with. A dropped drag clears it, so the
    // dropped touch's later phases cannot reach a press made meanwhile by another finger.
    engine::Touch* touch_ = nullptr;
};
