// A tiny HTTP/1.1 server on 127.0.0.1 for the HTTP client's tests: fixed routes, unknown paths
// get 404, and a route can hold its response until the test releases it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class LoopbackHttpServer {
public:
    /// Listens on an ephemeral port at once.
    LoopbackHttpServer();
    /// Stops serving and closes every connection, held ones included.
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer&) = delete;
    LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

    /// hold: the response waits until releaseHeld() (or the server's end, which closes it).
    void setRoute(const std::string& path, int status, std::string body, bool hold = false);
    /// Sends every held response.
    void releaseHeld();

    int port() const { return port_; }
    /// "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;

    /// Requests whose head has been read so far.
    std::size_t requestCount() const;
    /// Waits until that many requests have arrived (a synchronisation, not a timing check).
    bool waitForRequests(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    /// Connections the client has closed before getting their response.
    std::size_t abandonedCount() const;
    /// Waits until the client has closed that many connections before their response.
    bool waitForAbandoned(std::size_t count,
                          std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    /// A URL on a loopback port that nothing listens on.
    static std::string refusedUrl();

private:
    struct Route {
        int status;
        std::string body;
        bool hold;
    };
    struct Connection {
        int fd;
        std::string received;
        bool held = false;
        std::string response;
    };
    void serve();
    void wakeUp();
    /// Returns whether the connection is finished with.
    bool readFrom(Connection& connection);
    std::string responseFor(const std::string& path, bool& hold);

    int listenFd_ = -1;
    int wakePipe_[2] = {-1, -1};
    int port_ = 0;
    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;  // a request came or a connection was abandoned
    std::map<std::string, Route> routes_;
    std::size_t requests_ = 0;
    std::size_t abandoned_ = 0;
    bool releaseRequested_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace testing_support
