// The desktop host's scripted input: timed touches and keys, one event a line, so a headless run
// can play a scene the same way every time.
//
//   FRAME down X Y | FRAME move X Y | FRAME up X Y     touch id 0, in design points
//   FRAME back | FRAME background | FRAME foreground
//
// FRAME is the number of frames stepped before the event (0: before the first frame). Events keep
// the file's order within a frame. '#' starts a comment; blank lines are skipped.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace host {

enum class InputKind { Down, Move, Up, Back, Background, Foreground };

struct InputEvent {
    unsigned frame = 0;
    InputKind kind = InputKind::Back;
    engine::Vec2 point;  ///< design points; only for touches
    int line = 0;        ///< where it was written, for messages
};

/// Parses a script; false with "LINE: reason" in `error` for the first bad line. The events come
/// out ordered by frame, the file's order kept within a frame.
bool parseInputScript(const std::string& text, std::vector<InputEvent>& events, std::string& error);

/// The largest script read: far more than any play needs.
inline constexpr std::size_t kMaxInputScriptBytes = 4u << 20;

/// Reads and parses the file; false with "FILE:LINE: reason" (or why it cannot be read). Only a
/// regular file of at most kMaxInputScriptBytes is read.
bool loadInputScript(const std::string& path, std::vector<InputEvent>& events, std::string& error);

}  // namespace host
