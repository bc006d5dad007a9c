// The dialog over a paused run: the rank with its pips, the current tasks with their progress,
// the music and sound toggles, and Exit (to the results), Restart (a new run) and Continue.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "run/RunHandOver.h"
#include "shell/ModalDialogLayer.h"
#include "shell/SaveStore.h"

class AppDelegate;
class GameMain;
namespace engine {
class MenuItemImage;
class Ref;
}  // namespace engine

class PauseLayer : public ModalDialogLayer, public RunHandOver {
public:
    /// A new autoreleased dialog; null when it cannot be initialised.
    static PauseLayer* create();
    /// Transparent white over the visible area, positioned by its centre; false without the
    /// application object.
    bool init() override;

    /// The run's current task elements, slot order.
    void setTask2(const std::vector<savestore::Element*>& elements);
    /// Per slot: completed during this run.
    void setTask3(const std::vector<bool>& flags);
    // loadXMLrootelement and getCurrentData (RunHandOver): the distance and coins go on to the
    // results with Exit.
    /// Builds the content from what the setters handed over.
    void initDialog();

    void menuMusicCallback(engine::Ref* sender);
    void menuSoundCallback(engine::Ref* sender);
    /// Ends the run: the menu music, then the results over the frozen run.
    void menuExitCallback(engine::Ref* sender);
    /// Saves the run, then replaces it with a new one.
    void menuAgainCallback(engine::Ref* sender);
    /// Back to the run: the run goes on and the director resumes.
    void menuContinueCallback(engine::Ref* sender);

    /// The task's progress: the decoded TotalSingle counter of its type, "" for a type without one.
    std::string TotalData(int taskId) const;

    /// Clears the run's `paused` and, when `resumeLoops`, resumes its engine and ambient loops.
    /// The run scene wires this; unset, Continue only closes the dialog and resumes the director.
    std::function<void(GameMain& run, bool resumeLoops)> continueRun;
    /// Builds the results layer over the run (z 7) with the run's distance and coins; wired by
    /// the run scene.
    std::function<void(GameMain& run, unsigned distance, unsigned coins)> openResults;

    AppDelegate* app = nullptr;                     ///< the sound, music and language settings
    std::vector<savestore::Element*> taskElements;  ///< the current tasks' save-file elements (not owned)
    std::vector<bool> taskDoneThisRun;              ///< per slot: completed during this run
    savestore::Element* saveRoot = nullptr;         ///< the save document's root, from initDialog
    engine::MenuItemImage* musicItem = nullptr;     ///< the music toggle
    engine::MenuItemImage* soundItem = nullptr;     ///< the sound effects toggle
    engine::Menu* menu = nullptr;                   ///< toggles, Exit, Restart, Continue in this order

private:
    void playClick() const;
    /// The run scene this dialog lies on, null when there is none.
    GameMain* run() const;
    /// Builds the task rows, one per current task, at most three.
    void addTaskRows(float w, float h);

    bool leaving_ = false;  // Exit or Restart was taken: the run is over
};
