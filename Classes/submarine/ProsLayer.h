// The pickup spawner: the run layer's child that rolls every 4 s whether a power-up pickup comes,
// sends it in from the right with a motion streak behind it, removes the pickups that leave on
// the left, and takes its side of the laser handshake (it stops rolling while a wave is pending
// and says when it is empty).
#pragma once

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "submarine/LaserPartners.h"
#include "submarine/BodyRegistry.h"

class Props;
struct LaserFlags;

/// The tag of a pickup's streak among the spawner's children.
inline constexpr int kTagStreak = 206;
/// Seconds between two spawn rolls.
inline constexpr float kPropRollSeconds = 4;

class ProsLayer : public PropsHandshake {
public:
    /// `bodies` is the run's; builds nothing. The spawn chance is read when it enters the scene.
    explicit ProsLayer(BodyRegistry* bodies);
    /// Unschedules every timer; the pickups go with their bodies and streaks.
    ~ProsLayer() override;

    /// Reseeds, starts an empty propPairs and clears the handshake flags, reads the spawn chance
    /// from the save file, then rolls every 4 s and runs the per-frame step.
    void onEnter() override;
    /// Lets go of propPairs; the pickups and streaks stay children.
    void onExit() override;
    /// While a laser wave is pending the roll is stopped (on every such frame, whoever restarted
    /// it); then the cull; then propsClear is raised once the spawner holds nothing for the wave.
    void update(float dt) override;

    /// The spawn roll: a draw of 100 at most spawnChance brings one pickup of a drawn kind.
    void addPros_update(float dt) override;
    /// Sends in `count` pickups of the kind, each with its streak, half a screen beyond the right
    /// edge at mid-height; `point` is not used.
    void addPros(int count, int kind, engine::Vec2 point);
    /// Every frame once a pickup was added: each streak to its pickup's body.
    void onUpdate(float dt);
    /// Removes every pickup with its streak and body (the crash).
    void RemoveAllProps();
    /// Removes the pickup with its streak and body, if it is one of propPairs' pickups: the
    /// run scene's way to take a collected pickup away.
    void removeProp(Props* prop);
    /// Stores the scroll speed; the pickups keep their own.
    void setsudu(float speed) { propsSpeed = speed; }

    /// [pickup, its streak, pickup, its streak, ...] in the order of creation.
    std::vector<engine::RefPtr<engine::Node>> propPairs;
    bool magnetSkillOn = false;  ///< the magnet ship skill is on (the run scene's flag)
    int spawnChance = 0;         ///< percent: the XYXLevel level's coin value
    float propsSpeed = 0;        ///< m/s, the last scroll speed given

private:
    void cullProps();
    const LaserFlags* laserLayer() const;

    engine::RefPtr<BodyRegistry> bodies;
};
