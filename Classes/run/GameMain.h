// The run layer, the only child of the run's scene. For now the part the shell's widgets lean
// on: the skill charge and its use, the flags the skill button reads, touch input at priority 1
// and the back key; the world, the counters and the dialogs join it as the run is built out.
#pragma once

#include "engine/Scene.h"

class AppDelegate;

/// The run layer's touch priority: after the skill button (0) and the engine's scroll view (0).
inline constexpr int kRunTouchPriority = 1;

class GameMain : public engine::Layer {
public:
    /// A new scene holding a new run layer as its only child (left out when it cannot be built).
    static engine::Scene* scene();
    /// A new autoreleased run layer; null when it cannot be initialised.
    static GameMain* create();

    /// Sets ISrunding: a run is in progress.
    GameMain();
    /// Clears ISrunding.
    ~GameMain() override;

    /// Fails without the application object.
    bool init() override;

    /// Uses the charged ship skill: with the charge at its threshold the charge starts again at 0
    /// and, when the run has a skill value, the skill's sound plays. Below the threshold: nothing.
    void DoubleClicked();
    /// The ship whose skill this run uses (1 to 4 while a skill button exists; 0 = no skill).
    int getSFdrunker() const { return shipUsed; }
    /// Stores whether a skill button is on screen; a new one is made only while this is false.
    void setSFbutton(bool shown) { skillButtonShown = shown; }

    /// Targeted at priority 1, swallowing: after the skill button (0, not swallowing), so a tap
    /// on the button also steers.
    void registerWithTouchDispatcher() override;
    /// Claimed while the submarine has not crashed: the finger is down.
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    /// A lost touch lets go like a lifted finger, so the submarine does not keep climbing.
    void touchCancelled(engine::Touch* touch) override;
    /// Back to the main menu (once).
    void keyBackClicked() override;

    AppDelegate* app = nullptr;  ///< the application object: the sound and music settings

    bool crashed = false;     ///< hit by a deadly body without protection, until a revive
    bool shieldOn = false;    ///< a shield (pickup, ship skill or revive) is up
    bool boostOn = false;     ///< the boost pickup's effect is on
    bool magnetOn = false;    ///< a magnet (pickup or ship skill) is on
    bool fingerDown = false;  ///< a claimed touch is down

    int shipChosen = 0;             ///< the selected submarine, 0 to 5
    int shipUsed = 0;               ///< the submarine whose skill the run uses; 0 = no skill
    int skillValue = 0;             ///< the skill's strength (seconds or travel); 0 = no skill
    int coinsToCharge = 0;          ///< coins that charge the skill
    int chargeCount = 0;            ///< coins collected towards the next use
    bool skillButtonShown = false;  ///< the skill button is on screen
    unsigned skillSoundId = 0;      ///< effect id of the looping skill sound

private:
    bool leaving_ = false;  // the back key was taken: the main menu is on its way
};
