// A pipe over which a forked child tells its parent that it has got somewhere (its first save, say),
// so that the parent waits for that instead of guessing how long a child takes to start; and the
// kill at a random moment after that.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <random>

namespace testing_support {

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

struct RandomKill {
    bool told = false;      ///< the child told before it was killed
    bool bySignal = false;  ///< the kill ended it, not an exit of its own
};
/// Waits for the child to tell, lets it run on for a random 0.2 to 20 ms, kills it and reaps it.
RandomKill killAtARandomMomentAfterItTold(pid_t child, ChildSignal& told, std::mt19937& rng);

}  // namespace testing_support
