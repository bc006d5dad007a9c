// The touch handling every dialog shown over a screen shares: it is asked first about every touch,
// claims and swallows it wherever it lands, and hands it on only to its own menu, so nothing under
// the dialog can be touched while it is shown. A finger already down when it opens is let go by
// whatever had taken it, so it cannot act under the dialog either.
#pragma once

#include "engine/scene/Scene.h"
#include "engine/ui/Menu.h"

/// One below the engine menus' -128, and below every other delegate of the game.
inline constexpr int kModalTouchPriority = -129;

class ModalDialogLayer : public engine::LayerColor {
public:
    ModalDialogLayer();

    /// Registers targeted at kModalTouchPriority, swallowing, while the dialog is on the stage.
    /// Of two dialogs shown at once the later one registers last and so is asked first. Every
    /// touch claimed before (by the screen, its menus, a dialog under this one) is cancelled for
    /// its claimer: no button beneath fires on that touch's release, a pressed one lets go.
    void registerWithTouchDispatcher() override;
    /// Drops a touch the menu had claimed: the menu forgets it too when it leaves.
    void onExit() override;

    /// Offers the touch to the own menu, then claims it whatever the menu answered.
    bool touchBegan(engine::Touch* touch) override;
    /// Forwarded only for the touch the menu claimed.
    void touchMoved(engine::Touch* touch) override;
    /// Forwarded only for the touch the menu claimed; ends the claim.
    void touchEnded(engine::Touch* touch) override;
    /// Forwarded only for the touch the menu claimed, as a cancel: the pressed button lets go
    /// without acting, since a focus loss or a system gesture is not a tap.
    void touchCancelled(engine::Touch* touch) override;

protected:
    /// The set-up of a dialog over the whole visible area: `colour` over all of it, positioned by
    /// its centre; false when the layer cannot be initialised.
    bool initOverVisibleArea(engine::Color4B colour);
    /// The set-up of a small dialog: fully transparent, half the window in each direction,
    /// positioned by its centre; false when the layer cannot be initialised.
    bool initHalfWindow();

    /// The menu holding the dialog's buttons (a child of the dialog); touches reach it only
    /// through this layer, since its own registration sits behind the dialog's.
    void setOwnMenu(engine::Menu* menu) { ownMenu_ = menu; }
    engine::Menu* ownMenu() const { return ownMenu_; }

private:
    /// Ends the claim when `touch` is the one the menu claimed; the menu to pass it to, or null.
    engine::Menu* endMenuTouch(engine::Touch* touch);

    engine::Menu* ownMenu_ = nullptr;
    // The touch the menu claimed when it began, null when none. Kept per touch rather than as a
    // flag: a second finger that the busy menu refuses must not cut the first one off from it,
    // which would leave the menu waiting for an end that never comes.
    engine::Touch* menuTouch_ = nullptr;
};
