// Stand-in for the analytics kit the game reports its sessions to: it logs and records the
// calls. The application key is a secret of the build and never appears in clear.
#pragma once

#include <string>
#include <vector>

class MobClickCpp {
public:
    /// channelId may be null (the game passes none).
    static void startWithAppkey(const char* appKey, const char* channelId = nullptr);
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void end();

    /// The calls so far, oldest first, e.g. "startWithAppkey key(24 chars) channel none".
    static std::vector<std::string> calls();
    /// Forgets the calls (tests).
    static void reset();
};
