#include "support/ForkedChild.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace testing_support {

ProcessCalls systemProcessCalls() {
    return {::fork, ::kill, ::waitpid};
}

void runAndKill(const std::function<void()>& body, unsigned microseconds, const ProcessCalls& calls) {
    const pid_t child = calls.fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    ASSERT_GT(child, 0) << "fork failed: " << std::strerror(errno);
    usleep(microseconds);
    // A child that could not be killed would go on for ever: the test stops instead of waiting.
    ASSERT_EQ(calls.kill(child, SIGKILL), 0) << "kill failed: " << std::strerror(errno);
    int status = 0;
    pid_t reaped;
    do {
        reaped = calls.waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    ASSERT_EQ(reaped, child) << "waitpid failed: " << std::strerror(errno);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself";
}

}  // namespace testing_support
