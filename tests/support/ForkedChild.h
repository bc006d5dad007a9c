// A child process that a test forks, lets run for a moment and kills, for the tests of what a kill
// leaves behind. Nothing is signalled unless fork really gave a child: kill(0) would reach the
// test's own process group, and kill(-1) every process the test may signal.
#pragma once

#include <sys/types.h>

#include <functional>

namespace testing_support {

/// The process calls the helper makes; a test of the helper replaces them, so that a failing
/// fork is tried without any real process being signalled.
struct ProcessCalls {
    pid_t (*fork)();
    int (*kill)(pid_t, int);
    pid_t (*waitpid)(pid_t, int*, int);
};
/// The system's calls.
ProcessCalls systemProcessCalls();

/// Forks a child that runs `body` (and exits when it returns), waits `microseconds`, kills the
/// child with SIGKILL and reaps it. A failed fork is a fatal failure before anything is signalled;
/// a child that ended other than by the signal is one too. Call it inside ASSERT_NO_FATAL_FAILURE.
void runAndKill(const std::function<void()>& body, unsigned microseconds,
                const ProcessCalls& calls = systemProcessCalls());

}  // namespace testing_support
