// The run layer, the only child of the run's scene: it owns the run's physics world and every
// world object in it, steers the submarine, dispatches the contacts, runs the distance and the
// speed stages, holds the head-up display and keeps the run's counters with their saving. Built in
// full by create(); createEmpty() gives the bare layer (world and coin batch) on which the world
// objects' own tests build what they need.
#pragma once

#include <box2d/b2_math.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "run/GameMainState.h"
#include "run/TaskCatalogue.h"
#include "shell/LoopedSounds.h"
#include "shell/RunSeam.h"
#include "shell/RunTags.h"
#include "shell/SaveStore.h"
#include "submarine/BodyRegistry.h"

class AppDelegate;
class Background;
class CCBackGround;
class CCCcoin;
class CCFish;
class Hero;
class MyContactListener;
class ProsLayer;
class SceneMask;
class b2Body;
class b2Fixture;
class b2Joint;
class b2World;
namespace engine {
class Label;
class ParticleSystem;
class ProgressTimer;
class Sprite;
class SpriteBatchNode;
}  // namespace engine
namespace tinyxml2 {
class XMLElement;
}

/// The coin batch node's z-order.
inline constexpr int kCoinBatchZ = 1;

/// The run layer's touch priority: after the skill button (0) and the engine's scroll view (0).
inline constexpr int kRunTouchPriority = 1;

class GameMain : public engine::Layer,
                 public RunSeam,
                 public RunCounters,
                 public RunStages,
                 public RunPowerUps,
                 public RunCrash {
public:
    /// A new scene holding a new run layer as its only child (left out when it cannot be built).
    static engine::Scene* scene();
    /// A new autoreleased run layer, built in full (initDialog); null when it cannot be initialised.
    static GameMain* create();
    /// A new autoreleased bare run layer: the world, the coin batch, touches and the back key, and
    /// nothing else; null without the application object.
    static GameMain* createEmpty();

    /// Sets ISrunding: a run is in progress. Creates the physics world, before any world object.
    GameMain();
    /// Clears ISrunding unless a newer run layer exists (a restart builds the next run before
    /// this one goes); saves; removes the children (their bodies go with them), then ends the
    /// world: a world object still kept alive elsewhere forgets its body. Every loop the layer
    /// started stops with it.
    ~GameMain() override;

    /// Fails without the application object; then builds the run (initDialog), or for the bare
    /// layer adds only the coin batch node (left out when "prop/coin.png" cannot be loaded).
    bool init() override;

    /// Uses the charged ship skill (GameMainPowerUps.cpp): ignored while a skill is on or below
    /// the threshold; otherwise the charge starts again at 0 and, with a skill value, the skill
    /// of shipUsed runs with its looping sound and the bar in its running look.
    void DoubleClicked() override;
    /// The ship whose skill this run uses (1 to 4 while a skill button exists; 0 = no skill).
    int getSFdrunker() const override { return shipUsed; }
    /// Stores whether a skill button is on screen; a new one is made only while this is false.
    void setSFbutton(bool shown) override { skillButtonShown = shown; }
    /// The distance run so far in whole metres: 0 from the layer's construction, never falling.
    int getCurrentSpace() const override { return currentSpace; }

    /// Targeted at priority 1, swallowing: after the skill button (0, not swallowing), so a tap
    /// on the button also steers.
    void registerWithTouchDispatcher() override;
    /// Claimed while the submarine has not crashed: the finger is down.
    bool touchBegan(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    /// A lost touch lets go like a lifted finger, so the submarine does not keep climbing.
    void touchCancelled(engine::Touch* touch) override;
    /// The pause, as the pause button.
    void keyBackClicked() override;
    /// Stops every loop the layer started, whatever the sound settings say now.
    void onExit() override;

    // ==== assembly and lifecycle (GameMain.cpp) ====

    /// Builds the run: music, documents, the submarine choice, the world and its listener, the
    /// head-up display, the world objects with their tags and z-orders, input, timers and loops.
    void initDialog();
    /// The intro move: the submarine glides in for 2 s, then start.
    void onEnter() override;
    /// End of the intro move: the run is live, the submarine joined to the walls, the speed given.
    void start(engine::Node* node);
    /// Every frame: the bubble trail behind the submarine.
    void setParticleUpdate(float dt);
    /// The pause button: once, saves, pauses the director and opens the pause layer.
    void menuZTCallback(engine::Ref* sender);
    /// Removes the node from its parent with cleanup (the end of the hint's fade-out).
    void removeXNbtn(engine::Node* node);
    /// Reads the selected submarine, the skill it uses, its values and the charge threshold
    /// from the save file's root; a null root leaves submarine 0.
    void chooseShip(const tinyxml2::XMLElement* root);
    /// The skill icon's frame for a submarine (1 to 5), "" for any other.
    static std::string getWhichNLC(int ship);
    /// The boost pickup's travel for a submarine level: 100 + 100 per level 1 to 5, else 100.
    static int getINT(int level);
    /// Sets the joint that holds the submarine on its vertical line against the walls.
    void makeHeroJoint();

    // ==== frame loop, physics world, input and contacts (GameMainLoop.cpp) ====

    /// The four wall edges of the world (floor, ceiling, left, right) on one static body.
    void initPhysices();
    /// The run's per-frame step: the world step, the distance, the coins, the contacts.
    void update(float dt) override;
    /// Every frame: thrust up while the finger is down.
    void HC(float dt);
    /// Every frame: sinking while it is not.
    void HC2(float dt);
    /// 0.1 s after a ceiling bounce: lifted again while the finger is down.
    void collisionSJ(float dt);
    /// Drops coins that have left the screen and pulls those within the magnet's reach.
    void walkCoins();
    /// Dispatches every recorded contact, then takes away what was collected and taken.
    void dispatchContacts(float dt);
    /// Whether the fixture is one of the submarine's.
    bool isHeroFixture(const b2Fixture* fixture) const;
    /// A deadly body touched: the shield goes, or the run crashes.
    void deadlyContact();

    // ---- coins (GameMainCoins.cpp)

    /// The child with tag 16 that holds every coin and sparkle; null when there is none.
    engine::SpriteBatchNode* coinBatchNode() const;

    /// The coin entry point: lays formation `formation` (30 to 42) of coin kind `kind` 280 to 320
    /// points right of `origin` (its y is not used), at a random start row.
    void addNewJbWay(int kind, int formation, engine::Vec2 origin) override;
    /// The placement behind addNewJbWay; an id outside 30 to 42 lays nothing.
    void isWhichCoinAdd(int kind, int formation, engine::Vec2 origin);
    /// Creates one coin of the frame at `position` (coin batch space, in points) with its sensor
    /// body moving at coinSpeed; a coin of kind 2 spins, its cycle delayed by spinGroup / 100 s.
    /// Nothing without the coin batch node.
    void setPhysices(const std::string& frameName, engine::Vec2 position, int kind, int spinGroup);
    /// Stores the speed (metres per second) for new coins and gives it to every live coin.
    void setJbsudu(float speed);
    /// True when a and b (metres) are at most `radius` apart.
    static bool judgeDistance(b2Vec2 a, b2Vec2 b, float radius);
    /// Shows the sparkle of a collected coin at `position` (points); it removes itself.
    void addJBsunny(engine::Vec2 position);
    /// Removes the node from its parent with clean-up: the end of a sparkle.
    void xiaoshiJBsun(engine::Node* node);
    /// Takes a coin away: removes it from the coin batch with clean-up, which destroys its body
    /// (after the step when the world is stepping) and may free it.
    void removeCoin(CCCcoin* coin);

    /// The formation builders: the position of coin `index` of the formation for the cell size,
    /// the start row y0, the start column x0 and the two gaps; (0, 0) for an index out of range.
    static engine::Vec2 getjbposition_30(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_31(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_32(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_33(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_34(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_35(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_36(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_37(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_38(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_39(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_40(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_41(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);
    static engine::Vec2 getjbposition_42(int index, int cellWidth, int cellHeight, float y0, float x0,
                                         float letterGap, float wordGap);

    // ==== counters and saving (GameMainCounters.cpp) =====================================
    // The run's own copies of the two documents, the run counters, the 31 persistent keys of
    // TotalSingle / TotalData (loaded and written from one table) and the current tasks.

    /// Opens both documents from the writable folder, reads the persistent keys (getXMLdata) and
    /// starts following the shell's reward credits, so the balances stay current.
    void loadXML();
    /// Reads the 31 persistent keys of the save file's TotalSingle into their counters and sets
    /// the run counters to 0.
    void getXMLdata();
    /// Picks the up to three current tasks (the first tasks not completed) and sets
    /// fishHitCounting.
    void initPaseData();
    /// The shown distance: `metres` + 1; past 200 shown metres the start hint fades out, once.
    void setXMLspace(unsigned metres);
    /// One collected coin: +2, or +4 while the skill of selected submarine 4 is on.
    void setXMLjb(int ignored);
    /// `coins` more coins of this run, shown on the coin counter (a coin, a chest).
    void addRunCoins(int coins);
    /// One SMKS gem more, given by the skill of selected submarine 5.
    void countSkillGem();
    /// A paid revive: `cost` SMKS go from the owned to the spent, and the revive counts in this
    /// run and in the lifetime, stopping at the top instead of wrapping.
    void countPaidRevive(int cost);
    /// One collected coin while the skill of selected submarine 3 or 4 is on.
    void setXMLship(int ignored);
    /// One taken pickup, by its tag (200 to 204); other tags count nothing.
    void setXMLprops(int tag);
    /// One counted fish hit.
    void setXMLzsw();
    /// One skill use of selected submarine 1 or 2.
    void setXMLDouble();
    /// The score: the shown distance plus 10 per pickup.
    void setXMLscroe();
    /// Writes the run's counters into both documents and saves the pair. Once the run has saved
    /// before leaving, the next scene owns the files and this writes nothing.
    void saveFile();
    /// The save that every handler replacing the run scene makes before it builds the next one:
    /// that scene then loads what the run has; the run writes nothing afterwards.
    void saveBeforeLeaving() override;
    /// Stops following the credits and closes both documents (after the last save).
    void removeXML();
    /// The save file's root element of the run's own copy; null until the documents are open.
    const tinyxml2::XMLElement* runSaveRoot() const;

    engine::Label* coinLabel = nullptr;  ///< the head-up coin counter, built with the display

    // ==== end of counters and saving =====================================================

    AppDelegate* app = nullptr;  ///< the application object: the sound and music settings

    // The run's flags the objects below read through RunSeam; only the run layer sets them.
    using RunSeam::boostOn;
    using RunSeam::crashed;
    using RunSeam::magnetOn;
    using RunSeam::reviving;
    using RunSeam::shieldOn;
    bool fingerDown = false;  ///< a claimed touch is down

    int currentSpace = 0;  ///< whole metres run, as getCurrentSpace gives them

    /// Every body of the run is made here for the node that owns it; it holds the world. Step the
    /// world through it, so bodies let go during a step are destroyed right after.
    engine::RefPtr<BodyRegistry> bodies;
    /// The run's physics world (bodies' world): zero gravity, made with the layer and deleted with it.
    b2World* world = nullptr;

    // Their values from the start: the placement sets them again, but a coin may be made before.
    float coinSpeed = 0;      ///< metres per second of every coin body; 0 until the run starts
    int coinCellWidth = 36;   ///< formation cell width in points; also a coin body's width
    int coinCellHeight = 36;  ///< formation cell height in points; also a coin body's height
    int coinLetterGap = 52;   ///< points from one letter's last column to the next one's first
    int coinWordGap = 72;     ///< points from formation 30's first word to its second

    // ==== speed stages and boosts (GameMainStages.cpp) ====

    /// Fires the stage whose band holds `metres`, once each.
    void setSuduDis();
    /// Starts a boost at the taken boost pickup.
    void startPickupBoost(engine::Vec2 point);
    /// Starts the boost of submarine 2's skill.
    void startSkillBoost();
    /// Both starts: the flames at `flames`, the speed, the submarine's move to the centre.
    void beginBoost(engine::Vec2 flames, bool fromPickup);
    /// The speed part of both starts.
    void setJCgudoing(bool fromPickup);
    /// One frame of a boost of that travel: true once it has ended.
    bool boostStep(float travel);
    /// One boost frame of the pickup's boost (travel boostDistance) and of the skill's (skillValue).
    void getDis();
    void getSFDis();
    /// Every frame after a boost's travel: the world slows to the stage speed.
    void showdown(float dt);
    /// The end of the slowdown: the world, the coins and the magnet at the stage speed again.
    void reachStageSpeed();
    /// Ends the running boost at once, as its end would have: the submarine handed back to its
    /// home x and joined there, the flames gone, the world at the stage speed (a crash).
    void cutBoostShort();
    /// Every frame of a boost: the flames trail the submarine.
    void updateZ1(float dt);
    /// End of the submarine's moves: it is joined to the walls again.
    void setJCdong(engine::Node* node);
    /// End of the flames' blink: they go.
    void xiaoshi1(engine::Node* node);
    /// Gives the scroll speed `v` to the backdrop, the obstacle field and the pickups; the coins
    /// and the fish take theirs apart.
    void setScrollSpeed(float v);

    // ==== power-up effects and ship skills (GameMainPowerUps.cpp) ====

    /// The charge bar in its running look at the point: it drains while the skill runs.
    void addJNLQsprite(engine::Vec2 point);
    /// One-shot, skillValue seconds after the use of skill 1, 3 or 4: the skill ends.
    void setDoubleTimeDoing(float dt);
    /// The end of any skill: the bar back in its charging look, the skill off, its loop stopped.
    void endSkill();
    /// Ends a running skill at once, without its blink: its timers stop, its effect goes, then
    /// endSkill. A crash cuts the boost short (it runs on live frames only); the end of the run
    /// cuts whatever skill still runs, so nothing of it plays or shows under what follows.
    void cutSkillShort();
    /// One-shot warnings 2 s before the shield, magnet or stars end: they blink, then go.
    void setFHZgudoing(float dt);
    void setCLgudoing(float dt);
    void setFH2gudoing(float dt);
    /// Every frame while the shield, magnet or stars show: they follow the submarine.
    void updateZ0(float dt);
    void updateZ2(float dt);
    void updateZ10(float dt);
    /// Ends of the blinks: the shield, magnet or stars go.
    void xiaoshi0(engine::Node* node);
    void xiaoshi2(engine::Node* node);
    void xiaoshi10(engine::Node* node);

    // ==== end of power-up effects and ship skills ====

    // ==== the layers over the run (GameMainDialogs.cpp) ====

    /// The pause layer over the run (z 9, tag 7), handed the run's tasks, documents and counters.
    void openPauseLayer();
    /// The results layer over the run (z 7) with the run's shown distance and coins.
    void openResultsLayer(unsigned distance, unsigned coins);

    // ==== the power-ups' and the skill's entry points (GameMainPowerUps.cpp) ====

    /// The skill's charge bar in its charging look at the point.
    void addJNLQSprite2(engine::Vec2 point);
    /// The effect of a taken pickup by its tag.
    void pickupEffect(int tag, engine::Vec2 point);
    /// A raised shield takes the hit and ends.
    void fhzDeal();
    /// Charges the ship skill by one collected coin.
    void chargeStep(float dt);

    // ==== tasks, rank chain and achievements (GameMainTasks.cpp) ====

    /// The last step of each running frame: every current task whose test now holds, in slot
    /// order, is marked completed in both documents (in memory; the next save writes them),
    /// announced and counted in the rank chain. A slot completes once per run.
    void dealTaskEveryTimes();
    /// Announces a completed task: its sound (with effects on) and a banner over the run.
    void setXMLtaskComple(std::string text);
    /// One more completed task: every sixth raises the rank, up to 11, and pays the new rank's
    /// coins and SMKS into the run's balances.
    void setXMLtotolDianshu();
    /// The achievement grants that begin every save: the rank windows, the balance, the lifetime
    /// distance and the run's distance, marked in both documents.
    void setXMLCJTX();
    /// The counters the task tests read, as they are now.
    tasks::TaskCounters taskCounters() const;

    bool taskSlotDone[tasks::kMaxCurrentTasks] = {};  ///< the slot has completed: not tested again
    // ==== end of tasks, rank chain and achievements ====

    // ==== crash, game over, revive and restart (GameMainCrash.cpp) ====

    /// At the deadly contact: the bubbles go, the crash flash blinks, the shock wave shows.
    void setQPhzdoing();
    /// The first frame after the deadly contact: the pickups and their roll go, the fish turn,
    /// the submarine lets go of its line and drops to the seabed in 3.8 s.
    void crashStart();
    /// Every frame of the crash: the world brakes to rest in one second while `braking`; the
    /// submarine's body follows its node.
    void brakeStep();
    /// 0.8 s into the crash: the sand cloud.
    void Chuxian(float dt);
    /// End of the crash animation: the loops pause, then game over.
    void over(engine::Node* node);
    /// Game over: the run is saved and frozen, and the revive offer opens.
    void setSWdong();
    /// Opens the revive layer (z 7, tag 8) over the frozen run (GameMainDialogs.cpp).
    void openReviveLayer();
    /// The paid revive: counts it, runs the world again and resumes the same run under a
    /// six-second shield; the submarine moves back to where it crashed.
    void fhDoing();
    /// End of the move back: the run is live again, the submarine on its line.
    void Restart(engine::Node* node);
    /// 0.5 s after Restart: the submarine starts sinking.
    void dingshixiajiang(float dt);
    /// 4 s after the revive: the revive's shield blinks out like any shield, and its end
    /// (xiaoshi0) lifts the protection.
    void updateZ6(float dt);
    /// Ends of the revive glow's growth and of the crash flash's blinking.
    void xiaoshi6(engine::Node* node);
    void xiaoshi8(engine::Node* node);
    /// A new run in place of this one: saves first, so the new run loads what this one had.
    void restartRun();

    // ==== end of crash, game over, revive and restart ====

    // ==== state of the run the parts above share; what one part changes is in GameMainState.h ====

    bool runStarted = false;     ///< the intro move has ended; the run is live
    bool paused = false;         ///< the pause layer is open
    bool ceilingPushed = false;  ///< pushed off the ceiling with the finger down: no thrust till touch up
    bool engineSoundStarted = false;  ///< the first touch resumed the engine loop
    unsigned engineSoundId = 0;       ///< the looping engine sound
    unsigned ambientSoundId = 0;      ///< the looping ambient sound

    float timeStep = 1.0f / 60;     ///< one world step; 0 while the world is frozen
    float speed = 0;                ///< the scroll speed in m/s, negative leftwards
    float distanceAccumulator = 0;  ///< metres travelled: abs(speed) / 60 a live frame
    int magnetForce = 800;          ///< the magnet's pull on a coin
    float steerAccel = 0.6f;        ///< change of vertical speed a frame while steering
    float heroWidth = 0;            ///< the ship picture's size, taken on entering
    float heroHeight = 0;

    b2Body* wallBody = nullptr;  ///< the static body of the four edges
    b2Fixture* floorFixture = nullptr;
    b2Fixture* ceilingFixture = nullptr;
    b2Joint* heroJoint = nullptr;  ///< holds the submarine on its vertical line
    std::unique_ptr<MyContactListener> contactListener;

    CCBackGround* backdrop = nullptr;
    Background* obstacleField = nullptr;
    engine::Node* laserLayer = nullptr;
    CCFish* fishLayer = nullptr;
    ProsLayer* propsLayer = nullptr;
    Hero* hero = nullptr;
    engine::Label* distanceLabel = nullptr;
    engine::ParticleSystem* bubbleTrail = nullptr;

    /// Schedules the laser layer's wave roll every `seconds` (the speed stages).
    void setLaserSchedule(float seconds);

private:
    // The steps of initDialog, in its order.
    /// The skill icon and its charge bar, for a submarine with a skill.
    void addSkillCharge();
    /// The pause button, top right.
    void addPauseButton();
    /// The world objects with their z-orders and tags; the backdrop shows the best run so far.
    void addWorldObjects();
    /// The animated start hint, bottom right, until the run has gone some way.
    void addStartHint();
    /// The first coin formation, just past the launch base.
    void layFirstCoins();
    /// The coin counter with its icon and the distance.
    void addHeadUpDisplay();
    /// The bubble trail behind the submarine.
    void addBubbleTrail();
    /// The engine and ambient loops, paused until the first touch (the ambient one plays with
    /// effects on), and the ready sound.
    void startRunLoops();

    // The steps of dispatchContacts.
    /// What a contact pair did: nothing of the submarine's, handled, or the end of this frame's walk.
    enum class Dispatch { NoMatch, Done, EndWalk };
    /// The submarine on the floor or against the ceiling; false for any other pair.
    bool wallContact(b2Fixture* a, b2Fixture* b);
    /// The submarine (`heroNode`) touching `other`: a coin, a pickup, a fish, an obstacle or a
    /// laser. What is collected or taken is queued once, for takeAwayQueued.
    Dispatch dispatchPair(engine::Node* heroNode, engine::Node* other, std::vector<b2Body*>& queued);
    /// Takes away the queued coins and pickups and counts them.
    void takeAwayQueued(const std::vector<b2Body*>& queued, float dt);

    bool assemble_ = true;    // false for createEmpty
    unsigned runNumber_ = 0;  // this layer's place among the run layers made so far
    OwnedBody wallOwned_;     // the walls' body
    LoopedSounds loops_;      // stopped on exit and with the layer
};

/// A random integer from a to b, both included (a when a > b), after reseeding with the current
/// second.
int NGetRandomInteger(int a, int b);
/// One of the five start rows of a coin formation, in points, after reseeding with the current
/// second.
int NGetRandomIntegerH();
