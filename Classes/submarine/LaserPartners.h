// The pickup spawner as the laser layer uses it in the laser handshake: its two clear flags and
// its spawn roll, which the laser layer schedules again on the spawner after every wave. The
// spawner (ProsLayer) derives from it and stops that roll itself while a wave is pending.
#pragma once

#include "engine/scene/Node.h"

class PropsHandshake : public engine::Node {
public:
    /// The spawner is empty for the pending wave; the laser layer consumes it.
    bool propsClear = false;
    /// propsClear was raised in this wave; the laser layer clears it when the wave ends.
    bool propsClearSent = false;

    /// The spawn roll, a repeating timer of 4 s on the spawner. `&PropsHandshake::addPros_update`
    /// and the spawner's own `&ProsLayer::addPros_update` name the same timer.
    virtual void addPros_update(float dt) = 0;
};
