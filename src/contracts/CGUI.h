#pragma once
// CGUI: the GUI contract, published by GuiManager in Modules::All().
//   IsFadeEffectBlocking  while true a fade-in also makes the cover swallow pointer input
//   DoFadeIn({duration, callback})   fade the screen to covered (real time), then the callback
//   DoFadeOut({duration, callback})  fade the cover away (real time), then the callback
//   GuiManager            the running manager (set when it starts)
#include <functional>

#include "core/Contract.h"
#include "platform/Object.h"
#include "platform/Reactive.h"

namespace kelvane::gui {

class GuiManager;

struct FadeInfo {
    float duration = 0.0f;  // seconds
    std::function<void()> callback;
};

class CGUI : public tarnwick::common::Contract<CGUI> {
public:
    platform::ObservableValue<bool> IsFadeEffectBlocking{false};
    platform::Signal<FadeInfo> DoFadeIn;
    platform::Signal<FadeInfo> DoFadeOut;
    platform::ObservableValue<platform::Weak<kelvane::gui::GuiManager>> GuiManager;
};

}  // namespace kelvane::gui
