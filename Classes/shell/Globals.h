// The process-wide values through which the host bridge, the loading screen, the about screen,
// the run and the coin shop hand things to one another. Touched on the render thread, or under
// the game-state lock by a reward the host sends while the game is in the background.
#pragma once

#include <string>

namespace engine {
class SpriteFrameCache;
}

extern std::string XMLRources;   ///< the writable folder, without a trailing slash
extern std::string versionName;  ///< the host's version name
extern int VersionCode;          ///< the host's version code, 1 until reported
extern std::string IsYoumi;      ///< the remote setting: "1" shows the offer wall
extern bool IsintegralComing;    ///< a reward from the host waits to be shown by the coin shop
extern int ISintegralCoin;       ///< coins credited since the coin shop last announced a reward
extern int ISintegralSMKS;       ///< SMKS credited since the coin shop last announced a reward
extern bool ISrunding;           ///< a run is in progress
extern bool isBackComing;        ///< the app went to the background during a run

/// Handles of the shared sprite-frame cache, set when the loading screen has loaded each sheet.
extern engine::SpriteFrameCache* Barrierframecache;
extern engine::SpriteFrameCache* Fishframecache;
extern engine::SpriteFrameCache* Jbframecache;
extern engine::SpriteFrameCache* Djframecache;
extern engine::SpriteFrameCache* MainSceneframecache;

/// Puts every global back to its value at load (tests).
void resetGlobals();
