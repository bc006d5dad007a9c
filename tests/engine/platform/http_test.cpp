/*
 * Drives the HTTP client against a loopback server and checks what reaches the response callbacks.
 * A request is sent, a worker performs the transfer and queues a delivery on the director's render
 * queue, and the callback runs when a frame drains that queue, so a test has to step frames before
 * it can see a result. Callbacks append to a list in the fixture, which the tests poll and then
 * inspect. The later tests cancel work at different moments (mid-transfer, already queued, from
 * inside a callback) and check that nothing arrives afterwards.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/RefPtr.h"
#include "engine/platform/HttpClient.h"
#include "support/Headless.h"
#include "support/loopback_http_server.h"

namespace {

using engine::Director;
using engine::HttpClient;
using engine::HttpRequest;
using engine::HttpResponse;
using testing_support::LoopbackHttpServer;

/// What a callback saw, copied out of the response.
struct Received {
    std::string tag;
    HttpRequest* request = nullptr;
    bool hasResponse = false;
    // Starts at -1 so that a delivered status of 0, expected when no response came, differs from a
    // value that was never filled in.
    long status = -1;
    bool succeed = false;
    std::string body;
    std::string error;
    // Frame counter read inside the callback, which lets a test tell in which frame the delivery
    // ran.
    unsigned frame = 0;
};

// GoogleTest builds a new fixture object for each test, so routes and received results never carry
// over from one test to the next.
class HttpClientTest : public testing_support::EngineTest {
protected:
    /// Sends a GET through the client; the response lands in `received`.
    HttpRequest* get(HttpClient& client, const std::string& url, const std::string& tag = "") {
        // The creator's reference is given up below once the client has the request. The returned
        // pointer is therefore borrowed: a caller that wants to use it after frames have been
        // stepped must take its own reference first.
        auto* request = new HttpRequest();
        request->setUrl(url);
        request->setTag(tag);
        request->setResponseCallback([this](HttpClient&, const HttpResponse& r) {
            received.push_back({r.request()->tag(), r.request(), r.hasResponse(), r.statusCode(),
                                r.isSucceed(), std::string(r.body().begin(), r.body().end()), r.errorText(),
                                Director::instance().frameCount()});
        });
        client.send(request);
        request->release();  // the client keeps it until it is done
        return request;
    }

    /// Steps frames until the condition holds; the limit only keeps a broken build from hanging.
    static bool stepUntil(const std::function<bool()>& done) {
        return testing_support::stepFramesUntil(done);
    }

    /// Waits (without stepping frames) until the worker has queued a delivery.
    static bool waitForPostedDelivery() {
        // Any entry in the queue satisfies this, so it means "the response is ready" only if the
        // test has nothing else posted there.
        return testing_support::waitUntil([] { return Director::instance().renderQueue().pending() > 0; });
    }

    // Runs a fixed number of frames, for tests that expect nothing to happen and so have no
    // condition to wait for.
    static void stepFrames(int n) {
        for (int i = 0; i < n; ++i) Director::instance().mainLoop(1.0f / 60);
    }

    LoopbackHttpServer server;
    std::vector<Received> received;
};

TEST_F(HttpClientTest, StatusSuccessAndBodyAreDelivered) {
    struct Case {
        const char* path;
        int status;  // 0: no route, the server answers 404 "not found"
        const char* body;
        long expectedStatus;
        bool expectedSucceed;
        const char* expectedBody;
    };
    const Case cases[] = {
        {"/gamesetting/config.txt", 200, "abc1", 200, true, "abc1"},
        {"/empty", 204, "", 204, true, ""},
        {"/missing", 0, "", 404, false, "not found"},  // an error page's body is kept
        {"/broken", 500, "oops", 500, false, "oops"},
    };
    // A status of 0 skips registration, which is what makes "/missing" reach the server's 404
    // answer.
    for (const Case& c : cases)
        if (c.status) server.setRoute(c.path, c.status, c.body);

    for (const Case& c : cases) {
        // The wait below ends as soon as the list is non-empty, so a result left from the previous
        // case would end it at once and be checked against the wrong expectations.
        received.clear();
        // Held from before it can be delivered, so no later request can come at its address.
        const engine::RefPtr<HttpRequest> request = get(HttpClient::instance(), server.url(c.path), c.path);
        ASSERT_TRUE(stepUntil([&] { return !received.empty(); })) << c.path;
        ASSERT_EQ(received.size(), 1u);
        const Received& r = received[0];
        EXPECT_EQ(r.tag, c.path);
        EXPECT_EQ(r.request, request.get());
        EXPECT_TRUE(r.hasResponse) << c.path;
        EXPECT_EQ(r.status, c.expectedStatus) << c.path;
        EXPECT_EQ(r.succeed, c.expectedSucceed) << c.path;
        EXPECT_EQ(r.body, c.expectedBody) << c.path;
        // The error text stays empty even for 404 and 500: the server did answer, so the failure
        // shows in the status and the success flag alone.
        EXPECT_EQ(r.error, "") << c.path;
    }
    EXPECT_EQ(HttpClient::instance().pendingCount(), 0u);
}

// The limit is inclusive and 0 turns it off: with a limit of 8, a body of 8 bytes succeeds and one
// of 9 fails, while 1048576 bytes pass when the limit is 0.
TEST_F(HttpClientTest, ABodyLongerThanTheRequestsLimitFailsWithoutABody) {
    struct Case {
        const char* name;
        std::size_t limit;
        std::size_t length;
        bool expectedSucceed;
    } cases[] = {{"atTheLimit", 8, 8, true},
                 {"oneOver", 8, 9, false},
                 {"farOver", 1024, 1 << 20, false},
                 {"noLimit", 0, 1 << 20, true}};
    for (const Case& c : cases) {
        const std::string path = std::string("/") + c.name;
        server.setRoute(path, 200, std::string(c.length, 'x'));
        received.clear();
        auto* request = new HttpRequest();
        request->setUrl(server.url(path));
        request->setMaxBodySize(c.limit);
        request->setResponseCallback([this](HttpClient&, const HttpResponse& r) {
            received.push_back({"", r.request(), r.hasResponse(), r.statusCode(), r.isSucceed(),
                                std::string(r.body().begin(), r.body().end()), r.errorText(), 0});
        });
        HttpClient::instance().send(request);
        request->release();
        ASSERT_TRUE(stepUntil([&] { return !received.empty(); })) << c.name;
        EXPECT_EQ(received[0].succeed, c.expectedSucceed) << c.name;
        // A body over the limit is dropped, not cut short: "oneOver" expects 0 bytes here, not the
        // first 8.
        EXPECT_EQ(received[0].body.size(), c.expectedSucceed ? c.length : 0u) << c.name;
        EXPECT_EQ(received[0].error.empty(), c.expectedSucceed) << c.name;
    }
}

TEST_F(HttpClientTest, RefusedConnectionGivesNoResponse) {
    get(HttpClient::instance(), LoopbackHttpServer::refusedUrl(), "refused");
    ASSERT_TRUE(stepUntil([&] { return !received.empty(); }));
    EXPECT_FALSE(received[0].hasResponse);
    EXPECT_EQ(received[0].status, 0);
    EXPECT_FALSE(received[0].succeed);
    EXPECT_TRUE(received[0].body.empty());
    EXPECT_NE(received[0].error, "");
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOutWithNoResponse) {
    // The server takes the request but withholds its answer, so the failure comes from the timeout
    // and not from connecting.
    server.setRoute("/slow", 200, "late", /*hold=*/true);
    HttpClient& client = HttpClient::instance();
    client.setTotalTimeout(1);
    get(client, server.url("/slow"));
    ASSERT_TRUE(stepUntil([&] { return !received.empty(); }));
    EXPECT_FALSE(received[0].hasResponse);
    EXPECT_FALSE(received[0].succeed);
    EXPECT_NE(received[0].error, "");
}

TEST_F(HttpClientTest, CallbackRunsOnlyWhenTheRenderQueueDrains) {
    server.setRoute("/config.txt", 200, "1");
    get(HttpClient::instance(), server.url("/config.txt"));
    EXPECT_TRUE(received.empty());  // never inside send()

    // Waiting without stepping leaves the delivery queued but not yet run; stepUntil would drain
    // it and hide the state checked next.
    ASSERT_TRUE(waitForPostedDelivery());
    EXPECT_TRUE(received.empty());  // the worker only queued it
    // Read before the frame runs. If the counter stands at 7 here, the callback must also see 7,
    // because the count goes up only after the drain.
    const unsigned frame = Director::instance().frameCount();
    Director::instance().mainLoop(1.0f / 60);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].frame, frame);  // during the frame's drain, before the frame counted
    EXPECT_EQ(received[0].body, "1");
}

// Also fixes the order: results are expected in the order the requests were sent.
TEST_F(HttpClientTest, RequestsAreDeliveredToTheirOwnCallbacks) {
    server.setRoute("/a", 200, "A");
    server.setRoute("/b", 200, "B");
    get(HttpClient::instance(), server.url("/a"), "first");
    get(HttpClient::instance(), server.url("/b"), "second");
    ASSERT_TRUE(stepUntil([&] { return received.size() == 2; }));
    EXPECT_EQ(received[0].tag, "first");
    EXPECT_EQ(received[0].body, "A");
    EXPECT_EQ(received[1].tag, "second");
    EXPECT_EQ(received[1].body, "B");
}

TEST_F(HttpClientTest, DestroyingTheClientMidTransferCancelsIt) {
    server.setRoute("/held", 200, "held body", /*hold=*/true);
    // The callback holds a copy of this pointer, so the use count stays above 1 for as long as any
    // copy of the callback is alive.
    auto sentinel = std::make_shared<int>(0);
    auto* request = new HttpRequest();
    request->setUrl(server.url("/held"));
    request->setResponseCallback(
        [this, sentinel](HttpClient&, const HttpResponse&) { received.push_back({}); });
    // Far beyond any test run: if the abort were broken, destroying would hang instead of passing late.
    HttpClient::instance().setTotalTimeout(3600);
    HttpClient::instance().send(request);
    request->release();
    // Makes sure the transfer is really under way; otherwise the client might be destroyed before
    // the request had left.
    ASSERT_TRUE(server.waitForRequests(1));

    HttpClient::destroyInstance();  // returns although the server still holds the answer
    EXPECT_EQ(sentinel.use_count(), 1);

    // The transfer was aborted: the client hung up on the held connection.
    EXPECT_TRUE(server.waitForAbandoned(1));
    EXPECT_EQ(server.abandonedCount(), 1u);
    // Letting the answer go and then running frames gives a wrongly surviving delivery the chance
    // to show up before the list is checked.
    server.releaseHeld();
    stepFrames(30);
    EXPECT_TRUE(received.empty());
}

// Here the transfer has finished and its delivery already sits in the render queue, so aborting
// the worker is not enough: draining the queue later must not reach the callback.
TEST_F(HttpClientTest, DestroyingTheClientDropsAQueuedDelivery) {
    server.setRoute("/config.txt", 200, "1");
    auto sentinel = std::make_shared<int>(0);
    auto* request = new HttpRequest();
    request->setUrl(server.url("/config.txt"));
    request->setResponseCallback(
        [this, sentinel](HttpClient&, const HttpResponse&) { received.push_back({}); });
    HttpClient::instance().send(request);
    request->release();
    ASSERT_TRUE(waitForPostedDelivery());

    HttpClient::destroyInstance();
    EXPECT_EQ(sentinel.use_count(), 1);  // the request and its callback are gone with the client
    stepFrames(3);
    EXPECT_TRUE(received.empty());
}

TEST_F(HttpClientTest, ResetCancelsButTheClientStaysUsable) {
    server.setRoute("/held", 200, "never", /*hold=*/true);
    server.setRoute("/now", 200, "now");
    HttpClient client;
    get(client, server.url("/held"), "held");
    ASSERT_TRUE(server.waitForRequests(1));
    client.reset();
    // Checked before any frame is stepped: the count has to drop within reset() itself.
    EXPECT_EQ(client.pendingCount(), 0u);

    get(client, server.url("/now"), "after reset");
    ASSERT_TRUE(stepUntil([&] { return !received.empty(); }));
    // The wait ends at the first delivery; the extra frames would expose a second one from the
    // cancelled request.
    stepFrames(3);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].tag, "after reset");
}

// The client is destroyed while it is in the middle of a delivery, so the delivery code must not
// depend on the client once the callback returns.
TEST_F(HttpClientTest, CallbackMayDestroyTheSharedClient) {
    server.setRoute("/config.txt", 200, "1");
    server.setRoute("/later", 200, "2");
    auto* request = new HttpRequest();
    request->setUrl(server.url("/config.txt"));
    request->setResponseCallback([this](HttpClient&, const HttpResponse& r) {
        // The tag is copied out before the client is destroyed, and the response is not touched
        // after that.
        Received got;
        got.tag = r.request()->tag();
        received.push_back(got);
        HttpClient::destroyInstance();  // as the loading layer's teardown does
    });
    // Both requests are sent before any frame is stepped, so the second is still undelivered when
    // the first callback destroys the client.
    HttpClient::instance().send(request);
    request->release();
    get(HttpClient::instance(), server.url("/later"), "later");

    ASSERT_TRUE(stepUntil([&] { return !received.empty(); }));
    stepFrames(30);
    EXPECT_EQ(received.size(), 1u);  // the second request died with the client
}

}  // namespace
