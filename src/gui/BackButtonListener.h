#pragma once
// BackButtonListener: once per press of the device back key (Escape on desktop, through
// platform::Input), unless DisableProcessing is set, raises OnBackButton and then, unless one of
// its subscribers has set DisableProcessing meanwhile, StackHandlers: everybody who listens to the
// key hears it before the GUI stack acts on it (the GUI manager is the stack's handler).
#include "platform/Component.h"
#include "platform/Reactive.h"

namespace kelvane::gui {

class BackButtonListener : public platform::Component {
public:
    BackButtonListener() { UsePhases(platform::kPhaseUpdate); }

    platform::Signal<> OnBackButton;
    platform::Signal<> StackHandlers;
    bool DisableProcessing = false;

protected:
    void Update() override;
};

}  // namespace kelvane::gui
