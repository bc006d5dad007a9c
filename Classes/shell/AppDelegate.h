// The game's application object: its start, background and foreground handlers, and the three
// settings every screen reads through it (sound effects, music, language).
#pragma once

#include "engine/core/Application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    /// The shared application as the game's own object; null when there is none.
    static AppDelegate* shared();

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    /// The game ends (the host's quit handler, or this object's end): a reward or save still
    /// waiting is written before the process exits. Any thread; takes the game-state lock.
    void writeBeforeExit();

    bool effectsOn = true;  ///< sound effects on; true at every start, never saved
    bool musicOn = true;    ///< background music on; true at every start, never saved
    int languageFlag = 0;   ///< 0 for a Chinese device language, else 1
};

/// The analytics application key (a setting of the build).
const char* analyticsAppKey();
