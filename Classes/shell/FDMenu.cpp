/*
 * Follows one press from start to end and passes on to the base menu only the phases of the touch
 * held in touch_. A press starts when the point lies in the scroll view's window and the base menu
 * accepts it; later moves either reach the base menu or, once they count as a drag, cancel the
 * press. Without an enclosing scroll view the window and drag checks drop out.
 */
#include "shell/FDMenu.h"

#include "engine/core/Director.h"
#include "engine/core/RefArray.h"
#include "engine/ui/ScrollView.h"
#include "engine/core/Touch.h"

FDMenu* FDMenu::create(engine::RefArray* items) {
    FDMenu* menu = new FDMenu();
    if (!menu->initWithArray(items)) {
        // Not autoreleased yet, so a menu that failed has to be deleted by hand.
        delete menu;
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

bool FDMenu::initWithArray(engine::RefArray* items) {
    if (!Menu::init()) return false;
    // A null array gives an empty menu, and objects that are not menu items are skipped.
    if (items)
        for (engine::Ref* object : *items)
            if (auto* item = dynamic_cast<engine::MenuItem*>(object)) addChild(item);
    return true;
}

void FDMenu::registerWithTouchDispatcher() {
    engine::Director::instance().touchDispatcher().addTargetedDelegate(this, kFDMenuTouchPriority, true);
}

engine::ScrollView* FDMenu::enclosingScrollView() const {
    for (engine::Node* node = parent(); node; node = node->parent())
        if (auto* view = dynamic_cast<engine::ScrollView*>(node)) return view;
    return nullptr;
}

bool FDMenu::insideView(engine::Vec2 worldPoint) const {
    engine::ScrollView* view = enclosingScrollView();
    if (!view) return true;
    engine::Size size = view->viewSize();
    // The window is taken to world coordinates, as touch locations are, so the view's own position
    // and scale are counted in.
    return view->nodeToWorldTransform()
        .applyToRect({0, 0, size.width, size.height})
        .containsPoint(worldPoint);
}

bool FDMenu::touchBegan(engine::Touch* touch) {
    if (!touch || !insideView(touch->location())) return false;
    if (!Menu::touchBegan(touch)) return false;
    touch_ = touch;
    return true;
}

void FDMenu::touchMoved(engine::Touch* touch) {
    if (!touch || touch != touch_) return;
    // From a start at (100, 100), a finger at (106, 108) has moved exactly 10 and still presses;
    // at (107, 108) it has moved about 10.6 and drags.
    bool dragging =
        enclosingScrollView() && (touch->location().distance(touch->startLocation()) > kDragThreshold ||
                                  !insideView(touch->location()));
    if (!dragging) {
        Menu::touchMoved(touch);
        return;
    }
    // The list follows the finger, so the button would ride along under it: no press.
    touch_ = nullptr;
    Menu::touchCancelled(touch);
}

void FDMenu::touchEnded(engine::Touch* touch) {
    if (!touch || touch != touch_) return;
    touch_ = nullptr;
    Menu::touchEnded(touch);
}

void FDMenu::touchCancelled(engine::Touch* touch) {
    // A null touch is the menu leaving the stage: drop whatever is pressed.
    if (touch && touch != touch_) return;
    touch_ = nullptr;
    Menu::touchCancelled(touch);
}
