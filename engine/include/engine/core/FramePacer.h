// Turns the times at which a host's renderer calls into the number of fixed game frames due.
//
// A phone's renderer calls once per display refresh: 60, 90 or 120 times a second, or fewer when
// the device is busy. The game steps frames of the director's animation interval, so each call
// steps the frames that real time has made due. The count is rounded, not floored: with the
// refresh at the game's rate and vsync jitter of a few milliseconds every call steps exactly one
// frame instead of alternating between none and two. After a stall at most a few frames are
// stepped and the rest is dropped: the game slows down for a moment rather than jump ahead.
#pragma once

namespace engine {

class FramePacer {
public:
    /// The most frames one call steps.
    static constexpr unsigned kMaxFramesPerCall = 4;

    /// The frames due at `now` (seconds of a monotonic clock), for frames of `interval` seconds.
    /// The first call after construction or reset() is due one frame.
    unsigned framesDue(double now, double interval);
    /// Starts afresh (after the game stopped its animation, for example).
    void reset() { started_ = false; }

private:
    bool started_ = false;
    double last_ = 0;
    double owed_ = 0;  // real time not yet stepped, in seconds; within about half a frame of 0
};

}  // namespace engine
