/*
 * Checks web requests against a scripted backend and against curl talking to a server on the same
 * machine. Web holds one backend for the whole process, so each test installs its own and removes
 * it at the end. Requests progress only while the engine is ticked; the handle returned by Get
 * then reports the result, status and text. The fake tests run on simulated time, while the curl
 * tests also need real time to pass.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "platform/Engine.h"
#include "platform/web/CurlWebBackend.h"
#include "platform/web/FakeWebBackend.h"
#include "support/LocalHttpServer.h"

using namespace platform;
using namespace platform::web;

namespace {

// The fixture keeps its own reference to the fake, so that tests can script replies and count
// requests while Web uses the same object.
struct FakeWebTest : ::testing::Test {
    Engine engine;
    std::shared_ptr<FakeWebBackend> fake = std::make_shared<FakeWebBackend>();
    void SetUp() override { Web::SetBackend(fake); }
    void TearDown() override { Web::SetBackend(nullptr); }
};

}  // namespace

TEST_F(FakeWebTest, ResponsesArriveInALaterFrameWithTheirStatus) {
    fake->Respond("https://a.test/", 200, "hello", 0.5f);
    fake->Respond("https://a.test/gone", 404, "not here");
    // Only the successful request gets a callback, which must run exactly once even though the
    // engine keeps ticking.
    int callbacks = 0;
    auto ok = WebRequest::Get("https://a.test/", 5, [&] { ++callbacks; });
    auto gone = WebRequest::Get("https://a.test/gone");
    auto unknown = WebRequest::Get("https://nowhere.test/");
    EXPECT_FALSE(gone.isDone());  // never inside Get
    // One frame is enough for replies without a delay. A 404 did reach a server, so it is a
    // ProtocolError with a status, whereas an address with no scripted reply is a ConnectionError
    // with a message.
    engine.Tick(1.0f / 60);
    EXPECT_EQ(gone.result(), WebResult::ProtocolError);
    EXPECT_EQ(gone.responseCode(), 404);
    EXPECT_EQ(unknown.result(), WebResult::ConnectionError);
    EXPECT_FALSE(unknown.error().empty());
    EXPECT_FALSE(ok.isDone());
    EXPECT_TRUE(engine.RunUntil([&] { return ok.isDone(); }, 2.0f));
    // The scripted delay is counted in engine time, so this half second passes in simulated
    // frames; the margin of 0.05 is three frames of a sixtieth.
    EXPECT_NEAR(engine.time().realtimeSinceStartup, 0.5, 0.05);
    EXPECT_EQ(ok.result(), WebResult::Success);
    EXPECT_EQ(ok.text(), "hello");
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(fake->requested().size(), 3u);
}

TEST_F(FakeWebTest, TimeoutsAbortAndDroppedHandlesEndRequests) {
    fake->Hang("https://slow.test/");
    fake->Respond("https://late.test/", 200, "late", 3.0f);
    int callbacks = 0;
    auto hung = WebRequest::Get("https://slow.test/", 1.0f);
    auto late = WebRequest::Get("https://late.test/", 1.0f);
    auto aborted = WebRequest::Get("https://late.test/", 0, [&] { ++callbacks; });
    { auto dropped = WebRequest::Get("https://slow.test/"); }
    // Four requests were started, but the last handle died at the end of its block, and that alone
    // ended its request.
    EXPECT_EQ(fake->ActiveCount(), 3);
    aborted.Abort();
    // Abort takes effect at once, without a tick, in both the result and the backend's count.
    EXPECT_EQ(aborted.result(), WebResult::Cancelled);
    EXPECT_EQ(fake->ActiveCount(), 2);
    engine.RunFor(0.9f);
    EXPECT_FALSE(hung.isDone());
    // This brings the total to 1.1 s, past the limit of 1 s. The late reply was due at 3 s, so it
    // times out just like the request that never gets one.
    engine.RunFor(0.2f);
    EXPECT_EQ(hung.result(), WebResult::Timeout);
    EXPECT_EQ(late.result(), WebResult::Timeout);
    // Runs to 4.1 s, past the moment the aborted request's reply was due, to show that its
    // callback stays silent.
    engine.RunFor(3.0f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(fake->ActiveCount(), 0);
}

namespace {

using hc::testing::LocalHttpServer;

// "/ok" answers 200 "hello", "/slow" never answers, anything else is a 404.
std::map<std::string, hc::testing::HttpReply> TestRoutes() {
    // The flag in the third field is what keeps the slow route from answering; its status is never
    // sent.
    return {{"/ok", {200, "hello"}}, {"/slow", {200, "", true}}};
}

}  // namespace

TEST(CurlWeb, GetsFromALocalServerWithoutBlockingTheFrame) {
    Engine engine;
    Web::SetBackend(std::make_shared<CurlWebBackend>());
    LocalHttpServer server(TestRoutes());
    auto ok = WebRequest::Get(server.Url("/ok"), 5);
    auto missing = WebRequest::Get(server.Url("/missing"), 5);
    auto slow = WebRequest::Get(server.Url("/slow"), 0.5f);
    auto file = WebRequest::Get("file:///etc/hostname", 5);  // only http and https are fetched

    // Measures the ticks alone; the sleep between them is left out.
    double longestFrame = 0;
    auto allDone = [&] { return ok.isDone() && missing.isDone() && slow.isDone() && file.isDone(); };
    auto wallStart = std::chrono::steady_clock::now();
    // The cap is in wall-clock time, so a stuck transfer ends in a failed assertion instead of a
    // test that never returns.
    while (!allDone() && std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(10)) {
        auto before = std::chrono::steady_clock::now();
        engine.Tick(1.0f / 60);
        longestFrame =
            std::max(longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
        // Gives the server and the sockets real time to work, since ticking alone would only spin.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_TRUE(allDone());
    EXPECT_EQ(ok.result(), WebResult::Success);
    EXPECT_EQ(ok.responseCode(), 200);
    EXPECT_EQ(ok.text(), "hello");
    EXPECT_EQ(missing.result(), WebResult::ProtocolError);
    EXPECT_EQ(missing.responseCode(), 404);
    EXPECT_EQ(slow.result(), WebResult::Timeout);
    EXPECT_EQ(file.result(), WebResult::ConnectionError);
    EXPECT_LT(longestFrame, 0.1);  // polling never waits for the network
    EXPECT_EQ(Web::Backend().ActiveCount(), 0);
    Web::SetBackend(nullptr);
}

TEST(CurlWeb, ARefusedConnectionIsAnErrorAndAbortReleasesTheTransfer) {
    Engine engine;
    Web::SetBackend(std::make_shared<CurlWebBackend>());
    int port = 0;
    {
        // The block matters: the server's destructor has to release the port before the request is
        // made, so that nothing listens there and the connection is refused.
        LocalHttpServer closed;  // a port that was just free and is closed again
        port = closed.port();
    }
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 5);
    LocalHttpServer server(TestRoutes());
    // The slow route keeps this transfer open, so that Abort meets a request that is really under
    // way.
    auto aborted = WebRequest::Get(server.Url("/slow"));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Web::Backend().ActiveCount(), 2);
    aborted.Abort();
    // Read without another tick: the aborted transfer leaves the backend at once, and the refused
    // one is still counted.
    EXPECT_EQ(Web::Backend().ActiveCount(), 1);
    auto start = std::chrono::steady_clock::now();
    // If the five seconds run out, the loop just ends and the result check below fails.
    while (!refused.isDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        engine.Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(refused.result(), WebResult::ConnectionError);
    EXPECT_EQ(aborted.result(), WebResult::Cancelled);
    Web::SetBackend(nullptr);
}
