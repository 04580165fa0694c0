#pragma once
// MRateUs: decides when to ask the player to rate the game and opens the rate-us dialog. The game
// flow fires CRateUs::RateUsCheck once per completed level; the settings screen fires RateUs.
// Nothing about the prompt is stored. Start-up: wait for CData, CConfig and the GUI (through
// dialogOpener), subscribe, publish.
#include <memory>

#include "contracts/CRateUs.h"
#include "managers/rateus/RateUsDialogOpener.h"
#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace kelvane::hypercasual {

class CConfig;
class CData;

class MRateUs : public platform::Component {
public:
    // Set before the component is enabled. Without one the manager does not wait for the GUI and
    // opening the dialog is only logged.
    std::shared_ptr<IRateUsDialogOpener> dialogOpener;

    // Null until the first enable.
    const std::shared_ptr<CRateUs>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Task<> EnableAsync();
    void Check();
    void Open();

    std::shared_ptr<CRateUs> _contract;
    std::shared_ptr<CData> _data;
    std::shared_ptr<CConfig> _config;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::hypercasual
