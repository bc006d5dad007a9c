// What the obstacle objects and the obstacle field share: the frames of the obstacle sheet, the
// size of a fresh sprite of a frame, and the reseed with the current second.
#pragma once

#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class SpriteFrameCache;
}

/// The frames of "backGround/Barrier/barrier.plist": the loading screen's handle, else the shared
/// cache (tests load the sheet into it themselves).
engine::SpriteFrameCache& barrierFrames();
/// The bounding box of a fresh sprite of the frame (its content size: it is neither turned nor
/// scaled); zero when the cache has no such frame.
engine::Size frameSize(engine::SpriteFrameCache& frames, const std::string& name);
/// Reseeds the one process-wide generator with the current second (through the clock seam).
void reseedWithCurrentSecond();
