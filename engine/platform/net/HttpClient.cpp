/*
 * Runs HTTP GET requests one after another on a worker thread and hands each response back through
 * the Director's render queue. send() retains the request, files it under an id and queues a Job;
 * the worker performs it with curl and posts a closure that calls deliver() with that id. The
 * in-flight map stays with the client and the worker sees only the Job's copies, so the mutex
 * guards just the job queue and the stop flag. reset() ends the worker before it releases the
 * requests that got no answer.
 */
#include "engine/platform/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Director.h"

namespace engine {

namespace {

/// Deliveries posted to the render queue hold this; the client clears it when it cancels, so a
/// delivery that is drained later finds nobody to call.
using OwnerToken = std::shared_ptr<HttpClient*>;

// Holds copies of what the transfer needs from the request and the client, so the worker thread
// never touches either.
struct Job {
    std::uint64_t id;
    std::string url;
    long connectTimeout;
    long totalTimeout;
    std::size_t maxBodySize;
    OwnerToken owner;
};

struct BodySink {
    std::vector<char>* body;
    std::size_t limit;  // 0: none
    bool overLimit = false;
};

size_t appendBody(char* data, size_t size, size_t count, void* userdata) {
    auto* sink = static_cast<BodySink*>(userdata);
    const size_t n = size * count;
    // The body never grows past the limit, so the subtraction cannot wrap, and unlike size + n it
    // cannot overflow. With limit 100 and 80 bytes held, a block of 20 still fits while 21 stops
    // the transfer.
    if (sink->limit > 0 && n > sink->limit - sink->body->size()) {
        sink->overLimit = true;
        return 0;  // curl stops the transfer with a write error
    }
    sink->body->insert(sink->body->end(), data, data + n);
    return n;
}

// A non-zero return makes curl end the transfer with CURLE_ABORTED_BY_CALLBACK.
int abortWhenCancelled(void* userdata, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<std::atomic<bool>*>(userdata)->load() ? 1 : 0;
}

void initCurlOnce() {
    // curl_global_init is not thread-safe; the first client is made on the render thread.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct HttpClient::Worker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;
    bool stopping = false;
    std::atomic<bool> cancelled{false};
    CURLM* multi = nullptr;
    std::thread thread;
    OwnerToken owner;

    explicit Worker(HttpClient* client)
        : multi(curl_multi_init()), owner(std::make_shared<HttpClient*>(client)) {
        // Started in the constructor's body, when all members exist, because run() uses them at
        // once.
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        // The render thread stops deliveries first, then the transfer, then waits for the thread.
        *owner = nullptr;
        // Set before the wakeup below, so that a transfer woken from its poll finds the flag and
        // leaves its loop.
        cancelled = true;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Changed under the mutex so the worker cannot miss the notification between testing
            // its condition and going to sleep.
            stopping = true;
        }
        wake.notify_all();
        if (multi) curl_multi_wakeup(multi);
        thread.join();
        // Only after the join, since the worker may be using the multi handle until then.
        if (multi) curl_multi_cleanup(multi);
    }

    void run() {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !jobs.empty(); });
                // Jobs still queued are abandoned here; reset() releases their requests.
                if (stopping) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            HttpResponse response = perform(job);
            if (cancelled) return;
            Director::instance().renderQueue().post(
                [owner = job.owner, id = job.id, response = std::move(response)]() mutable {
                    if (HttpClient* client = *owner) client->deliver(id, std::move(response));
                });
        }
    }

    HttpResponse perform(const Job& job) {
        HttpResponse response;
        char errorBuffer[CURL_ERROR_SIZE] = {};
        CURL* easy = curl_easy_init();
        if (!easy || !multi) {
            response.errorText_ = "cannot start a transfer";
            if (easy) curl_easy_cleanup(easy);
            return response;
        }
        curl_easy_setopt(easy, CURLOPT_URL, job.url.c_str());
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, job.connectTimeout);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, job.totalTimeout);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        // curl's defaults, spelled out: https checks the server's certificate and its name.
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
        BodySink sink{&response.body_, job.maxBodySize};
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, abortWhenCancelled);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &cancelled);

        // Stands when the loop ends before curl reports the transfer as done, as after a cancel,
        // so an unfinished transfer never counts as a success.
        CURLcode result = CURLE_ABORTED_BY_CALLBACK;
        curl_multi_add_handle(multi, easy);
        int running = 1;
        while (running && !cancelled) {
            if (curl_multi_perform(multi, &running) != CURLM_OK) break;
            // Woken at once by curl_multi_wakeup when the client goes away.
            if (running) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        int queued = 0;
        // The messages have to be read before the handle is removed, because removing it discards
        // them.
        while (CURLMsg* message = curl_multi_info_read(multi, &queued))
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) result = message->data.result;

        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, easy);
        curl_easy_cleanup(easy);

        response.statusCode_ = status;
        // An answer such as 404 is a completed transfer: succeed_ is false, but the body is kept
        // and no error text is set.
        response.succeed_ = result == CURLE_OK && status >= 200 && status < 300;
        if (sink.overLimit) {
            response.body_.clear();
            response.errorText_ = "body longer than " + std::to_string(job.maxBodySize) + " bytes";
        } else if (result != CURLE_OK) {
            response.errorText_ = errorBuffer[0] ? errorBuffer : curl_easy_strerror(result);
        }
        return response;
    }
};

HttpClient::HttpClient() {
    initCurlOnce();
}

HttpClient::~HttpClient() {
    reset();
}

namespace {
std::unique_ptr<HttpClient>& sharedClient() {
    static std::unique_ptr<HttpClient> client;
    return client;
}
}  // namespace

HttpClient& HttpClient::instance() {
    auto& client = sharedClient();
    if (!client) client = std::make_unique<HttpClient>();
    return *client;
}

void HttpClient::destroyInstance() {
    sharedClient().reset();
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    // Created on the first send and again after a reset. A new worker has its own owner token, so
    // deliveries left from the old one stay dead.
    if (!worker_) worker_ = std::make_unique<Worker>(this);
    // This reference is given up in deliver() or, for a request that gets no answer, in reset().
    request->retain();
    const std::uint64_t id = nextId_++;
    inFlight_[id] = request;
    {
        std::lock_guard<std::mutex> lock(worker_->mutex);
        worker_->jobs.push_back(
            Job{id, request->url(), connectTimeout_, totalTimeout_, request->maxBodySize(), worker_->owner});
    }
    worker_->wake.notify_one();
}

void HttpClient::deliver(std::uint64_t id, HttpResponse response) {
    auto it = inFlight_.find(id);
    if (it == inFlight_.end()) return;
    HttpRequest* request = it->second;
    // Removed before the callback runs, so a reset() inside it cannot release this request a
    // second time.
    inFlight_.erase(it);
    response.request_ = request;
    // The callback may destroy this client (the shared one included): touch no member after it.
    const HttpCallback callback = request->responseCallback();
    if (callback) callback(*this, response);
    request->release();
}

void HttpClient::reset() {
    worker_.reset();
    // Released only after the worker is gone; a callback's captures may die with their request.
    std::map<std::uint64_t, HttpRequest*> dropped;
    // Emptying the map first means that code run by a release finds no half-released entries in
    // it.
    dropped.swap(inFlight_);
    for (auto& [id, request] : dropped) request->release();
}

}  // namespace engine
