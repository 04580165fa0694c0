// The connectivity check against a real HTTP server on 127.0.0.1, through the curl backend.
// Desktop only: the browser build has no sockets to serve from and no curl.
#if !defined(__EMSCRIPTEN__)
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "core/Container.h"
#include "modules/network/NetworkManager.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/web/CurlWebBackend.h"
#include "support/LocalHttpServer.h"

using namespace kelvane::modules;
using Status = NetworkManager::InternetStatus;
using hc::testing::LocalHttpServer;

namespace {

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
        LocalHttpServer gone;
        closedPort = gone.port();
    }
    LocalHttpServer server({{"/", {200, "ok"}}});
    {
        auto contract = StartManager(server.Url(), 5);
        contract->UpdateConnectionStatus.Fire();
        EXPECT_TRUE(TickUntil(
            engine, [&] { return contract->InternetStatus.Value() != Status::None; }, 10));
        EXPECT_EQ(contract->InternetStatus.Value(), Status::Connected);
        platform::GameObject::DestroyImmediate(contract->TargetGameObject());
    }
    {
        // One game-clock second of frames: refusals are retried every frame until then.
        auto contract = StartManager("http://127.0.0.1:" + std::to_string(closedPort) + "/", 1);
        contract->UpdateConnectionStatus.Fire();
        EXPECT_TRUE(TickUntil(
            engine, [&] { return contract->InternetStatus.Value() != Status::None; }, 10));
        EXPECT_EQ(contract->InternetStatus.Value(), Status::NotReachable);
        platform::GameObject::DestroyImmediate(contract->TargetGameObject());
    }
    EXPECT_EQ(platform::web::Web::Backend().ActiveCount(), 0);
    platform::web::Web::SetBackend(nullptr);
}

#endif  // !defined(__EMSCRIPTEN__)
