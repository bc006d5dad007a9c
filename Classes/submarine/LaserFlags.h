// The laser layer's flags of the laser handshake, which its partners (the obstacle field and the
// pickup spawner) read through the run layer's child at kTagLaserLayer. The laser layer derives
// from it; while there is no laser layer, nothing is pending.
#pragma once

struct LaserFlags {
    virtual ~LaserFlags() = default;

    /// A wave is armed or running: the field and the spawner lay nothing new until it ends.
    bool laserPending = false;
    /// The obstacle field's clear flag was consumed in this wave.
    bool fieldClearSeen = false;
    /// The pickup spawner's clear flag was consumed in this wave.
    bool propsClearSeen = false;
};
