// The game's application: what the hosts create and run. For now it starts a small engine demo
// scene; the game's own start-up takes its place later.
#pragma once

#include "engine/Application.h"

class AppDelegate : public engine::Application {
public:
    /// Sets the 1280 x 720 design resolution (exact fit), 60 frames a second, and shows the demo.
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
