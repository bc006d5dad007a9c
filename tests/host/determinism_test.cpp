// Headless runs are deterministic: the same arguments give byte-identical screenshots, while the
// logo shows, halfway through the pictures the loading screen has decoded off the render thread,
// on the main menu and with its tip rolling, also when no --clock pins the game's second. One of
// the two runs is held to a single processor, so the decoding worker keeps another pace there.
#include <gtest/gtest.h>
#include <sched.h>

#include <string>
#include <vector>

#include "run_program.h"
#include "support/TempDir.h"

namespace {

using host_tests::ProgramRun;
using host_tests::runProgram;
using testing_support::TempDir;

struct RunCase {
    unsigned frames;
    bool pinnedClock;
    friend std::ostream& operator<<(std::ostream& out, const RunCase& c) {
        return out << c.frames << " frames" << (c.pinnedClock ? ", --clock" : ", no --clock");
    }
};

/// The first processor this process may run on.
int firstAllowedCpu() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) return cpu;
    return 0;
}

class HeadlessDeterminism : public testing::TestWithParam<RunCase> {
protected:
    /// The PNG's bytes from one run with a fresh data folder, on one processor or on all.
    std::string screenshotOfARun(const std::string& name, bool oneProcessor) {
        const std::string png = dir_.file(name + ".png");
        std::vector<std::string> args{DOVRAKEL_HOST_EXE, "--headless",
                                      "--data-dir",      dir_.file(name + "-data"),
                                      "--frames",        std::to_string(GetParam().frames),
                                      "--screenshot",    png,
                                      "--lang",          "en"};
        if (GetParam().pinnedClock) args.insert(args.end(), {"--clock", "1700000000"});
        if (oneProcessor) args.insert(args.begin(), {"-c", std::to_string(firstAllowedCpu())});
        ProgramRun run = runProgram(oneProcessor ? "taskset" : "env", args, dir_.path());
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::string bytes = testing_support::readFile(png);
        EXPECT_FALSE(bytes.empty()) << run.output;
        return bytes;
    }
    TempDir dir_;
};

TEST_P(HeadlessDeterminism, TwoRunsGiveTheSameScreenshotByteForByte) {
    const std::string first = screenshotOfARun("one-processor", true);
    const std::string second = screenshotOfARun("all-processors", false);
    EXPECT_TRUE(first == second) << "the two screenshots differ (" << first.size() << " and " << second.size()
                                 << " bytes)";
}

INSTANTIATE_TEST_SUITE_P(Frames, HeadlessDeterminism,
                         testing::Values(RunCase{30, true}, RunCase{64, true}, RunCase{90, true},
                                         RunCase{400, true}, RunCase{400, false}));

}  // namespace
