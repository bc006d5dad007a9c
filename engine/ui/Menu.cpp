/*
 * Turns a touch into the choice of a menu item. touchBegan starts tracking when the touch lands on
 * a usable item, touchMoved moves the selection as the finger slides, and touchEnded activates the
 * item still selected. tracking_ and selected_ are separate state: a tracked touch may have no
 * selected item while the finger is between items.
 */
#include "engine/ui/Menu.h"

#include "engine/core/Director.h"

namespace engine {

namespace {
// Hidden anywhere up the tree means not on screen, so not touchable.
bool visibleInTree(const Node* node) {
    for (; node; node = node->parent())
        if (!node->isVisible()) return false;
    return true;
}
}  // namespace

Menu* Menu::create() {
    return createObject<Menu>();
}

Menu* Menu::createWithItems(std::initializer_list<MenuItem*> items) {
    Menu* menu = create();
    for (MenuItem* item : items) menu->addChild(item);
    return menu;
}

// A null array gives an empty menu, and objects that are not menu items are skipped.
Menu* Menu::createWithArray(RefArray* items) {
    Menu* menu = create();
    if (items)
        for (Ref* object : *items)
            if (auto* item = dynamic_cast<MenuItem*>(object)) menu->addChild(item);
    return menu;
}

bool Menu::init() {
    if (!Layer::init()) return false;
    Size win = Director::instance().winSize();
    setPosition(win.width / 2, win.height / 2);
    setTouchEnabled(true);
    return true;
}

void Menu::registerWithTouchDispatcher() {
    Director::instance().touchDispatcher().addTargetedDelegate(this, kMenuTouchPriority, true);
}

int Menu::touchPriority() const {
    return Director::instance().touchDispatcher().priorityOf(this);
}

// Returns the first match in child order, so that one wins where items overlap. The point is
// converted to each item's own space, which lets the plain box test work for moved, scaled or
// turned items.
MenuItem* Menu::itemAt(Vec2 worldPoint) const {
    for (Node* child : children()) {
        auto* item = dynamic_cast<MenuItem*>(child);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        Size size = item->contentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(item->convertToNodeSpace(worldPoint)))
            return item;
    }
    return nullptr;
}

void Menu::select(MenuItem* item) {
    selected_ = item;
    if (item) item->selected();
}

// Hands the reference to the caller, so the item outlives its removal from selected_ and can still
// be activated.
RefPtr<MenuItem> Menu::dropSelection() {
    RefPtr<MenuItem> item = std::move(selected_);
    if (item) item->unselected();
    return item;
}

bool Menu::touchBegan(Touch* touch) {
    // A second touch is refused while one is being tracked, so two fingers cannot fight over the
    // selection.
    if (tracking_ || !enabled_ || !touch || !visibleInTree(this)) return false;
    MenuItem* item = itemAt(touch->location());
    if (!item) return false;
    tracking_ = true;
    select(item);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (!tracking_ || !touch) return;
    MenuItem* item = itemAt(touch->location());
    // Staying on the same item returns here, which avoids repeated unselected and selected calls.
    if (item == selected_) return;
    dropSelection();
    select(item);
}

void Menu::touchEnded(Touch* touch) {
    (void)touch;
    if (!tracking_) return;
    // Tracking ends before the callback runs, so an onExit triggered by the callback finds nothing
    // left to cancel.
    tracking_ = false;
    // The item's callback may tear down this menu, the item or the whole screen.
    RefGuard keepSelf(this);
    if (RefPtr<MenuItem> item = dropSelection()) item->activate();
}

void Menu::touchCancelled(Touch* touch) {
    (void)touch;
    if (!tracking_) return;
    tracking_ = false;
    dropSelection();
}

void Menu::onExit() {
    // Leaving the scene in mid-touch drops the highlight without activating the item; the null is
    // harmless because touchCancelled does not read its argument.
    touchCancelled(nullptr);
    Layer::onExit();
}

void Menu::onChildRemoved(Node* child) {
    // The touch goes on; a move may still select another item.
    if (selected_ && child == selected_) dropSelection();
}

}  // namespace engine
