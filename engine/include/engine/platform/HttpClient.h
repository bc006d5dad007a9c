// Asynchronous HTTP GET: requests run on the client's worker thread and each response is handed to
// its callback on the render thread, on a later frame, through the director's render queue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class HttpClient;
class HttpResponse;

/// Runs on the render thread with the client that sent the request.
using HttpCallback = std::function<void(HttpClient& client, const HttpResponse& response)>;

/// One GET: the URL, a tag the callback can read back, and the callback. The client retains it
/// from send() until it is delivered or cancelled, so the sender may release it at once.
class HttpRequest : public Ref {
public:
    HttpRequest() = default;
    bool init() { return true; }

    void setUrl(std::string url) { url_ = std::move(url); }
    const std::string& url() const { return url_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    const std::string& tag() const { return tag_; }
    void setResponseCallback(HttpCallback callback) { callback_ = std::move(callback); }
    const HttpCallback& responseCallback() const { return callback_; }
    /// The most body bytes wanted (0: any size). A longer body stops the transfer and the request
    /// fails with no body, whatever the status.
    void setMaxBodySize(std::size_t bytes) { maxBodySize_ = bytes; }
    std::size_t maxBodySize() const { return maxBodySize_; }

private:
    std::string url_;
    std::string tag_;
    HttpCallback callback_;
    std::size_t maxBodySize_ = 0;
};

/// What came back. A refused connection or a timeout before any status line gives
/// hasResponse() == false with the reason in errorText().
class HttpResponse {
public:
    HttpRequest* request() const { return request_; }
    /// A status line arrived.
    bool hasResponse() const { return statusCode_ != 0; }
    /// The HTTP status, 0 without a response.
    long statusCode() const { return statusCode_; }
    /// The transfer completed and the status is 2xx.
    bool isSucceed() const { return succeed_; }
    /// The body as received, also for an error status.
    const std::vector<char>& body() const { return body_; }
    /// Why the transfer failed ("" when it did not).
    const std::string& errorText() const { return errorText_; }

private:
    friend class HttpClient;
    HttpRequest* request_ = nullptr;
    long statusCode_ = 0;
    bool succeed_ = false;
    std::vector<char> body_;
    std::string errorText_;
};

/// Sends requests one after another on a worker thread started by the first send. Used from the
/// render thread. Destroying or resetting the client aborts the transfer in progress, joins the
/// worker and drops every response not yet delivered: no callback of it runs afterwards.
class HttpClient {
public:
    /// The shared client, made on first use.
    static HttpClient& instance();
    /// Destroys the shared client (cancelling as above); the next instance() makes a new one.
    static void destroyInstance();

    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Queues a GET of request->url(); the callback runs on a frame after this call.
    void send(HttpRequest* request);
    /// Seconds allowed to connect (5 by default) and for the whole transfer (15 by default);
    /// apply to requests sent afterwards.
    void setConnectTimeout(int seconds) { connectTimeout_ = seconds; }
    void setTotalTimeout(int seconds) { totalTimeout_ = seconds; }
    int connectTimeout() const { return connectTimeout_; }
    int totalTimeout() const { return totalTimeout_; }

    /// Requests sent and not yet delivered.
    std::size_t pendingCount() const { return inFlight_.size(); }
    /// Cancels everything not yet delivered; the client stays usable.
    void reset();

private:
    struct Worker;
    void deliver(std::uint64_t id, HttpResponse response);

    std::unique_ptr<Worker> worker_;
    std::map<std::uint64_t, HttpRequest*> inFlight_;
    std::uint64_t nextId_ = 1;
    int connectTimeout_ = 5;
    int totalTimeout_ = 15;
};

}  // namespace engine
