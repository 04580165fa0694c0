#pragma once
// VibrationsManager: the vibration module. Publishes CVibrationsManager in Modules::All() and turns
// its requests into pulses of the device's haptics (platform::Haptics::Current()).
//   PlayVibration(id)  with both gates open (CanVibrate, VibrationsEnabled) and `id` in the
//                      vibration table: a 10 ms pulse at amplitude 10, unless the previous accepted
//                      request was at most 11 ms ago. Every accepted request becomes the new
//                      reference time, pulse or not, so a steady stream of close requests gives
//                      only the first pulse. An unknown id is a warning and changes nothing.
//   PlayVibrate        with VibrationsEnabled and a device that can vibrate: the default pulse.
// Each enable sets VibrationsEnabled to true (the stored switch is applied afterwards by the
// progress storage). Disabling withdraws the contract. Main thread only.
#include <limits>
#include <memory>

#include "contracts/CVibrationsManager.h"
#include "gamedata/config/ConfigTypes.h"
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace kelvane::modules {

class VibrationsManager : public platform::Component {
public:
    // Pulse of every known id: milliseconds, and amplitude on the device's 1..255 scale.
    static constexpr int kPulseMilliseconds = 10;
    static constexpr int kPulseAmplitude = 10;
    // Requests closer together than this (game seconds) give one pulse.
    static constexpr double kMinPulseInterval = 0.011;

    // --- authored ---
    std::shared_ptr<const hypercasual::VibrationsConfig> _config;  // the vibration table
    bool _enableLog = false;                                       // log every pulse

    const std::shared_ptr<CVibrationsManager>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void PlayVibration(std::int32_t id);
    void PlayVibrate();
    bool IsConfigured(std::int32_t id) const;

    std::shared_ptr<CVibrationsManager> _contract;
    platform::DisposableBag _lifetimeDisposables;
    // Game time of the last request that passed the gates; none yet: the first always pulses.
    double _lastVibrationStartTime = -std::numeric_limits<double>::infinity();
};

}  // namespace kelvane::modules
