/*
 * Answers requests for the pay of an absence, in float or in double. Both computations take their
 * seconds from PassedSeconds, which reads one process-wide clock that SetClock can replace. The
 * manager subscribes to both signals before it registers the contract, so a request made through
 * the registry already finds its handler; disabling drops the handlers and the registration
 * together.
 */
#include "modules/offlinebonus/OfflineBonusX.h"

#include <algorithm>
#include <cmath>

#include "core/Container.h"
#include "platform/device/Application.h"

namespace kelvane::modules {
namespace {
std::function<double()>& Clock() {
    static std::function<double()> clock;
    return clock;
}
}  // namespace

float COfflineBonusX::GetCurrentTime() {
    // An empty function tests as false, which is how a null clock falls back to the device's.
    const double now = Clock() ? Clock()() : platform::SecondsSinceBoot();
    // nearbyint rounds in the current mode, which is to-nearest-even unless someone changed it.
    return static_cast<float>(std::nearbyint(now));
}

void COfflineBonusX::SetClock(std::function<double()> secondsSinceBoot) { Clock() = std::move(secondsSinceBoot); }

float OfflineBonusX::PassedSeconds(float lastTime) const {
    // Written as a negation so that NaN also counts as no stored time.
    if (!(lastTime > 0)) return 0;
    // With the default 3 days this is 3 x 24 x 3600 = 259200 s. A negative setting is raised to 0
    // below, because std::clamp needs its upper bound not below its lower.
    const float longest = _config.maxWaitDays * HoursInDay * SecondsInHour;
    return std::clamp(COfflineBonusX::GetCurrentTime() - lastTime, 0.0f, std::max(longest, 0.0f));
}

float OfflineBonusX::Bonus(float lastTime, float ratePerSecond) const {
    const float seconds = PassedSeconds(lastTime);
    // With the default 300, exactly 300 s pays 0, while 301 s at 0.5 per second gives 150.5 and
    // pays 150.
    if (!(seconds > _config.secondsForGenerateBonus)) return 0;
    float value = seconds * ratePerSecond;
    if (_config.limitMaxBonusAmount) value = std::min(value, _config.maxBonusAmount);
    if (std::isnan(value)) return 0;  // a rate that is not a number pays nothing
    return std::floor(std::max(value, 0.0f));
}

double OfflineBonusX::BonusDouble(float lastTime, double ratePerSecond) const {
    const float seconds = PassedSeconds(lastTime);
    if (!(seconds > _config.secondsForGenerateBonus)) return 0;
    double value = static_cast<double>(seconds) * ratePerSecond;
    if (_config.limitMaxBonusAmount) value = std::min(value, static_cast<double>(_config.maxBonusAmount));
    if (std::isnan(value)) return 0;
    return std::floor(std::max(value, 0.0));
}

void OfflineBonusX::OnEnable() {
    _contract = COfflineBonusX::Get(this, "");
    _lifetimeDisposables.Add(_contract->GenerateBonus.Subscribe(
        [this](const float& lastTime, const float& rate, const std::function<void(float)>& callback) {
            const float bonus = Bonus(lastTime, rate);
            if (callback) callback(bonus);
        }));
    _lifetimeDisposables.Add(_contract->GenerateBonusDouble.Subscribe(
        [this](const float& lastTime, const double& rate, const std::function<void(double)>& callback) {
            const double bonus = BonusDouble(lastTime, rate);
            if (callback) callback(bonus);
        }));
    _lifetimeDisposables.Add(tarnwick::common::Modules::All().Register(_contract));
}

void OfflineBonusX::OnDisable() { _lifetimeDisposables.Clear(); }

}  // namespace kelvane::modules
