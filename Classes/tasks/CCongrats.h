// The rank-up dialog that follows the task settlement when the rank rose in the run: the new rank,
// the submarine that comes with it and the rank's coin and SMKS reward. It leads to the results
// layer or leaves the run for the upgrade screen.
#pragma once

#include <vector>

#include "run/RunHandOver.h"
#include "shell/ModalDialogLayer.h"
#include "shell/SaveStore.h"

class AppDelegate;
namespace engine {
class Ref;
}

/// The way out of the end-of-run dialogs: the menu music (started paused with music off), then,
/// with effects on, every effect stopped and the click.
void switchToMenuMusicWithClick(const AppDelegate& application);

/// The light veil over the run behind the settlement and the rank-up dialog.
inline constexpr engine::Color4B kTaskDialogVeil{255, 255, 255, 100};
/// The button of both dialogs, up and pressed.
inline constexpr const char* kTaskDialogButtonNormal = "backGround/TaskComple/BtnA.png";
inline constexpr const char* kTaskDialogButtonPressed = "backGround/TaskComple/BtnB.png";

class CCongrats : public ModalDialogLayer, public RunHandOver {
public:
    /// A new autoreleased dialog; null without the application object.
    static CCongrats* create();
    /// White at 100 of 255 over the visible area, positioned by its centre.
    bool init() override;
    ~CCongrats() override;

    // loadXMLrootelement and getCurrentData (RunHandOver): the distance and coins go on to the
    // results layer.
    /// The new rank.
    void CurrentLevel(int newRank);
    /// Builds the dialog; it must already lie on the run (the new card is marked through it).
    void initDialog();
    /// The submarine line; at the ranks that bring a submarine its card is marked new in both of
    /// the run's documents, which are saved at once.
    void addJSQT();
    /// The coin line.
    void addJB();
    /// The SMKS line.
    void addKS();

    /// To the results layer over the run.
    void menuExitCallback(engine::Ref* sender);
    /// Leaves the run for the upgrade screen; the run saves before that screen is built.
    void menuMoreCallback(engine::Ref* sender);

    engine::Menu* buttonMenu = nullptr;      ///< the GOLEVEL button, then the exit button
    int rank = 0;                            ///< the new rank
    savestore::Element* saveRoot = nullptr;  ///< root of documents[0]
    AppDelegate* application = nullptr;

private:
    bool leaving_ = false;  // the first of the two buttons wins
};
