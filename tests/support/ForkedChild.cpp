#include "support/ForkedChild.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testing_support {

ChildSignal::ChildSignal() {
    if (::pipe2(fds_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

ChildSignal::~ChildSignal() {
    for (int fd : fds_)
        if (fd >= 0) ::close(fd);
}

void ChildSignal::tell() {
    if (fds_[1] < 0) return;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(fds_[1], &byte, 1);
    ::close(fds_[1]);
    fds_[1] = -1;
}

bool ChildSignal::wait(std::chrono::milliseconds limit) {
    // The parent's own write end would keep the pipe open after a child that ended silently.
    if (fds_[1] >= 0) {
        ::close(fds_[1]);
        fds_[1] = -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return false;
        pollfd fd{fds_[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char byte = 0;
        return ::read(fds_[0], &byte, 1) == 1;  // 0: the child ended without telling
    }
}

ProcessCalls systemProcessCalls() {
    return {::fork, ::kill, ::waitpid};
}

void runAndKill(const std::function<void(ChildSignal&)>& body, std::mt19937& rng, const ProcessCalls& calls) {
    ChildSignal signal;
    const pid_t child = calls.fork();
    if (child == 0) {
        body(signal);
        _exit(0);
    }
    ASSERT_GT(child, 0) << "fork failed: " << std::strerror(errno);
    // Killed before it got going, the child would leave nothing to check.
    const bool told = signal.wait();
    usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(200, 20000)(rng)));
    // A child that could not be killed would go on for ever: the test stops instead of waiting.
    ASSERT_EQ(calls.kill(child, SIGKILL), 0) << "kill failed: " << std::strerror(errno);
    int status = 0;
    pid_t reaped;
    do {
        reaped = calls.waitpid(child, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    ASSERT_EQ(reaped, child) << "waitpid failed: " << std::strerror(errno);
    EXPECT_TRUE(told) << "the child never told it had got going";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself";
}

}  // namespace testing_support
