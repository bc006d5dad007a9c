// What the pause dialog shares with the results layer and the task screen: the pictures of its
// toggles and task markers, and the places of its current-task rows, which the task screen's
// current tasks take as well.
#pragma once

/// The music toggle, on and off.
inline constexpr const char* kMusicOn = "backGround/PaseScene/MusicOn.png";
inline constexpr const char* kMusicOff = "backGround/PaseScene/MusicOff.png";
/// The sound-effect toggle, on and off.
inline constexpr const char* kSoundOn = "backGround/PaseScene/SoundOn.png";
inline constexpr const char* kSoundOff = "backGround/PaseScene/SoundOff.png";
/// The marker beside a current task that is still open.
inline constexpr const char* kOpenTaskMarker = "backGround/PaseScene/taskN.png";

/// Where each current-task row's marker and text have their top-left corners, in fractions of the
/// visible area: the rows' heights top to bottom, and the two columns.
struct TaskRowPlace {
    float markerY, textY;
};
inline constexpr TaskRowPlace kTaskRowPlaces[] = {{0.6125f, 0.6115f}, {0.483f, 0.475f}, {0.354f, 0.345f}};
inline constexpr float kTaskRowMarkerX = 0.253f, kTaskRowTextX = 0.32f;
