// The game's audio: one background music track and any number of sound effects, played through a
// replaceable backend. A test can have every command written to a readable log it compares; the
// log is off by default, so a game that plays for hours does not grow it.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

/// What a sound device implements. The engine hands out effect ids itself and forwards every
/// command; a backend that cannot play a file stays silent for it.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual void preloadMusic(const std::string& file) = 0;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    /// releaseData also frees the decoded track.
    virtual void stopMusic(bool releaseData) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    /// Plays the current track again from its beginning, also after a stop that kept its data.
    virtual void rewindMusic() = 0;
    /// True once a track started without looping has played to its end.
    virtual bool musicFinished() const { return false; }
    /// volume in [0, 1]
    virtual void setMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& file) = 0;
    /// id is the engine's handle for this playing instance (never 0).
    virtual void playEffect(unsigned id, const std::string& file, bool loop) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    /// Stops the instances playing the file and frees it.
    virtual void unloadEffect(const std::string& file) = 0;
    /// volume in [0, 1]
    virtual void setEffectsVolume(float volume) = 0;
};

/// The shared audio engine. Used from the render thread only.
///
/// Without a backend it is silent but keeps the same state and log, so the game behaves the same
/// with and without a sound device.
class AudioEngine {
public:
    static AudioEngine& instance();

    /// Installs the backend (null = silent) and applies the current volumes to it.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    // ---- background music
    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    /// Restarts the current track from its beginning, also after a stop; does nothing when no
    /// track was started or its data was released.
    void rewindBackgroundMusic();
    /// Started, not paused, not stopped and (without looping) not yet at its end.
    bool isBackgroundMusicPlaying() const;
    /// Clamped to [0, 1]; 1 at start.
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return musicVolume_; }
    /// The track last started with playBackgroundMusic ("" before any).
    const std::string& currentMusic() const { return currentMusic_; }

    // ---- sound effects
    void preloadEffect(const std::string& file);
    /// Returns the id of this instance: 1, 2, 3... one per call (0 after end()).
    unsigned playEffect(const std::string& file, bool loop = false);
    void stopEffect(unsigned id);
    void pauseEffect(unsigned id);
    void resumeEffect(unsigned id);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();
    void unloadEffect(const std::string& file);
    /// Clamped to [0, 1]; 1 at start.
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    /// Shuts down: stops everything and destroys the backend (the device closes). Later commands
    /// are logged with " (after end)" appended and ignored until reset(). A second end() is
    /// logged as "end (already ended)" and does nothing else.
    void end();
    bool hasEnded() const { return ended_; }

    /// Keeps the command log from now on (tests); off by default. Turning it off drops the log.
    void keepCommandLog(bool on);
    bool keepsCommandLog() const { return keepLog_; }
    /// The commands logged so far, oldest first, e.g. "playEffect soundfx/01Btn.ogg" or
    /// "playBackgroundMusic music/00LodingBGM.ogg loop". Queries are not logged.
    const std::vector<std::string>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

    /// Back to a fresh process: no backend, empty log, ids from 1, full volumes (tests). The log
    /// switch stays as it is.
    void reset();

private:
    AudioEngine() = default;
    enum class MusicState { Stopped, Playing, Paused };

    void record(std::string call);
    /// The backend to forward a command to, or null when silent or ended.
    AudioBackend* live() const { return ended_ ? nullptr : backend_.get(); }

    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::string> calls_;
    bool keepLog_ = false;
    std::string currentMusic_;
    bool musicReleased_ = false;
    MusicState musicState_ = MusicState::Stopped;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    unsigned nextEffectId_ = 1;
    bool ended_ = false;
};

}  // namespace engine
