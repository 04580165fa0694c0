#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/Engine.h"
#include "platform/web/CurlWebBackend.h"
#include "platform/web/FakeWebBackend.h"

using namespace platform;
using namespace platform::web;

namespace {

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
    int callbacks = 0;
    auto ok = WebRequest::Get("https://a.test/", 5, [&] { ++callbacks; });
    auto gone = WebRequest::Get("https://a.test/gone");
    auto unknown = WebRequest::Get("https://nowhere.test/");
    EXPECT_FALSE(gone.isDone());  // never inside Get
    engine.Tick(1.0f / 60);
    EXPECT_EQ(gone.result(), WebResult::ProtocolError);
    EXPECT_EQ(gone.responseCode(), 404);
    EXPECT_EQ(unknown.result(), WebResult::ConnectionError);
    EXPECT_FALSE(unknown.error().empty());
    EXPECT_FALSE(ok.isDone());
    EXPECT_TRUE(engine.RunUntil([&] { return ok.isDone(); }, 2.0f));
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
    {
        auto dropped = WebRequest::Get("https://slow.test/");
    }
    EXPECT_EQ(fake->ActiveCount(), 3);
    aborted.Abort();
    EXPECT_EQ(aborted.result(), WebResult::Cancelled);
    EXPECT_EQ(fake->ActiveCount(), 2);
    engine.RunFor(0.9f);
    EXPECT_FALSE(hung.isDone());
    engine.RunFor(0.2f);
    EXPECT_EQ(hung.result(), WebResult::Timeout);
    EXPECT_EQ(late.result(), WebResult::Timeout);
    engine.RunFor(3.0f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(fake->ActiveCount(), 0);
}

namespace {

// A tiny HTTP server on 127.0.0.1 for the curl backend: "/ok" answers 200 "hello", "/missing"
// 404, and "/slow" never answers while the server runs.
class LocalServer {
public:
    LocalServer() {
        _listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        ::listen(_listener, 16);
        _thread = std::thread([this] { Serve(); });
    }
    ~LocalServer() {
        _stop = true;
        _thread.join();
        for (int fd : _held) ::close(fd);
        ::close(_listener);
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }

private:
    void Serve() {
        while (!_stop) {
            pollfd p{_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            int client = ::accept(_listener, nullptr, nullptr);
            if (client < 0) continue;
            std::string request;
            char buffer[1024];
            while (request.find("\r\n\r\n") == std::string::npos) {
                auto n = ::recv(client, buffer, sizeof buffer, 0);
                if (n <= 0) break;
                request.append(buffer, static_cast<std::size_t>(n));
            }
            if (request.rfind("GET ", 0) != 0) {  // the client gave up before asking
                ::close(client);
                continue;
            }
            std::string path = request.substr(4, request.find(' ', 4) - 4);
            if (path == "/slow") {
                _held.push_back(client);
                continue;
            }
            std::string body = path == "/ok" ? "hello" : "no such page";
            std::string status = path == "/ok" ? "200 OK" : "404 Not Found";
            std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                "\r\nConnection: close\r\n\r\n" + body;
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::vector<int> _held;
    std::thread _thread;
};

}  // namespace

TEST(CurlWeb, GetsFromALocalServerWithoutBlockingTheFrame) {
    Engine engine;
    Web::SetBackend(std::make_shared<CurlWebBackend>());
    LocalServer server;
    auto ok = WebRequest::Get(server.Url("/ok"), 5);
    auto missing = WebRequest::Get(server.Url("/missing"), 5);
    auto slow = WebRequest::Get(server.Url("/slow"), 0.5f);
    auto file = WebRequest::Get("file:///etc/hostname", 5);  // only http and https are fetched

    double longestFrame = 0;
    auto allDone = [&] { return ok.isDone() && missing.isDone() && slow.isDone() && file.isDone(); };
    auto wallStart = std::chrono::steady_clock::now();
    while (!allDone() && std::chrono::steady_clock::now() - wallStart < std::chrono::seconds(10)) {
        auto before = std::chrono::steady_clock::now();
        engine.Tick(1.0f / 60);
        longestFrame = std::max(longestFrame, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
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
        LocalServer closed;  // a port that was just free and is closed again
        port = std::stoi(closed.Url("").substr(std::string("http://127.0.0.1:").size()));
    }
    auto refused = WebRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/", 5);
    LocalServer server;
    auto aborted = WebRequest::Get(server.Url("/slow"));
    engine.Tick(1.0f / 60);
    EXPECT_EQ(Web::Backend().ActiveCount(), 2);
    aborted.Abort();
    EXPECT_EQ(Web::Backend().ActiveCount(), 1);
    auto start = std::chrono::steady_clock::now();
    while (!refused.isDone() && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        engine.Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(refused.result(), WebResult::ConnectionError);
    EXPECT_EQ(aborted.result(), WebResult::Cancelled);
    Web::SetBackend(nullptr);
}
