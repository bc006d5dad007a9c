// What the world objects and the skill button read and call of the run layer that owns them, which
// they find as their parent. The run layer (GameMain) implements it, so nothing below the run
// includes the run's own header.
#pragma once

#include "engine/core/Geometry.h"

namespace engine {
class Node;
}

class RunSeam {
public:
    virtual ~RunSeam() = default;

    /// The distance run so far in whole metres: 0 before the first live frame, never falling.
    virtual int getCurrentSpace() const = 0;
    /// The coin entry point: lays formation `formation` (30 to 42) of coin kind `kind` right of
    /// `origin`.
    virtual void addNewJbWay(int kind, int formation, engine::Vec2 origin) = 0;

    /// The ship whose skill this run uses (0 = no skill).
    virtual int getSFdrunker() const = 0;
    /// Uses the charged ship skill.
    virtual void DoubleClicked() = 0;
    /// Stores whether a skill button is on screen.
    virtual void setSFbutton(bool shown) = 0;

    /// The save every screen makes before it replaces the run's scene.
    virtual void saveBeforeLeaving() = 0;

    /// Hit by a deadly body without protection, until a revive.
    bool isCrashed() const { return crashed; }
    /// A paid revive brings the crashed run back: from the revive, which starts the run's rolls
    /// again, until the submarine's move back ends (isCrashed is still true meanwhile).
    bool isReviving() const { return reviving; }
    /// A shield, a boost or a magnet is on.
    bool isShieldOn() const { return shieldOn; }
    bool isBoostOn() const { return boostOn; }
    bool isMagnetOn() const { return magnetOn; }

protected:
    // The run layer sets these; the objects below only read them.
    bool crashed = false;   ///< hit by a deadly body without protection, until a revive
    bool reviving = false;  ///< revived, the submarine moving back; cleared with crashed
    bool shieldOn = false;  ///< a shield (pickup, ship skill or revive) is up
    bool boostOn = false;   ///< the boost pickup's effect is on
    bool magnetOn = false;  ///< a magnet (pickup or ship skill) is on
};

/// The run layer `node` is, or null when it is none (a world object built outside a run).
RunSeam* asRun(engine::Node* node);
