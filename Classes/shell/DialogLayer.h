// The dialog over the main menu that asks the player to confirm leaving the game: the left
// button quits the application, the right one closes the dialog.
#pragma once

#include <string>

#include "shell/ModalDialogLayer.h"

class AppDelegate;

class DialogLayer : public ModalDialogLayer {
public:
    /// A new autoreleased dialog; null when it cannot be initialised.
    static DialogLayer* create();
    /// Half the window in each direction, positioned by its centre; false without an
    /// application object.
    bool init() override;

    /// Stores the three captions, in this order, for initDialog.
    void setOutStringBack(const std::string& okString, const std::string& cancelString,
                          const std::string& message);
    /// Builds the message, the two buttons with their captions and the background.
    void initDialog();

    /// Quits the application: frees the cached sheets, shuts the audio down, ends the analytics
    /// session and ends the director. Nothing is saved.
    void okMenuItemCallback(engine::Ref* sender);
    /// Lets the main menu open the dialog again and removes the dialog.
    void cancelMenuItemCallback(engine::Ref* sender);

private:
    /// The button click, when sound effects are on.
    void playClick() const;

    std::string okCaption_;
    std::string cancelCaption_;
    std::string message_;
    AppDelegate* app_ = nullptr;
};
