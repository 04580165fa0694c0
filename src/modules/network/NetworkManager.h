#pragma once
// NetworkManager: finds out whether the device reaches the internet by fetching a test page.
//
// A check starts only when someone fires CNetworkManager.UpdateConnectionStatus. It runs for the
// `timeout` deadline (real seconds), one step per frame: while no request has succeeded it keeps one
// request in flight and starts another at once after a failure. At the end InternetStatus becomes
// Connected or NotReachable; after a failure the next check starts by itself `autoCheckDelay`
// seconds later. Starting a check cancels the running one, its request and a pending re-check.
// With `stateAlwaysConnected` nothing is fetched: the status is Connected (with a warning).
//
// Enabling publishes CNetworkManager (bound to this object, identifier "") in Modules::All() with
// InternetStatus None; disabling cancels everything and withdraws it. Requests go through
// platform::web and are driven by the frame loop. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "core/Contract.h"
#include "modules/network/NetworkSettings.h"
#include "modules/network/ReadOnlyObservable.h"
#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/web/WebRequest.h"

namespace kelvane::modules {

class CNetworkManager;

class NetworkManager final : public platform::Component {
public:
    enum class InternetStatus : std::int32_t { None = 0, Connected = 1, NotReachable = 2 };
    enum class ConnectionAttemptState : std::int32_t { None = 0, Wait = 1, Success = 2, Error = 3 };

    // Authored settings; take effect at the next check.
    void Configure(const NetworkSettings& settings);

    ConnectionAttemptState lastAttemptState() const { return _lastAttemptState; }
    // The address a request fetches (the mainland-China one with wwwForChinese).
    const std::string& testUrl() const { return _wwwForChinese ? _testUrlChina : _testUrl; }
    const std::shared_ptr<CNetworkManager>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void StartCheck();
    void CancelAll();
    platform::Task<> Check(float deadline);
    void StartRequest();
    void ReleaseRequest();
    platform::Task<> AutoCheck(float delay);

    float _timeout = 0;
    float _autoCheckDelay = 10;
    bool _stateAlwaysConnected = false;
    bool _wwwForChinese = false;
    std::string _testUrl;
    std::string _testUrlChina;

    ConnectionAttemptState _lastAttemptState = ConnectionAttemptState::None;
    std::shared_ptr<platform::ObservableValue<InternetStatus>> _state =
        std::make_shared<platform::ObservableValue<InternetStatus>>(InternetStatus::None);
    platform::Subscription _check;
    platform::Subscription _autoCheck;
    platform::web::WebRequest _request;
    std::string _lastError;  // why the last failed request of the running check failed
    std::shared_ptr<CNetworkManager> _contract;
    platform::DisposableBag _lifeTimeDisposables;
};

class CNetworkManager : public tarnwick::common::Contract<CNetworkManager> {
public:
    // Starts a new check.
    platform::Signal<> UpdateConnectionStatus;
    // The latest result.
    ReadOnlyObservable<NetworkManager::InternetStatus> InternetStatus;
};

}  // namespace kelvane::modules
