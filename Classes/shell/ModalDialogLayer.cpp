/*
 * Keeps a dialog's touch flow in one place: touchBegan remembers in menuTouch_ the touch its menu
 * accepted, and later moves, ends and cancels are forwarded by comparing against it. Without a
 * menu, touches are still claimed but go nowhere. The two init helpers size the layer and make its
 * position refer to its anchor.
 */
#include "shell/ModalDialogLayer.h"

#include "engine/core/Director.h"
#include "shell/VisibleRect.h"

ModalDialogLayer::ModalDialogLayer() {
    // Not running yet, so this only marks the layer: it registers when it enters the stage.
    setTouchEnabled(true);
}

bool ModalDialogLayer::initOverVisibleArea(engine::Color4B colour) {
    const engine::Size visible = VisibleRect::getVisibleRect().size;
    if (!initWithColor(colour, visible.width, visible.height)) return false;
    setIgnoreAnchorPointForPosition(false);
    return true;
}

bool ModalDialogLayer::initHalfWindow() {
    const engine::Size window = engine::Director::instance().winSize();
    if (!initWithColor({0, 0, 0, 0})) return false;
    // A window of 800 by 480 gives a layer of 400 by 240.
    setContentSize({window.width / 2, window.height / 2});
    setIgnoreAnchorPointForPosition(false);
    return true;
}

void ModalDialogLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher& touches = engine::Director::instance().touchDispatcher();
    touches.addTargetedDelegate(this, kModalTouchPriority, true);
    touches.cancelClaimedTouches();
}

void ModalDialogLayer::onExit() {
    // A claim left over here would make touchBegan withhold new touches from the menu if the
    // dialog were shown again.
    menuTouch_ = nullptr;
    LayerColor::onExit();
}

bool ModalDialogLayer::touchBegan(engine::Touch* touch) {
    // While one touch is claimed, a second finger is swallowed without being offered to the menu.
    if (ownMenu_ && !menuTouch_ && ownMenu_->touchBegan(touch)) menuTouch_ = touch;
    return true;
}

void ModalDialogLayer::touchMoved(engine::Touch* touch) {
    if (touch && touch == menuTouch_ && ownMenu_) ownMenu_->touchMoved(touch);
}

void ModalDialogLayer::touchEnded(engine::Touch* touch) {
    if (engine::Menu* menu = endMenuTouch(touch)) menu->touchEnded(touch);
}

void ModalDialogLayer::touchCancelled(engine::Touch* touch) {
    if (engine::Menu* menu = endMenuTouch(touch)) menu->touchCancelled(touch);
}

engine::Menu* ModalDialogLayer::endMenuTouch(engine::Touch* touch) {
    // The null test is needed because menuTouch_ is null too when nothing is claimed.
    if (!touch || touch != menuTouch_) return nullptr;
    // Cleared first: the button's callback may remove this dialog.
    menuTouch_ = nullptr;
    return ownMenu_;
}
