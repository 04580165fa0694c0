#include "modules/network/NetworkManager.h"

#include "core/Container.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "util/KelvaneLog.h"

namespace kelvane::modules {

void NetworkManager::Configure(const NetworkSettings& settings) {
    _timeout = settings.timeout;
    _autoCheckDelay = settings.autoCheckDelay;
    _stateAlwaysConnected = settings.stateAlwaysConnected;
    _wwwForChinese = settings.wwwForChinese;
    _testUrl = settings.testUrl;
    _testUrlChina = settings.testUrlChina;
}

void NetworkManager::OnEnable() {
    _contract = CNetworkManager::Get(this, "");
    _lifeTimeDisposables.Add(_contract->UpdateConnectionStatus.Subscribe([this] { StartCheck(); }));
    _contract->InternetStatus = ReadOnlyObservable<InternetStatus>(_state);
    _state->Set(InternetStatus::None);
    _lifeTimeDisposables.Add(tarnwick::common::Modules::All().Register(_contract));
}

void NetworkManager::OnDisable() {
    CancelAll();
    _lifeTimeDisposables.Clear();
}

void NetworkManager::StartCheck() {
    if (_stateAlwaysConnected) {
        kelvane::utils::KelvaneLog::LogWarning("[MNetwork]: Connection state always is CONNECTED!!!");
        _state->Set(InternetStatus::Connected);
        return;
    }
    CancelAll();
    _check = platform::StartRoutine(Check(_timeout));
}

void NetworkManager::CancelAll() {
    _check.Dispose();
    _autoCheck.Dispose();
    ReleaseRequest();
}

platform::Task<> NetworkManager::Check(float deadline) {
    _lastAttemptState = ConnectionAttemptState::None;
    _lastError.clear();
    float elapsed = 0;
    while (elapsed < deadline) {
        if (_lastAttemptState == ConnectionAttemptState::Success) break;
        if (_lastAttemptState == ConnectionAttemptState::None || _lastAttemptState == ConnectionAttemptState::Error)
            StartRequest();  // a failed request is retried at once
        co_await platform::NextFrame();
        // The deadline runs on real time: a paused game still finds out.
        elapsed += platform::Engine::Current().time().unscaledDeltaTime;
    }
    const bool connected = _lastAttemptState == ConnectionAttemptState::Success;
    // Once a check, not once a retry: the requests repeat every frame until the deadline.
    if (!connected)
        kelvane::utils::KelvaneLog::LogWarningFormat("[MNetwork]: {0} is not reachable: {1}", testUrl(),
                                                     _lastError.empty() ? std::string("no answer in time") : _lastError);
    ReleaseRequest();
    if (!connected) _autoCheck = platform::StartRoutine(AutoCheck(_autoCheckDelay));
    // Last, so that a subscriber that starts a check from here finds nothing of this one left.
    _state->Set(connected ? InternetStatus::Connected : InternetStatus::NotReachable);
}

void NetworkManager::StartRequest() {
    _lastAttemptState = ConnectionAttemptState::Wait;
    _request = platform::web::WebRequest::Get(testUrl(), 0, [this] {
        // Called from the frame loop's poll; the handle is released by the check, not from here.
        _lastAttemptState = _request.hasError() ? ConnectionAttemptState::Error : ConnectionAttemptState::Success;
        if (_request.hasError()) _lastError = _request.error();
    });
}

void NetworkManager::ReleaseRequest() { _request = platform::web::WebRequest(); }

platform::Task<> NetworkManager::AutoCheck(float delay) {
    if (delay > 0)
        co_await platform::DelayRealtime(delay);
    else
        co_await platform::NextFrame();  // never restart within the frame that just failed
    StartCheck();
}

}  // namespace kelvane::modules
