// The offer after a crash: for three seconds the player may pay SMKS to revive and go on with the
// same run, or skip; skipping or letting the time run out ends the run and opens the next layer
// of the end of the run (the task settlement when a task was completed, else the results).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/resources/Texture2D.h"
#include "run/RunHandOver.h"
#include "shell/ModalDialogLayer.h"
#include "shell/SaveStore.h"

class AppDelegate;
class GameMain;
namespace engine {
class Ref;
class Sprite;
}  // namespace engine

class ReviveLayer : public ModalDialogLayer, public RunHandOver {
public:
    /// A new autoreleased dialog; null when it cannot be initialised.
    static ReviveLayer* create();
    /// Black at 180 of 255 over the visible area, positioned by its centre; false without the
    /// application object.
    bool init() override;
    /// Stops the countdown and drops the countdown strip from the texture cache.
    ~ReviveLayer() override;

    /// The price of a revive after `revives` revives in this run, with SCF level `level`: 2 to
    /// the power (revives - level), at least 1 and at most 32; free for a level outside 0 to 5.
    static int reviveCostFor(int revives, int level);

    // The hand-over from the run scene, each called once, with loadXMLrootelement and
    // getCurrentData (RunHandOver).
    void setTask2(const std::vector<savestore::Element*>& elements);
    /// Also notes whether any task was completed in this run.
    void setTask3(const std::vector<bool>& flags);
    void setCurrentLevel(int count);
    void setTaskID(const std::vector<int>& ids);
    /// Reads the price from the run scene, its parent, builds the content and starts the countdown.
    void initDialog();

    /// Pays and revives, or with too few SMKS opens the not-enough-balance dialog.
    void menuReviveCallback(engine::Ref* sender);
    /// Ends the offer and hands the run on.
    void menuSkipCallback(engine::Ref* sender);
    /// One second of the countdown; after the third the offer ends as a skip does.
    void myTimeCallBack(float dt);
    /// Fills balanceTexts: OK, Cancel, message line 1, message line 2.
    void getString4forBalance();

    // Seams the run scene wires to the layers and the run of its own.
    /// The run goes on after a paid revive: the world's step back to 1/60 s, braking off, fhDoing.
    std::function<void(GameMain& run)> reviveRun;
    /// Shows the not-enough-balance dialog over this one (its child at z 2) with balanceTexts.
    std::function<void(ReviveLayer& offer)> openBalance;
    /// Opens the task settlement dialog over the run (z 7) from this offer's hand-over.
    std::function<void(GameMain& run, ReviveLayer& offer)> openSettlement;
    /// Opens the results layer over the run (z 7) with the run's distance and coins.
    std::function<void(GameMain& run, unsigned distance, unsigned coins)> openResults;

    AppDelegate* app = nullptr;                     ///< the sound and music settings
    std::vector<savestore::Element*> taskElements;  ///< the current tasks' elements (not owned)
    std::vector<bool> taskDoneThisRun;              ///< per slot: completed during this run
    bool anyTaskDone = false;                       ///< one of taskDoneThisRun is true
    int tasksDoneAtStart = 0;                       ///< TotalDianshu as loaded at the run's start
    std::vector<int> taskIds;                       ///< the current tasks' types, slot order
    savestore::Element* saveRoot = nullptr;         ///< the save document's root, from initDialog
    /// Copies of the run's members, taken by initDialog; a paid revive takes the raised revive counts back.
    int ownedSMKS = 0, spentSMKS = 0, runRevives = 0, totalRevives = 0;
    int reviveCost = 0;                                  ///< the SMKS this revive costs
    int countdown = 0;                                   ///< frames of the strip still to show: 2, 1, 0
    engine::Sprite* countdownPicture = nullptr;          ///< one 220 x 220 frame of the strip
    engine::RefPtr<engine::Texture2D> countdownTexture;  ///< the strip, for the later frames
    engine::Menu* menu = nullptr;                        ///< the revive and skip buttons
    std::array<std::string, 4> balanceTexts;             ///< OK, Cancel, line 1, line 2 of the balance dialog

private:
    void playEffect(const char* file) const;
    /// The run scene this dialog lies on, null when there is none.
    GameMain* run() const;
    /// Copies the run's SMKS and revive counters (nothing without a run).
    void takeRunCounters();
    /// From the skip's third step on: the menu music, then the next layer over the run.
    void endOffer();

    bool over_ = false;  // paid, skipped or expired: the offer is taken once
};
