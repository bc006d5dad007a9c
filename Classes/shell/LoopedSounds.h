// The looping sound effects one object has started. The object stops them when it leaves the
// scene; whatever still plays stops when the set is destroyed, so no loop outlives its object.
#pragma once

#include <string>
#include <vector>

class LoopedSounds {
public:
    LoopedSounds() = default;
    LoopedSounds(const LoopedSounds&) = delete;
    LoopedSounds& operator=(const LoopedSounds&) = delete;
    ~LoopedSounds() { stopAll(); }

    /// Starts `file` looping and returns its effect id (0 when the audio engine has ended).
    unsigned play(const std::string& file);
    /// Stops the loop of that id if it is one of these; 0 and other ids are ignored.
    void stop(unsigned id);
    /// Stops every loop still playing, oldest first.
    void stopAll();

private:
    std::vector<unsigned> ids_;  // started and not yet stopped, oldest first
};
