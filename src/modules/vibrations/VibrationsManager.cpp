/*
 * Passes the contract's vibration requests on to the haptics while the component is enabled.
 * OnEnable sets the switch and subscribes the handlers before registering the contract, so both
 * are in place when others can find it. The one state kept between requests is the time of the
 * last accepted one.
 */
#include "modules/vibrations/VibrationsManager.h"

#include "core/Container.h"
#include "platform/Engine.h"
#include "platform/haptics/Haptics.h"
#include "util/KelvaneLog.h"

namespace kelvane::modules {

using kelvane::utils::KelvaneLog;

void VibrationsManager::OnEnable() {
    _contract = CVibrationsManager::Get(this, "");
    _contract->VibrationsEnabled.Set(true);
    _lifetimeDisposables.Add(_contract->PlayVibration.Subscribe([this](const std::int32_t& id) { PlayVibration(id); }));
    _lifetimeDisposables.Add(_contract->PlayVibrate.Subscribe([this] { PlayVibrate(); }));
    _lifetimeDisposables.Add(tarnwick::common::Modules::All().Register(_contract));
}

void VibrationsManager::OnDisable() { _lifetimeDisposables.Clear(); }

bool VibrationsManager::IsConfigured(std::int32_t id) const {
    // Without a table every id counts as unknown.
    if (!_config) return false;
    for (const auto& entry : _config->Vibrations)
        if (entry.id == id) return true;
    return false;
}

void VibrationsManager::PlayVibration(std::int32_t id) {
    if (!_contract->CanVibrate.Value() || !_contract->VibrationsEnabled.Value()) return;
    if (!IsConfigured(id)) {
        KelvaneLog::LogWarningFormat("There is no config data for #id = {0}# vibration.", id);
        return;
    }
    const double now = platform::Engine::Current().GameTime();
    // Game time stands still at time scale 0, so after an accepted request further ones in that
    // pause differ by 0 and give no pulse.
    if (now - _lastVibrationStartTime > kMinPulseInterval)
        platform::Haptics::Current().Vibrate(kPulseMilliseconds, kPulseAmplitude);
    _lastVibrationStartTime = now;
    if (_enableLog) KelvaneLog::LogFormat("Played #id = {0}# vibration clip.", id);
}

void VibrationsManager::PlayVibrate() {
    // CanVibrate is not consulted here; the device is asked directly.
    if (!_contract->VibrationsEnabled.Value() || !platform::Haptics::Current().IsSupported()) return;
    platform::Haptics::Current().DefaultVibration();
    if (_enableLog) KelvaneLog::Log("Played \"vibrate\" clip.");
}

}  // namespace kelvane::modules
