// A child process that a test forks, lets get going, lets run a random moment longer and kills, for
// the tests of what a kill leaves behind. The parent waits for the child's own word that it got
// going (its first save, say), never for a guess of how long a child takes to start. Nothing is
// signalled unless fork really gave a child: kill(0) would reach the test's own process group,
// and kill(-1) every process the test may signal.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <random>

namespace testing_support {

/// A pipe over which a forked child tells its parent that it has got somewhere.
class ChildSignal {
public:
    ChildSignal();
    ~ChildSignal();
    ChildSignal(const ChildSignal&) = delete;
    ChildSignal& operator=(const ChildSignal&) = delete;

    /// In the child: tells the parent (once is enough; later calls do no harm).
    void tell();
    /// In the parent: waits until the child has told, or `limit` of real time has passed, or the
    /// child has ended without telling; returns whether it told.
    bool wait(std::chrono::milliseconds limit = std::chrono::seconds(10));

private:
    int fds_[2] = {-1, -1};
};

/// The process calls the helper makes; a test of the helper replaces them, so that a failing
/// fork is tried without any real process being signalled.
struct ProcessCalls {
    pid_t (*fork)();
    int (*kill)(pid_t, int);
    pid_t (*waitpid)(pid_t, int*, int);
};
/// The system's calls.
ProcessCalls systemProcessCalls();

/// Forks a child that runs `body` (and exits when it returns), waits until the body tells through
/// the signal it is handed (up to 10 s of real time), lets it run on for a random 0.2 to 20 ms,
/// kills it with SIGKILL and reaps it. A failed fork is a fatal failure before anything is
/// signalled; a child that never told, or that ended other than by the signal, is a failure too.
/// Call it inside ASSERT_NO_FATAL_FAILURE.
void runAndKill(const std::function<void(ChildSignal&)>& body, std::mt19937& rng,
                const ProcessCalls& calls = systemProcessCalls());

}  // namespace testing_support
