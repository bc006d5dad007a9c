// The phone library's sound device for now: it takes every command and plays nothing. It holds the
// place of the phone's real audio backend, which needs the NDK this build machine does not have.
#pragma once

#include <cstdio>
#include <string>

#include "engine/platform/AudioEngine.h"

namespace engine {

class SilentAudioBackend : public AudioBackend {
public:
    /// Says once, on the log, that the game will be silent, so a quiet phone is not a mystery.
    SilentAudioBackend() {
        std::fprintf(stderr, "[audio] this build has no sound device: the game is silent\n");
    }

    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic(bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void rewindMusic() override {}
    void setMusicVolume(float) override {}

    void preloadEffect(const std::string&) override {}
    void playEffect(unsigned, const std::string&, bool) override {}
    void stopEffect(unsigned) override {}
    void pauseEffect(unsigned) override {}
    void resumeEffect(unsigned) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void unloadEffect(const std::string&) override {}
    void setEffectsVolume(float) override {}
};

}  // namespace engine
