/*
 * Turns the two CRateUs signals into dialog openings: RateUs opens at once, while RateUsCheck
 * first tests the current level number against the configured frequency. The start-up routine,
 * both subscriptions and the registration share one bag, so disabling ends them together.
 */
#include "managers/rateus/MRateUs.h"

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "core/Container.h"
#include "util/KelvaneLog.h"

namespace kelvane::hypercasual {

bool RateUsDue(int completedLevels, int frequency) {
    // Zero would pass as a multiple of any frequency, and a zero frequency would divide by zero.
    // With frequency 5, level 10 is due; level 12 leaves 2 and is not.
    if (completedLevels <= 0 || frequency == 0) return false;
    return completedLevels % frequency == 0;  // truncating remainder, as C++ defines it
}

void MRateUs::OnEnable() {
    _contract = CRateUs::Get(this, "");
    platform::StartRoutine(_lifetimeDisposables, EnableAsync());
}

void MRateUs::OnDisable() { _lifetimeDisposables.Clear(); }

platform::Task<> MRateUs::EnableAsync() {
    auto& common = tarnwick::common::App::Common();
    _data = co_await common.ResolveAsync<CData>();
    _config = co_await common.ResolveAsync<CConfig>();
    if (dialogOpener) co_await dialogOpener->WaitForGui();
    _lifetimeDisposables.Add(_contract->RateUs.Subscribe([this] { Open(); }));
    _lifetimeDisposables.Add(_contract->RateUsCheck.Subscribe([this] { Check(); }));
    // Registered last, so whoever resolves the contract finds both signals already handled.
    _lifetimeDisposables.Add(common.Register(_contract));
}

void MRateUs::Check() {
    const auto& core = _config->Core();
    const int frequency = core ? core->rateUsFrequency : CoreConfig{}.rateUsFrequency;
    if (RateUsDue(_data->CurrentLevelNumber.Value(), frequency)) Open();
}

void MRateUs::Open() {
    if (dialogOpener)
        dialogOpener->OpenRateUsDialog();
    else
        utils::KelvaneLog::LogWarning("[MRateUs] no rate-us dialog to open");
}

}  // namespace kelvane::hypercasual
