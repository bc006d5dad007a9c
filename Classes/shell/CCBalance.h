// The small dialog telling the player that a payment cannot be made: OK leaves for the coin shop,
// Cancel closes the dialog. The opener supplies all four texts.
#pragma once

#include <string>

#include "shell/ModalDialogLayer.h"

class AppDelegate;

class CCBalance : public ModalDialogLayer {
public:
    /// A new autoreleased dialog; null when it cannot be initialised.
    static CCBalance* create();
    /// Fully transparent, half the window in each direction, positioned by its centre; false
    /// without the application object.
    bool init() override;

    /// Stores the two button captions and the two message lines for initDialog.
    void setOutStringBack(std::string ok, std::string cancel, std::string line1, std::string line2);
    /// Builds the background, the two message lines and the two buttons with their captions.
    void initDialog();

    /// Replaces the running scene with the coin shop, once; a run below saves first.
    void okMenuItemCallback(engine::Ref* sender);
    /// Removes the dialog; the screen below carries on as before.
    void cancelMenuItemCallback(engine::Ref* sender);

private:
    void playClick() const;

    AppDelegate* app = nullptr;
    std::string okCaption;
    std::string cancelCaption;
    std::string messageLine1;
    std::string messageLine2;
    bool leaving_ = false;
};
