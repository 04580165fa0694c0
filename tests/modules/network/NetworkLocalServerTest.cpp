// The connectivity check against a real HTTP server on 127.0.0.1, through the curl backend.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "core/Container.h"
#include "modules/network/NetworkManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/web/CurlWebBackend.h"

using namespace kelvane::modules;
using Status = NetworkManager::InternetStatus;

namespace {

// Answers every GET with 200 "ok" until destroyed.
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
        ::close(_listener);
    }
    int port() const { return _port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/"; }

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
            const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int _listener = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    std::thread _thread;
};

// Ticks the engine in real time (the curl transfers run outside the game clock) until done.
bool TickUntil(platform::Engine& engine, const std::function<bool()>& done, double seconds) {
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) return false;
        engine.Tick(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::shared_ptr<CNetworkManager> StartManager(const std::string& url, float timeout) {
    auto* object = platform::GameObject::Create("NetworkManager");
    object->SetActive(false);
    auto* manager = object->AddComponent<NetworkManager>();
    NetworkSettings settings;
    settings.timeout = timeout;
    settings.testUrl = url;
    manager->Configure(settings);
    object->SetActive(true);
    return tarnwick::common::Modules::All().Resolve<CNetworkManager>();
}

}  // namespace

TEST(NetworkLocalServer, AReachableServerGivesConnectedAndAClosedPortNotReachable) {
    platform::Engine engine;
    platform::web::Web::SetBackend(std::make_shared<platform::web::CurlWebBackend>());
    int closedPort = 0;
    {
        LocalServer gone;
        closedPort = gone.port();
    }
    LocalServer server;
    {
        auto contract = StartManager(server.Url(), 5);
        contract->UpdateConnectionStatus.Fire();
        EXPECT_TRUE(TickUntil(engine, [&] { return contract->InternetStatus.Value() != Status::None; }, 10));
        EXPECT_EQ(contract->InternetStatus.Value(), Status::Connected);
        platform::GameObject::DestroyImmediate(contract->TargetGameObject());
    }
    {
        // One game-clock second of frames: refusals are retried every frame until then.
        auto contract = StartManager("http://127.0.0.1:" + std::to_string(closedPort) + "/", 1);
        contract->UpdateConnectionStatus.Fire();
        EXPECT_TRUE(TickUntil(engine, [&] { return contract->InternetStatus.Value() != Status::None; }, 10));
        EXPECT_EQ(contract->InternetStatus.Value(), Status::NotReachable);
        platform::GameObject::DestroyImmediate(contract->TargetGameObject());
    }
    EXPECT_EQ(platform::web::Web::Backend().ActiveCount(), 0);
    platform::web::Web::SetBackend(nullptr);
}
