// The sprites of the backdrop and the launch base: pictures and sheet frames by one name rule,
// added to their node where the layout tables put them. Their pictures stay in the texture cache.
#pragma once

#include <string>

#include "engine/core/Geometry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

/// One row of a layout table: what is shown, its anchor, its position in fractions of the
/// visible area's width and height, and its z-order.
struct BackdropPlace {
    const char* name;
    engine::Vec2 anchor;
    float x, y;
    int z;
};

/// A sprite of `name` added to `parent` with the anchor, position and z-order: a name with a
/// folder is a picture file, a bare name a frame of the shared frame cache. `aliased` switches
/// its texture (a whole sheet's, for a frame) to nearest-texel sampling. Null, and nothing added,
/// when the package does not hold it.
engine::Sprite* addBackdropSprite(engine::Node* parent, const std::string& name, engine::Vec2 anchor,
                                  engine::Vec2 position, int z, bool aliased);
/// The same for a row of a layout table, placed in the visible area.
engine::Sprite* addBackdropSprite(engine::Node* parent, const BackdropPlace& place, bool aliased);
