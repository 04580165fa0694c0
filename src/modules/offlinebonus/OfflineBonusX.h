#pragma once
// The offline bonus: how much a player earned while away.
//   OfflineBonusConfig  the authored limits (same fields as offline_bonus.json).
//   COfflineBonusX      the contract in Modules::All(): GenerateBonus(last time, rate per second,
//                       callback) and GenerateBonusDouble (the same in double precision) answer by
//                       calling the callback with the bonus -- always, also with 0.
//                       GetCurrentTime() is the moment to store when the player leaves.
//   OfflineBonusX       the manager that answers the requests.
// Bonus for a last time L: passed seconds s = 0 when L <= 0, else clamp(now - L, 0, maxWaitDays
// days); when s > secondsForGenerateBonus the bonus is floor(max(s x rate, 0)), capped at
// maxBonusAmount when limitMaxBonusAmount, else 0. Moments are seconds since the device booted, so a
// last time from before a reboot (later than now) pays nothing.
#include <functional>
#include <memory>

#include "core/Contract.h"
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace kelvane::modules {

struct OfflineBonusConfig {
    float maxWaitDays = 3;             // longest absence counted, days
    bool limitMaxBonusAmount = false;  // whether maxBonusAmount caps the bonus
    float maxBonusAmount = 0;
    float secondsForGenerateBonus = 300;  // an absence must be longer than this to pay anything
};

class COfflineBonusX : public tarnwick::common::Contract<COfflineBonusX> {
public:
    platform::Signal<float, float, std::function<void(float)>> GenerateBonus;
    platform::Signal<float, double, std::function<void(double)>> GenerateBonusDouble;

    // Seconds since the device booted, rounded to the nearest whole second (ties to even).
    static float GetCurrentTime();
    // Replaces the device clock (seconds since boot); null restores it. For tests and simulated runs.
    static void SetClock(std::function<double()> secondsSinceBoot);
};

class OfflineBonusX final : public platform::Component {
public:
    static constexpr int HoursInDay = 24;
    static constexpr int SecondsInHour = 3600;

    void SetConfig(const OfflineBonusConfig& config) { _config = config; }
    const OfflineBonusConfig& config() const { return _config; }

    // The seconds counted for an absence since `lastTime`.
    float PassedSeconds(float lastTime) const;
    float Bonus(float lastTime, float ratePerSecond) const;
    double BonusDouble(float lastTime, double ratePerSecond) const;

    const std::shared_ptr<COfflineBonusX>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    OfflineBonusConfig _config;
    std::shared_ptr<COfflineBonusX> _contract;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::modules
