/*
 * Tracks what music and effects should be doing and passes commands on to an optional backend. A
 * command is logged first, then changes the state kept here, then goes to the backend if live()
 * returns one. The music state, volumes and effect ids therefore advance without a device too.
 * After end() the state stays frozen until reset().
 */
#include "engine/platform/AudioEngine.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {

// Limits a volume to 0..1: 1.7 becomes 1 and -0.5 becomes 0.
float clampVolume(float volume) {
    // NaN goes to 0 rather than through to the device.
    if (!(volume > 0)) return 0;
    return std::min(volume, 1.0f);
}

// The log shows the volume as the caller gave it, before clamping; %g writes 0.5 as "0.5" and 1 as
// "1".
std::string withVolume(const char* command, float volume) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %g", command, volume);
    return text;
}

std::string withId(const char* command, unsigned id) {
    return std::string(command) + " " + std::to_string(id);
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

// Takes ownership and destroys the previous backend. The stored volumes are applied at once, so a
// volume set before there was a backend still counts; a track already under way is not started on
// the new one.
void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = std::move(backend);
    if (backend_) {
        backend_->setMusicVolume(musicVolume_);
        backend_->setEffectsVolume(effectsVolume_);
    }
}

void AudioEngine::keepCommandLog(bool on) {
    keepLog_ = on;
    if (!on) calls_.clear();
}

void AudioEngine::record(std::string call) {
    if (!keepLog_) return;
    // Marks commands that arrive after the shutdown, so the log tells them from those that took
    // effect.
    if (ended_) call += " (after end)";
    calls_.push_back(std::move(call));
}

// ---------------------------------------------------------------- background music

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    record("preloadBackgroundMusic " + file);
    if (ended_) return;
    // Preloading the current track again undoes an earlier release, which lets
    // rewindBackgroundMusic() work once more. After play "a" and stop with release, a rewind is
    // ignored; preload "a" first and it restarts the track.
    if (file == currentMusic_) musicReleased_ = false;
    if (AudioBackend* b = live()) b->preloadMusic(file);
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("playBackgroundMusic " + file + (loop ? " loop" : ""));
    if (ended_) return;
    currentMusic_ = file;
    musicReleased_ = false;
    musicState_ = MusicState::Playing;
    if (AudioBackend* b = live()) b->playMusic(file, loop);
}

void AudioEngine::stopBackgroundMusic(bool releaseData) {
    record(releaseData ? "stopBackgroundMusic release" : "stopBackgroundMusic");
    if (ended_) return;
    // currentMusic_ is kept, so a track stopped without release can still be started again by a
    // rewind.
    musicState_ = MusicState::Stopped;
    if (releaseData) musicReleased_ = true;
    if (AudioBackend* b = live()) b->stopMusic(releaseData);
}

void AudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    if (ended_) return;
    // Only a playing track becomes paused. Otherwise stop, pause, resume would end in Playing for
    // a track that was stopped.
    if (musicState_ == MusicState::Playing) musicState_ = MusicState::Paused;
    if (AudioBackend* b = live()) b->pauseMusic();
}

void AudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    if (ended_) return;
    if (musicState_ == MusicState::Paused) musicState_ = MusicState::Playing;
    if (AudioBackend* b = live()) b->resumeMusic();
}

void AudioEngine::rewindBackgroundMusic() {
    record("rewindBackgroundMusic");
    // There must be a track, and its data must not have been released. A paused or stopped track
    // passes and counts as playing again.
    if (ended_ || currentMusic_.empty() || musicReleased_) return;
    musicState_ = MusicState::Playing;
    if (AudioBackend* b = live()) b->rewindMusic();
}

// The state alone cannot tell that a track has run out, since nothing here changes it at that
// moment, so the backend is asked as well. Without a backend, Playing is taken at its word.
bool AudioEngine::isBackgroundMusicPlaying() const {
    if (musicState_ != MusicState::Playing) return false;
    const AudioBackend* b = live();
    return !(b && b->musicFinished());
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    record(withVolume("setBackgroundMusicVolume", volume));
    if (ended_) return;
    // Stored even without a backend, for setBackend() to apply later.
    musicVolume_ = clampVolume(volume);
    if (AudioBackend* b = live()) b->setMusicVolume(musicVolume_);
}

// ---------------------------------------------------------------- sound effects

void AudioEngine::preloadEffect(const std::string& file) {
    record("preloadEffect " + file);
    if (AudioBackend* b = live()) b->preloadEffect(file);
}

// The id is chosen here and handed to the backend, so callers get a fresh one even when nothing
// can sound. After end() the result is 0 and no id is used up.
unsigned AudioEngine::playEffect(const std::string& file, bool loop) {
    record("playEffect " + file + (loop ? " loop" : ""));
    if (ended_) return 0;
    const unsigned id = nextEffectId_++;
    if (AudioBackend* b = live()) b->playEffect(id, file, loop);
    return id;
}

void AudioEngine::stopEffect(unsigned id) {
    record(withId("stopEffect", id));
    if (AudioBackend* b = live()) b->stopEffect(id);
}

void AudioEngine::pauseEffect(unsigned id) {
    record(withId("pauseEffect", id));
    if (AudioBackend* b = live()) b->pauseEffect(id);
}

void AudioEngine::resumeEffect(unsigned id) {
    record(withId("resumeEffect", id));
    if (AudioBackend* b = live()) b->resumeEffect(id);
}

void AudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
    if (AudioBackend* b = live()) b->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
    if (AudioBackend* b = live()) b->resumeAllEffects();
}

void AudioEngine::stopAllEffects() {
    record("stopAllEffects");
    if (AudioBackend* b = live()) b->stopAllEffects();
}

void AudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect " + file);
    if (AudioBackend* b = live()) b->unloadEffect(file);
}

void AudioEngine::setEffectsVolume(float volume) {
    record(withVolume("setEffectsVolume", volume));
    if (ended_) return;
    effectsVolume_ = clampVolume(volume);
    if (AudioBackend* b = live()) b->setEffectsVolume(effectsVolume_);
}

// ---------------------------------------------------------------- lifetime

void AudioEngine::end() {
    if (ended_) {
        // Written directly because record() would add "(after end)" to a line that already says
        // so.
        if (keepLog_) calls_.push_back("end (already ended)");
        return;
    }
    // Must come before ended_ is set, or the first end would itself be marked as late.
    record("end");
    if (backend_) {
        backend_->stopAllEffects();
        backend_->stopMusic(true);
    }
    // Destroying the backend closes the device; nothing may reach it after the shutdown.
    backend_.reset();
    musicState_ = MusicState::Stopped;
    ended_ = true;
}

// Returns to the starting state, with effect ids counting from 1 again. keepLog_ is left as it
// was: the log is emptied but goes on recording if it was on.
void AudioEngine::reset() {
    backend_.reset();
    calls_.clear();
    currentMusic_.clear();
    musicReleased_ = false;
    musicState_ = MusicState::Stopped;
    musicVolume_ = 1;
    effectsVolume_ = 1;
    nextEffectId_ = 1;
    ended_ = false;
}

}  // namespace engine
