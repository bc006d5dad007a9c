/*
 * Plays music and sound effects through SDL_mixer. Files are resolved to paths, loaded on first
 * use and cached by name, and channelOwners_ maps mixer channels to the caller's effect ids. The
 * constructor sets open_ only after the device is open; without it the playback calls do nothing,
 * so a machine without sound needs no special handling. One music track is current at a time, and
 * its file, loop, started and paused state is kept here because rewinding and end detection depend
 * on it.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <cstdio>

namespace engine {

namespace {

// Enough for the run's four loops (engine, ambience, laser, skill) plus overlapping one-shots.
constexpr int kChannels = 32;

// Scales 0..1 to the mixer's 0..128, rounding to the nearest step: 0.5 gives 64 and 0.7 (89.6)
// gives 90.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(volume * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(Resolver resolve) : resolve_(std::move(resolve)) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::fprintf(stderr, "[audio] no audio device (%s); sound stays off\n", SDL_GetError());
        return;
    }
    audioSubsystem_ = true;
    mixerInited_ = true;
    // Not fatal: the device is still opened, and files that cannot be decoded are reported when
    // they are loaded.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        std::fprintf(stderr, "[audio] no Ogg decoder (%s)\n", Mix_GetError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        std::fprintf(stderr, "[audio] cannot open the audio device (%s); sound stays off\n", Mix_GetError());
        return;
    }
    Mix_AllocateChannels(kChannels);
    // 0 marks a channel without an owner.
    channelOwners_.assign(kChannels, 0);
    open_ = true;
}

SdlAudioBackend::~SdlAudioBackend() {
    if (open_) {
        // Playback stops before the data is freed, and the data is freed before the device closes.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
        for (auto& [name, m] : musics_) Mix_FreeMusic(m);
        Mix_CloseAudio();
    }
    if (mixerInited_) Mix_Quit();
    if (audioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioBackend::reportMissing(const std::string& file, const char* why) {
    // The set makes a file log once, and music() and chunk() consult it so that a failed file is
    // not looked up again.
    if (missing_.insert(file).second) std::fprintf(stderr, "[audio] cannot play %s: %s\n", file.c_str(), why);
}

Mix_Music* SdlAudioBackend::music(const std::string& file) {
    if (auto it = musics_.find(file); it != musics_.end()) return it->second;
    if (missing_.count(file)) return nullptr;
    // Without a resolver the name itself serves as the path; an empty result means the file was
    // not found.
    const std::string path = resolve_ ? resolve_(file) : file;
    if (path.empty()) {
        reportMissing(file, "not in the package");
        return nullptr;
    }
    Mix_Music* m = Mix_LoadMUS(path.c_str());
    if (!m) {
        reportMissing(file, Mix_GetError());
        return nullptr;
    }
    musics_[file] = m;
    return m;
}

Mix_Chunk* SdlAudioBackend::chunk(const std::string& file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    if (missing_.count(file)) return nullptr;
    const std::string path = resolve_ ? resolve_(file) : file;
    if (path.empty()) {
        reportMissing(file, "not in the package");
        return nullptr;
    }
    Mix_Chunk* c = Mix_LoadWAV(path.c_str());
    if (!c) {
        reportMissing(file, Mix_GetError());
        return nullptr;
    }
    chunks_[file] = c;
    return c;
}

// ---------------------------------------------------------------- music

void SdlAudioBackend::preloadMusic(const std::string& file) {
    if (open_) music(file);
}

void SdlAudioBackend::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // Recorded before loading, so that after a failed load stopMusic and rewindMusic refer to this
    // file and not to the previous track.
    musicFile_ = file;
    musicLoop_ = loop;
    musicPaused_ = false;
    musicStarted_ = false;
    Mix_Music* m = music(file);
    if (!m) {
        // A track that cannot be loaded still replaces the old one, which falls silent.
        Mix_HaltMusic();
        return;
    }
    musicStarted_ = Mix_PlayMusic(m, loop ? -1 : 0) == 0;
}

void SdlAudioBackend::stopMusic(bool releaseData) {
    if (!open_) return;
    Mix_HaltMusic();
    musicStarted_ = false;
    musicPaused_ = false;
    if (releaseData) {
        // musicFile_ and musicLoop_ survive a stop, so rewindMusic can start the track again; once
        // its data is released here, a rewind does nothing until the file is loaded again.
        if (auto it = musics_.find(musicFile_); it != musics_.end()) {
            Mix_FreeMusic(it->second);
            musics_.erase(it);
        }
    }
}

void SdlAudioBackend::pauseMusic() {
    if (!open_ || !musicStarted_) return;
    Mix_PauseMusic();
    musicPaused_ = true;
}

void SdlAudioBackend::resumeMusic() {
    if (!open_ || !musicStarted_) return;
    Mix_ResumeMusic();
    musicPaused_ = false;
}

void SdlAudioBackend::rewindMusic() {
    if (!open_) return;
    // Mix_RewindMusic only moves a track that is playing; the game also rewinds after a stop.
    auto it = musics_.find(musicFile_);
    if (it == musics_.end()) return;
    musicPaused_ = false;
    musicStarted_ = Mix_PlayMusic(it->second, musicLoop_ ? -1 : 0) == 0;
}

bool SdlAudioBackend::musicFinished() const {
    // True only for a one-shot track that ran out by itself: stopMusic clears musicStarted_, and a
    // looping or paused track does not count as finished.
    return open_ && musicStarted_ && !musicLoop_ && !musicPaused_ && Mix_PlayingMusic() == 0;
}

void SdlAudioBackend::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

// ---------------------------------------------------------------- effects

int SdlAudioBackend::channelOf(unsigned id) const {
    for (int ch = 0; ch < static_cast<int>(channelOwners_.size()); ++ch)
        if (channelOwners_[ch] == id && Mix_Playing(ch)) return ch;
    return -1;
}

bool SdlAudioBackend::isEffectPlaying(unsigned id) const {
    return open_ && channelOf(id) >= 0;
}

void SdlAudioBackend::preloadEffect(const std::string& file) {
    if (open_) chunk(file);
}

void SdlAudioBackend::playEffect(unsigned id, const std::string& file, bool loop) {
    if (!open_) return;
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    // With every channel busy the effect is dropped, as a phone's sound pool would.
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // Overwrites the id of the effect that last used this channel; ch is -1 when no channel was
    // free.
    if (ch >= 0 && ch < static_cast<int>(channelOwners_.size())) channelOwners_[ch] = id;
}

void SdlAudioBackend::stopEffect(unsigned id) {
    if (!open_) return;
    const int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelOwners_[ch] = 0;
}

void SdlAudioBackend::pauseEffect(unsigned id) {
    if (!open_) return;
    if (const int ch = channelOf(id); ch >= 0) Mix_Pause(ch);
}

void SdlAudioBackend::resumeEffect(unsigned id) {
    if (!open_) return;
    if (const int ch = channelOf(id); ch >= 0) Mix_Resume(ch);
}

void SdlAudioBackend::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void SdlAudioBackend::resumeAllEffects() {
    // Also resumes effects that were paused singly through pauseEffect.
    if (open_) Mix_Resume(-1);
}

void SdlAudioBackend::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    channelOwners_.assign(channelOwners_.size(), 0);
}

void SdlAudioBackend::unloadEffect(const std::string& file) {
    if (!open_) return;
    auto it = chunks_.find(file);
    if (it == chunks_.end()) return;
    for (int ch = 0; ch < static_cast<int>(channelOwners_.size()); ++ch) {
        // Mix_GetChunk gives the chunk a channel last played, finished or not, so each channel
        // that may still refer to this data is halted before it is freed.
        if (Mix_GetChunk(ch) == it->second) {
            Mix_HaltChannel(ch);
            channelOwners_[ch] = 0;
        }
    }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioBackend::setEffectsVolume(float volume) {
    if (open_) Mix_Volume(-1, mixerVolume(volume));
}

}  // namespace engine
