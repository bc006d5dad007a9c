#include "support/loopback_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace testing_support {

namespace {

const char* reasonFor(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 404:
            return "Not Found";
        case 500:
            return "Internal Server Error";
        default:
            return "Status";
    }
}

// One send may take only part of the data, so this loops until all of it is gone. MSG_NOSIGNAL
// turns a closed peer into an error return; otherwise SIGPIPE would end the test process.
void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // the client went away; nothing to tell it
        sent += static_cast<std::size_t>(n);
    }
}

int bindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port, which getsockname then reads back, so servers
    // running side by side do not collide.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("bind to 127.0.0.1 failed");
    }
    port = ntohs(address.sin_port);
    return fd;
}

}  // namespace

LoopbackHttpServer::LoopbackHttpServer() {
    listenFd_ = bindLoopback(port_);
    if (::listen(listenFd_, 16) != 0 || ::pipe2(wakePipe_, O_CLOEXEC) != 0) {
        ::close(listenFd_);
        throw std::runtime_error("listen failed");
    }
    // Started last, since the thread uses both the listener and the pipe. Clients may connect
    // before it runs: the kernel queues them once listen has succeeded.
    thread_ = std::thread([this] { serve(); });
}

LoopbackHttpServer::~LoopbackHttpServer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // The thread sleeps in poll without a timeout, so the flag alone would go unnoticed. The
    // descriptors are closed only after the join, because the thread polls them until it ends.
    wakeUp();
    thread_.join();
    ::close(listenFd_);
    ::close(wakePipe_[0]);
    ::close(wakePipe_[1]);
}

void LoopbackHttpServer::setRoute(const std::string& path, int status, std::string body, bool hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    routes_[path] = Route{status, std::move(body), hold};
}

void LoopbackHttpServer::releaseHeld() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Clearing the holds and raising the flag under one lock leaves no gap. A request looked
        // up earlier is already parked when the server thread next reads the flag, and one looked
        // up later is answered at once.
        for (auto& [path, route] : routes_) route.hold = false;
        releaseRequested_ = true;
    }
    wakeUp();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::size_t LoopbackHttpServer::requestCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool LoopbackHttpServer::waitForRequests(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    // Both waits share this condition variable, so a wake-up may be for the other counter; the
    // predicate checks again and its final value is the result.
    return arrived_.wait_for(lock, limit, [&] { return requests_ >= count; });
}

std::size_t LoopbackHttpServer::abandonedCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return abandoned_;
}

bool LoopbackHttpServer::waitForAbandoned(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock<std::mutex> lock(mutex_);
    return arrived_.wait_for(lock, limit, [&] { return abandoned_ >= count; });
}

std::string LoopbackHttpServer::refusedUrl() {
    // A port the kernel just handed out and that is closed again: connecting to it is refused.
    int port = 0;
    ::close(bindLoopback(port));
    return "http://127.0.0.1:" + std::to_string(port) + "/";
}

void LoopbackHttpServer::wakeUp() {
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(wakePipe_[1], &byte, 1);
}

std::string LoopbackHttpServer::responseFor(const std::string& path, bool& hold) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted when the request is looked up, before any answer is sent. A held request and one for
    // an unknown path count as well, so a test can wait for a request to arrive and then act while
    // it is still unanswered.
    ++requests_;
    arrived_.notify_all();
    int status = 404;
    std::string body = "not found";
    hold = false;
    if (auto it = routes_.find(path); it != routes_.end()) {
        status = it->second.status;
        body = it->second.body;
        hold = it->second.hold;
    }
    return "HTTP/1.1 " + std::to_string(status) + " " + reasonFor(status) +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Returns true when the caller should close the connection, false to keep polling it.
bool LoopbackHttpServer::readFrom(Connection& connection) {
    char buffer[4096];
    const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) return false;
    if (n <= 0) {
        // The client closed or broke off while its answer was held back, which is what counts as
        // abandoned. A connection that ends before its request is complete is not counted.
        if (connection.held) {
            std::lock_guard<std::mutex> lock(mutex_);
            ++abandoned_;
            arrived_.notify_all();
        }
        return true;
    }
    if (connection.held) return false;  // nothing more is expected of a GET
    connection.received.append(buffer, static_cast<std::size_t>(n));
    // Headers may arrive in several pieces, so they pile up until the blank line that ends them.
    if (connection.received.find("\r\n\r\n") == std::string::npos) return false;

    // "GET /path HTTP/1.1"
    const std::size_t start = connection.received.find(' ');
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from index
    // 4. Without two spaces the path is empty.
    const std::size_t end = connection.received.find(' ', start + 1);
    const std::string path = start == std::string::npos || end == std::string::npos
                                 ? ""
                                 : connection.received.substr(start + 1, end - start - 1);
    bool hold = false;
    connection.response = responseFor(path, hold);
    if (hold) {
        connection.held = true;
        return false;
    }
    sendAll(connection.fd, connection.response);
    return true;
}

void LoopbackHttpServer::serve() {
    std::vector<Connection> connections;
    for (;;) {
        std::vector<pollfd> fds;
        fds.push_back({listenFd_, POLLIN, 0});
        fds.push_back({wakePipe_[0], POLLIN, 0});
        // Connection i sits at fds[i + 2], after the listener and the pipe.
        for (const Connection& c : connections) fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }

        if (fds[1].revents & POLLIN) {
            char drain[64];
            // One read may take several wake bytes together. That loses nothing, because the bytes
            // only wake the thread and the flags say what to do.
            [[maybe_unused]] ssize_t n = ::read(wakePipe_[0], drain, sizeof drain);
            bool stop = false;
            bool release = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                stop = stopping_;
                release = releaseRequested_;
                releaseRequested_ = false;
            }
            if (stop) break;
            if (release) {
                for (Connection& c : connections) {
                    if (!c.held) continue;
                    sendAll(c.fd, c.response);
                    ::close(c.fd);
                    // Only marked here: erasing now would shift the later connections away from
                    // their poll entries. The read loop skips negative descriptors, and the marked
                    // ones are removed after it.
                    c.fd = -1;
                }
            }
        }

        // Connections are read before the listener's new ones join the list (fds lines up with it).
        for (std::size_t i = 0; i < connections.size(); ++i) {
            Connection& c = connections[i];
            if (c.fd < 0 || !(fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            if (readFrom(c)) {
                ::close(c.fd);
                c.fd = -1;
            }
        }
        std::erase_if(connections, [](const Connection& c) { return c.fd < 0; });

        if (fds[0].revents & POLLIN) {
            // One client is accepted per round; others still queued make the next poll return at
            // once.
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) connections.push_back(Connection{fd, {}, false, {}});
        }
    }
    // On stopping, held requests are closed without an answer and are not counted as abandoned.
    for (Connection& c : connections)
        if (c.fd >= 0) ::close(c.fd);
}

}  // namespace testing_support
