// Stand-in for the analytics kit the game reports its sessions to: it prints each call, and keeps
// a record of them when a test turns that on (off by default, so a long session does not grow
// it). The application key is a secret of the build and never appears in clear.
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

    /// Records the calls from now on (tests); off by default. Turning it off forgets them.
    static void keepRecords(bool on);
    /// The calls recorded so far, oldest first, e.g. "startWithAppkey key(24 chars) channel none".
    static std::vector<std::string> calls();
    /// Forgets the calls (tests); the record switch stays as it is.
    static void reset();
};
