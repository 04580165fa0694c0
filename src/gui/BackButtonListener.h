#pragma once
// BackButtonListener: raises OnBackButton once per press of the device back key (Escape on
// desktop, through platform::Input), unless DisableProcessing is set.
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace kelvane::gui {

class BackButtonListener : public platform::Component {
public:
    BackButtonListener() { UsePhases(platform::kPhaseUpdate); }

    platform::Signal<> OnBackButton;
    bool DisableProcessing = false;

protected:
    void Update() override;
};

}  // namespace kelvane::gui
