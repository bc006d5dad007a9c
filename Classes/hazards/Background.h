// The obstacle field: the run layer's child that streams deadly obstacles in from the right.
// Waves of single poles and pole formations chosen by distance, each followed by a chance of a
// coin trail; warning-then-torpedo attacks; the poles' speed; and its side of the laser handshake
// (it lays nothing new while a wave is pending and says when it is empty).
#pragma once

#include <box2d/b2_math.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "hazards/Sprite.h"
#include "submarine/BodyRegistry.h"

class AppDelegate;
class RunSeam;

/// A torpedo and the flame that follows it.
struct FlamePair {
    engine::RefPtr<Sprite> torpedo;
    engine::RefPtr<engine::ParticleSystem> flame;
};

class Background : public engine::Node {
public:
    /// `bodies` is the run's; the field starts at -21 m/s. It must be added to the run layer before
    /// the scene starts.
    explicit Background(BodyRegistry* bodies);
    /// Unschedules every timer and removes every obstacle with its body.
    ~Background() override;

    /// Reseeds, draws coinBase, measures the pole lengths and lays the first wave of three poles.
    void onEnter() override;
    /// Lets go of the four lists; the obstacles stay children.
    void onExit() override;
    /// Culls and lays waves, pauses the attacks for a laser wave, moves the warning signs, culls
    /// the torpedoes and raises fieldClear once the field is empty for a pending laser wave.
    void update(float dt) override;

    /// The current pole speed: the last pole's, else the stored one (-21 at the start).
    float getSudu();
    /// Gives every pole the horizontal speed and keeps its whole part for new poles; warning signs
    /// and torpedoes keep theirs.
    void setSudu(float v);

    // ---- warning and torpedo attacks (FieldAttacks.cpp)

    /// The attack roll: one time in two, 0 to 3 signs, 3 s apart.
    void sendJGfunction(float ignored);
    /// true: stops the roll and every sign still to come; false: rolls every 8 s.
    void stopAllJGupdate(bool stop);
    /// One-shot timers: the second and third sign of an attack.
    void delay2(float ignored);
    void delay3(float ignored);
    /// One-shot timer, 1 s after a sign is placed: the signs stop following the submarine.
    void gzongFunction(float ignored);
    /// A warning sign at x, at the submarine's whole-metre height; the first argument is unused.
    void addJGsprite(int unused, int x);
    /// A torpedo with its flame and sound from `start` (metres); the first argument is unused.
    void addZDsprite(int unused, b2Vec2 start);
    /// Every frame once a torpedo was launched: the flames just behind their torpedoes.
    void update2(float ignored);
    /// The end of a sign's glide.
    void over(engine::Node* sign);

    // ---- waves

    /// n + 1 single poles from x, one spacing apart, each followed by a coin roll.
    void addYLsprite(int n, int x);
    /// Formation `index` (0 to 20) at x, then a coin roll behind it; other indices lay nothing.
    void addYLsprite2(int index, int x);
    /// lo + draw % (hi - lo + 1); lo when lo > hi. One draw, no reseed.
    static int GetRandomInteger(int lo, int hi);

    /// The formations: each lays its poles from x0 and sets coinTrailX.
    void addShape0(int x0);
    void addShape1(int x0);
    void addShape2(int x0);
    void addShape3(int x0);
    void addShape4(int x0);
    void addShape5(int x0);
    void addShape6(int x0);
    void addShape7(int x0);
    void addShape8(int x0);
    void addShape9(int x0);
    void addShape10(int x0);
    void addShape11(int x0);
    void addShape12(int x0);
    void addShape13(int x0);
    void addShape14(int x0);
    void addShape15(int x0);
    void addShape16(int x0);
    void addShape17(int x0);
    void addShape18(int x0);
    void addShape19(int x0);
    void addShape20(int x0);

    std::vector<engine::RefPtr<Sprite>> poleList;     ///< live poles in laying order; the last leads
    std::vector<engine::RefPtr<Sprite>> warningList;  ///< live warning signs, in the order placed
    std::vector<engine::RefPtr<Sprite>> torpedoList;  ///< live torpedoes
    std::vector<FlamePair> flamePairs;                ///< every live torpedo with its flame
    bool fieldClear = false;      ///< empty for the pending laser wave; the laser layer consumes it
    bool fieldClearSent = false;  ///< fieldClear was raised for this laser wave
    bool warnScheduleOn = false;  ///< the attack roll counts as scheduled
    int firstWaveCount = 2;       ///< the first wave has firstWaveCount + 1 poles
    int fieldSpeed = -21;         ///< m/s of new poles
    float heightMiddle = 0;       ///< the length of a middle (and of every single) pole, points
    float heightShort = 0;
    float heightLong = 0;
    float torpedoWidth = 0;              ///< of "yulei1.png", taken at each launch
    bool trackingOn = false;             ///< the signs follow the submarine's height
    float signHalfWidth = 0;             ///< signs stand at W - signHalfWidth
    int warnMode = 0;                    ///< signs of the last roll that passed its test (0 to 3)
    bool glideOn = false;                ///< the signs glide to the tracked height
    float trackedHeroY = 0;              ///< the submarine's height at the last tracking frame, metres
    float signY = 0;                     ///< the signs' last tracked height, points
    bool lastWasFormation = false;       ///< the last wave of the field's own timing was a formation
    AppDelegate* application = nullptr;  ///< its effectsOn gates the torpedo sound
    float coinTrailX = 0;                ///< where a formation's coin trail is laid
    int coinChance = 0;                  ///< percent, recomputed before each coin roll
    int coinBase = 0;                    ///< percent, 13 to 23, drawn on entering the scene

private:
    void layFormation(int index, int x0);
    void layNextWave();
    void rollCoinTrail(float x, int bonusNear, int bonusFar);
    void placeSign();
    void stopAttacks();
    std::size_t cullPoles();
    std::size_t moveSigns();
    std::size_t cullTorpedoes();

    RunSeam* run() const;
    bool laserPending() const;
    b2Body* heroBody() const;
    int currentSpace() const;

    engine::RefPtr<BodyRegistry> bodies;
};
