#include "engine/core/FramePacer.h"

#include <cmath>

namespace engine {

namespace {
// A call up to this share of a frame early still steps the frame: display refreshes at the game's
// own rate jitter around it. Below a half, so a refresh at twice the rate never rounds both ways.
constexpr double kEarlyShare = 0.4;
}  // namespace

unsigned FramePacer::framesDue(double now, double interval) {
    if (!started_ || !(interval > 0)) {
        started_ = true;
        last_ = now;
        owed_ = 0;
        return 1;
    }
    // A clock that went back owes nothing.
    if (now > last_) owed_ += now - last_;
    last_ = now;
    const double due = std::floor(owed_ / interval + kEarlyShare);
    if (due <= 0) return 0;
    if (due > kMaxFramesPerCall) {
        owed_ = 0;
        return kMaxFramesPerCall;
    }
    owed_ -= due * interval;
    return static_cast<unsigned>(due);
}

}  // namespace engine
