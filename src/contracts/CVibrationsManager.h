#pragma once
// CVibrationsManager: the vibration module's contract, published in Modules::All().
//   PlayVibration(id)   play the configured vibration with this id
//   PlayVibrate         play the device's default vibration
//   VibrationsEnabled   the player's switch; false silences everything
//   CanVibrate          a second gate for PlayVibration; true when created
#include <cstdint>

#include "core/Contract.h"
#include "platform/Reactive.h"

namespace kelvane::modules {

class CVibrationsManager : public tarnwick::common::Contract<CVibrationsManager> {
public:
    platform::Signal<std::int32_t> PlayVibration;
    platform::Signal<> PlayVibrate;
    platform::ObservableValue<bool> VibrationsEnabled{true};
    platform::ObservableValue<bool> CanVibrate{true};
};

}  // namespace kelvane::modules
