// The game's two music tracks and what the two sound settings do to the audio: every screen with
// the music and sound toggles switches them the same way, and the dialogs that end a run change
// over to the menu track the same way.
#pragma once

class AppDelegate;

/// The track of the loading screen and the screens between runs.
inline constexpr const char* kMenuMusic = "music/00LodingBGM.ogg";
/// The track of a run.
inline constexpr const char* kRunMusic = "music/01DoingBGM.ogg";

/// Switches the music setting off: the track stops and the music is paused.
void switchMusicOff(AppDelegate& app);
/// Flips the music setting: off as switchMusicOff, on again with the track from its beginning.
void flipMusic(AppDelegate& app);
/// Flips the sound-effect setting: off stops and pauses every effect, on resumes them.
void flipEffects(AppDelegate& app);

/// The change to the menu track, in two steps so that a click can sound between them: first the
/// track playing stops, its data released, and the menu track loads...
void loadMenuMusic();
/// ...then the menu track plays in a loop, paused at once when the music is off.
void playMenuMusic(const AppDelegate& app);
