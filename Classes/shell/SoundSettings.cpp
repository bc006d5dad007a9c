/*
 * Applies the music and effects toggles to the shared audio engine and keeps the flags in
 * AppDelegate in step, since those flags alone decide which way a flip goes. A change to the menu
 * track calls loadMenuMusic first, then playMenuMusic.
 */
#include "shell/SoundSettings.h"

#include "engine/platform/AudioEngine.h"
#include "shell/AppDelegate.h"

void switchMusicOff(AppDelegate& app) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopBackgroundMusic(false);
    audio.pauseBackgroundMusic();
    app.musicOn = false;
}

void flipMusic(AppDelegate& app) {
    if (app.musicOn) {
        switchMusicOff(app);
        return;
    }
    engine::AudioEngine::instance().rewindBackgroundMusic();
    app.musicOn = true;
}

void flipEffects(AppDelegate& app) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (app.effectsOn) {
        audio.stopAllEffects();
        audio.pauseAllEffects();
        app.effectsOn = false;
    } else {
        audio.resumeAllEffects();
        app.effectsOn = true;
    }
}

void loadMenuMusic() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopBackgroundMusic(true);
    audio.preloadBackgroundMusic(kMenuMusic);
}

void playMenuMusic(const AppDelegate& app) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.playBackgroundMusic(kMenuMusic, true);
    // The track is started even with music off, because flipMusic later only rewinds and names no
    // track to play.
    if (!app.musicOn) audio.pauseBackgroundMusic();
}
