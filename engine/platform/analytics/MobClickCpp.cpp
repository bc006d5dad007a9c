/*
 * Prints analytics events to stdout and, on request, also keeps them in a process-wide list. The
 * event methods build one line of text and pass it to record(), which prints it first and then
 * stores it if keepRecords(true) came before. One mutex guards both the list and the switch.
 */
#include "engine/platform/MobClickCpp.h"

#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

struct Calls {
    std::mutex mutex;
    std::vector<std::string> list;
    bool keep = false;
};

Calls& recorded() {
    static Calls calls;
    return calls;
}

void record(std::string call) {
    std::printf("[analytics] %s\n", call.c_str());
    // Out at once: a session's end is the last thing a quitting process says.
    std::fflush(stdout);
    std::lock_guard<std::mutex> lock(recorded().mutex);
    if (recorded().keep) recorded().list.push_back(std::move(call));
}

}  // namespace

// Null arguments are allowed: they read "no key" and "channel none". A key "abc" is logged as
// "key(3 chars)".
void MobClickCpp::startWithAppkey(const char* appKey, const char* channelId) {
    // Only the key's length: the log ends up in bug reports.
    const std::string key = appKey ? "key(" + std::to_string(std::strlen(appKey)) + " chars)" : "no key";
    const std::string channel = channelId ? std::string("channel ") + channelId : "channel none";
    record("startWithAppkey " + key + " " + channel);
}

void MobClickCpp::applicationDidEnterBackground() {
    record("applicationDidEnterBackground");
}

void MobClickCpp::applicationWillEnterForeground() {
    record("applicationWillEnterForeground");
}

void MobClickCpp::end() {
    record("end");
}

// Switching off also drops what was kept; reset() empties the list but leaves the switch alone.
void MobClickCpp::keepRecords(bool on) {
    std::lock_guard<std::mutex> lock(recorded().mutex);
    recorded().keep = on;
    if (!on) recorded().list.clear();
}

std::vector<std::string> MobClickCpp::calls() {
    std::lock_guard<std::mutex> lock(recorded().mutex);
    return recorded().list;
}

void MobClickCpp::reset() {
    std::lock_guard<std::mutex> lock(recorded().mutex);
    recorded().list.clear();
}
