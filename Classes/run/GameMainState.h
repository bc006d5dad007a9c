// The run layer's state, grouped by the part of the run that changes it. GameMain derives from
// each, so every field keeps its name (run->runCoins); the comment on each struct names the files
// that change its fields (the others only read them): first the part it belongs to, then the
// few other places that set one of them, each for the reason given.
#pragma once

#include <box2d/b2_math.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "shell/SaveStore.h"

namespace engine {
class Node;
class ParticleSystem;
class ProgressTimer;
class Sprite;
}  // namespace engine

/// The run's copies of the two documents, the run counters, the persistent keys and the current
/// tasks (GameMainCounters.cpp; the power-ups and the revive offer count through its methods).
/// GameMainTasks.cpp marks the tasks done and, for the rank chain, sets tasksDone and taskLevel
/// and pays the rank's coins and SMKS into savedALLTotalCoin and ownedSMKS; the frame loop in
/// GameMainLoop.cpp sets metres and counts propsPicked.
struct RunCounters {
    std::unique_ptr<savestore::Document> saveDoc;       ///< the run's copy of the save file
    std::unique_ptr<savestore::Document> permanentDoc;  ///< the run's copy of PermanentData.xml
    savestore::Element* saveRoot = nullptr;             ///< saveDoc's root; null when not loaded
    savestore::Element* permanentRoot = nullptr;        ///< permanentDoc's root; null when not loaded
    std::vector<savestore::Document*> xmlDocs;          ///< handed to the overlays: saveDoc only
    int runCoins = 0;                                   ///< coins of this run
    int runMetres = 0;                                  ///< the shown distance (compared unsigned)
    int metres = -1;                                    ///< whole metres run (the frame loop)
    int runScore = 0;                                   ///< set at every save
    int propsPicked = 0;                                ///< pickups taken (the frame loop)
    int runFishHits = 0;                                ///< counted fish hits
    int runRevives = 0;                                 ///< revives of this run
    int runSkillUses1 = 0;                              ///< skill uses with selected submarine 1
    int runSkillUses2 = 0;                              ///< skill uses with selected submarine 2
    int runSkillCoins3 = 0;          ///< coins while the skill of selected submarine 3 is on
    int runSkillCoins4 = 0;          ///< coins while the skill of selected submarine 4 is on
    int runShip5Metres = 0;          ///< the shown distance while selected submarine 5 runs
    unsigned bestRunCoins = 0;       ///< HighGetCoin, raised by saveFile
    unsigned bestMetres = 0;         ///< HighScore, raised by saveFile
    unsigned bestMetresAtStart = 0;  ///< HighScore as loaded
    int bestMetresCoins = 0;         ///< HighScoreCoin: the coins of the best distance's run
    int savedALLTotalCoin = 0;       ///< the balance: as loaded, plus rewards and credits
    int ownedSMKS = 0;               ///< SMKS gems owned
    int tasksDone = 0;               ///< completed tasks
    int tasksDoneAtStart = 0;        ///< completed tasks as loaded
    int taskLevel = 0;               ///< the rank
    int totalRevives = 0;            ///< lifetime revives
    int spentSMKS = 0;               ///< SMKS spent on revives
    int pickedShields = 0, pickedBoosts = 0, pickedMagnets = 0, pickedChests = 0, pickedSMKS = 0;
    /// The five picked counters as loaded: the counter less this is this run's pickups.
    int pickedShieldsAtStart = 0, pickedBoostsAtStart = 0, pickedMagnetsAtStart = 0, pickedChestsAtStart = 0,
        pickedSMKSAtStart = 0;
    int savedLJTotalFHTimes = 0, savedLJTotalGetFHZTimes = 0, savedLJTotalGetCLTimes = 0,
        savedLJTotalGetBXTimes = 0, savedLJTotalGetZTQTimes = 0, savedLJTotalZSW = 0;
    int savedALLTotalSCore = 0, savedALLTotalSpace = 0, savedTotalScore = 0;
    int savedTotalcoin = 0, savedTotalspace = 0, savedTotalZSW = 0, savedTotalUSEfyqtKQFHZnum = 0,
        savedTotalUSEhjqKQTJQtnum = 0, savedTotalUSEclqtGetCoin = 0, savedTotalUSEfhqtGetCoin = 0,
        savedTotalUSEryqtGospace = 0;
    bool hintFaded = false;  ///< the start hint's fade has begun

    std::vector<int> taskIds;                                ///< type of each current task
    std::vector<savestore::Element*> taskElements;           ///< its RWTX task element
    std::vector<savestore::Element*> permanentTaskElements;  ///< its TaskData partner
    std::vector<std::string> taskTexts;                      ///< its description
    std::vector<bool> taskDoneThisRun;                       ///< completed during this run
    std::string taskTextKey;                                 ///< "taskString" or "taskStringY"
    bool fishHitCounting = false;                            ///< a current task counts fish hits

    bool leftRun = false;  ///< saved before leaving: the files belong to the next scene
};

/// The speed stages and the boosts (GameMainStages.cpp). The crash (GameMainCrash.cpp) clears
/// heroUnpinned and jointPendingDestroy when it stops a boost's move; choosing the submarine
/// (GameMain.cpp) sets boostDistance from its level.
struct RunStages {
    bool stageFired[5] = {};              ///< each speed stage has fired
    bool lastStageReached = false;        ///< the last stage has fired
    float stageSpeed = 0;                 ///< the speed a boost returns to
    float boostTravelled = 0;             ///< travel since the running boost started
    engine::Node* boostEffect = nullptr;  ///< the boost's flames while they show
    bool heroUnpinned = false;            ///< the submarine is moved by an action; its body follows it
    bool jointPendingDestroy = false;     ///< the joint goes on the next boost frame
    bool slowdownDone = false;            ///< the slowdown has reached stageSpeed
    bool handBackDone = false;            ///< the running boost has handed the submarine back
    b2Vec2 boostHomePos{0, 0};            ///< the body at the running boost's start: the hand-back's x
    int boostDistance = 100;              ///< travel of a pickup's boost
};

/// The ship skill, its charge and the power-ups' effects (GameMainPowerUps.cpp). Building the run
/// (GameMain.cpp) chooses the submarine, its skill and charge threshold, places the charge bar,
/// clears skillButtonShown (which the skill button then sets through setSFbutton) and zeroes
/// skillSoundId on exit; the boost of submarine 2's skill turns skillOn on (GameMainStages.cpp);
/// the revive (GameMainCrash.cpp) raises its shield in shieldEffect.
struct RunPowerUps {
    bool skillOn = false;                     ///< the ship skill's effect is on
    int shipChosen = 0;                       ///< the selected submarine, 0 to 5
    int shipUsed = 0;                         ///< the submarine whose skill the run uses; 0 = no skill
    int skillValue = 0;                       ///< the skill's strength (seconds or travel); 0 = no skill
    int coinsToCharge = 0;                    ///< coins that charge the skill
    int chargeCount = 0;                      ///< coins collected towards the next use
    bool skillButtonShown = false;            ///< the skill button is on screen
    unsigned skillSoundId = 0;                ///< effect id of the looping skill sound; 0 when none plays
    engine::Sprite* chargeBarBack = nullptr;  ///< the charge bar's back
    engine::ProgressTimer* chargeBarFill = nullptr;  ///< the charge bar's fill over it
    engine::Node* shieldEffect = nullptr;            ///< the shield's rings while they show
    engine::Node* magnetEffect = nullptr;            ///< the magnet's field while it shows
    engine::Node* starsEffect = nullptr;             ///< skill 4's stars while they show
    engine::Vec2 chargeBarPos;                       ///< centre of the skill icon
};

/// The crash, game over and the revive (GameMainCrash.cpp). Building the run (GameMain.cpp) clears
/// dying, braking and brakeSpeed; the shield's end (GameMainPowerUps.cpp) clears reviveGuard; the
/// deadly contact (GameMainLoop.cpp) sets savedHeroPos.
struct RunCrash {
    bool dying = false;                           ///< the crash animation runs
    bool braking = false;                         ///< the world brakes after the crash
    bool reviveGuard = false;                     ///< just revived: nothing is deadly
    float brakeSpeed = 0;                         ///< the crash's braking speed
    b2Vec2 savedHeroPos{0, 0};                    ///< the submarine's body at the last deadly contact
    engine::ParticleSystem* sandCloud = nullptr;  ///< the crash's sand (tag 12) while it shows
    engine::Node* reviveGlow = nullptr;           ///< the glow of a resuming run while it grows
};
