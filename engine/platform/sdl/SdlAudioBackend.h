// The SDL_mixer sound device: music through Mix_Music, effects on mixer channels. A device that
// cannot be opened, or a sound file that is missing, is logged once and stays silent.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/AudioEngine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class SdlAudioBackend : public AudioBackend {
public:
    /// Maps a package name ("soundfx/01Btn.ogg") to a path on disk ("" when it cannot be found).
    using Resolver = std::function<std::string(const std::string&)>;

    /// Opens the audio device at once.
    explicit SdlAudioBackend(Resolver resolve);
    ~SdlAudioBackend() override;
    SdlAudioBackend(const SdlAudioBackend&) = delete;
    SdlAudioBackend& operator=(const SdlAudioBackend&) = delete;

    /// False when the device could not be opened: every command is then a no-op.
    bool isOpen() const { return open_; }
    /// The instance is still sounding (paused counts as sounding).
    bool isEffectPlaying(unsigned id) const;

    void preloadMusic(const std::string& file) override;
    void playMusic(const std::string& file, bool loop) override;
    void stopMusic(bool releaseData) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void rewindMusic() override;
    bool musicFinished() const override;
    void setMusicVolume(float volume) override;

    void preloadEffect(const std::string& file) override;
    void playEffect(unsigned id, const std::string& file, bool loop) override;
    void stopEffect(unsigned id) override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float volume) override;

private:
    Mix_Music* music(const std::string& file);
    Mix_Chunk* chunk(const std::string& file);
    /// The channel currently playing the instance, or -1 (its channel may have been reused).
    int channelOf(unsigned id) const;
    /// Logs the first failure for a name only, so a missing click does not flood the log.
    void reportMissing(const std::string& file, const char* why);

    Resolver resolve_;
    bool open_ = false;
    bool audioSubsystem_ = false;
    bool mixerInited_ = false;
    std::map<std::string, Mix_Music*> musics_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> missing_;
    std::string musicFile_;
    bool musicLoop_ = false;
    bool musicStarted_ = false;
    bool musicPaused_ = false;
    /// The effect id that last started on each channel (0 = none).
    std::vector<unsigned> channelOwners_;
};

}  // namespace engine
