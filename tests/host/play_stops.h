// One input script played through the desktop program to several stops at once, each stop a
// program of its own on its own data folder, and what the last frame of each stop must show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <string>
#include <vector>

#include "host/run_program.h"
#include "support/Screenshot.h"

namespace host_tests {

/// The program stopped after `frames` frames; `name` names its folder.
struct Stop {
    const char* name;
    int frames;
};

/// A point of a stop's screenshot and the colour a player sees there.
struct Seen {
    Stop stop;
    int x, y;
    std::vector<int> colour;
    const char* what;
};

/// Runs `play` for every stop side by side; fails the test for each that did not exit with 0.
inline void playSideBySide(const std::vector<Stop>& stops,
                           const std::function<ProgramRun(const Stop&)>& play) {
    std::vector<std::future<ProgramRun>> runs;
    for (const Stop& stop : stops) runs.push_back(std::async(std::launch::async, play, stop));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const ProgramRun run = runs[i].get();
        EXPECT_EQ(run.exitCode, 0) << stops[i].name << ": " << run.output;
    }
}

/// Checks each point against the screenshot `shotOf(stop)`.
inline void expectSeen(const std::vector<Seen>& seen, const std::function<std::string(const Stop&)>& shotOf) {
    for (const Seen& s : seen) {
        SCOPED_TRACE(std::string(s.stop.name) + ": " + s.what);
        auto shot = testing_support::loadScreenshot(shotOf(s.stop));
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->rgb(s.x, s.y), s.colour);
    }
}

}  // namespace host_tests
