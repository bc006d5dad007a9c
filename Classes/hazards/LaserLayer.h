// The laser layer: from time to time it empties the screen (with the obstacle field and the pickup
// spawner, through the laser handshake), slides pairs of emitters in at one to four lanes, charges
// them, fires deadly beams that blink three times, then retracts and lets normal play resume.
#pragma once

#include <box2d/b2_polygon_shape.h>

#include <vector>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "shell/LoopedSounds.h"
#include "shell/RunTags.h"
#include "submarine/BodyFollower.h"
#include "submarine/BodyRegistry.h"
#include "submarine/LaserFlags.h"

class AppDelegate;
class Background;
class RunSeam;
class PropsHandshake;

/// A beam or glow picture with its deadly body. The body stays where it was made, so drawing the
/// picture at its body is drawing it where it was put.
using LaserBeam = BodyFollower<engine::Sprite>;

/// Tags of the layer's children; the beams' are the ones the contact dispatch treats as deadly.
inline constexpr int kTagEmitterLeft = 400;
inline constexpr int kTagEmitterRight = 401;
inline constexpr int kTagBeam = kTagLaserBeam;
inline constexpr int kTagBeamGlow = kTagLaserBeam2;

class LaserLayer : public engine::Layer, public LaserFlags {
public:
    /// `bodies` is the run's; nothing is built and no wave is pending.
    explicit LaserLayer(BodyRegistry* bodies);
    /// Clears the lists, stops every timer and removes every child (the beams' bodies go with
    /// them); a laser sound still looping stops.
    ~LaserLayer() override;

    /// The run layer's factory: a new autoreleased layer, initialised by initDialogLayer.
    static LaserLayer* initLayer(BodyRegistry* bodies);
    /// Takes the application object; with one, reseeds with the current second and turns the
    /// per-frame step on.
    void initDialogLayer();

    /// The laser's side of the handshake: consumes the partners' clear flags of a pending wave and
    /// starts the wave once both were seen.
    void update(float dt) override;
    /// Stops the laser sound if it loops: it must not outlive the run.
    void onExit() override;

    /// The arming roll, a repeating timer: 21 times in 100 it arms a wave of 1 to 4 lanes and
    /// unschedules itself. While a wave is armed or running it draws nothing.
    void addsprite(float elapsed);
    /// Measures the beam, draws the lanes of `lanes` lanes into laneYs and slides the emitters in.
    void addLaser(int lanes);
    /// A pair of emitters per lane, sliding in from both edges.
    void sprite1(int lanes, std::vector<float> ys);
    /// A left emitter is in: every emitter charges; the beams come 0.38 s later.
    void bg1change(engine::Node* node);
    /// One-shot: the sound starts, the emitters hold their charged look, the beams begin.
    void addCenterLaser(float elapsed);
    /// One-shot, rescheduled: the beam and glow of the next lane, until every lane has one.
    void addCenter2(float elapsed);
    /// beamShape and glowShape: the strip a beam kills in, in metres around the body.
    void setPolygonShape();
    /// The last lane has blinked: the beams and their bodies go, the sound stops, the emitters
    /// slide out. Once per wave.
    void bg2change(engine::Node* node);
    /// An emitter is out: it goes; the first one of a wave ends the wave and restarts the rolls.
    void removesprite(engine::Node* node);

    std::vector<float> laneYs;  ///< lane heights of the current wave, points, in lane order
    engine::RefPtr<BodyRegistry> bodies;
    float beamHeight = 0;                               ///< of a sprite of "laser/laser9.png"
    int laneCount = 0;                                  ///< lanes of the armed wave, 1 to 4
    std::vector<engine::RefPtr<LaserBeam>> beamBodies;  ///< the beams (tag 402) with their bodies
    std::vector<engine::RefPtr<LaserBeam>> glowBodies;  ///< the glows (tag 403) with their bodies
    bool reArmed = false;                               ///< the end of this wave has restarted the rolls
    bool waveStarted = false;                           ///< addLaser has run for this wave
    bool retractStarted = false;                        ///< the retraction of this wave has begun
    b2PolygonShape beamShape;
    b2PolygonShape glowShape;
    AppDelegate* application = nullptr;  ///< its effectsOn gates the laser sound
    unsigned laserSoundId = 0;           ///< the looping laser sound; 0 when none plays
    int laneIndex = -1;                  ///< lane of the last beam placed

private:
    void restartRolls();
    bool crashHoldsRolls() const;
    void layPolesAfterWave(Background& field);
    RunSeam* run() const;
    Background* field() const;
    PropsHandshake* props() const;

    LoopedSounds loops_;      // the laser sound, stopped on exit and with the layer
    bool polesOwed_ = false;  // a wave ended in a crash: its pole wave comes with the revive
};
