// What the upgrade screen's build and its actions share: the layout units, the tags, the pictures
// and sounds, and the attribute rows.
#pragma once

#include <string>

#include "engine/core/Geometry.h"
#include "shell/NodeBuilders.h"
#include "shell/VisibleRect.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace uplevel_layout {

inline constexpr const char* kUnlockSound = "soundfx/02js.ogg";
inline constexpr const char* kNlcUnlockedIcon = "Update/NLCUnlock.png";
inline constexpr const char* kNlcLockedIcon = "Update/nlcLock.png";
inline constexpr int kPreviewTag = 300;
inline constexpr int kScrollViewTag = 101;

/// The visible area and one list row (a sixth of its height); top(r) is where the top edges of
/// row r's widgets sit in the list, which runs from row 0 at the top to row 9 at the bottom.
struct Frame {
    float w, h, row;
    float top(int r) const { return row * ((9 - r) * 2 + 1.5f) / 2; }
};
inline Frame frame() {
    const engine::Size size = VisibleRect::getVisibleRect().size;
    return {size.width, size.height, size.height / 6};
}

/// The attribute rows 7, 8 and 9 in order: their element, their icon (row 7's depends on whether
/// it is available) and the achievements an upgrade and the top level raise.
struct AttributeRow {
    const char* element;
    const char* icon;
    int upgradedFlag;
    int topLevelFlag;
};
inline constexpr AttributeRow kAttributeRows[] = {
    {"NLCLevel", kNlcUnlockedIcon, 11, 18},
    {"XYXLevel", "Update/Luck.png", 12, 19},
    {"SCFLevel", "Update/SZ.png", 13, 20},
};

}  // namespace uplevel_layout
