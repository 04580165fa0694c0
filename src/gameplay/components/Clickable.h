#pragma once
// Clickable: fires OnClick when its object (or a child without a click receiver of its own) is
// clicked through the pointer events.
#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/ui/PointerEvents.h"

namespace kelvane::hypercasual {

class Clickable final : public platform::Component, public platform::ui::IPointerClickHandler {
public:
    platform::Signal<> OnClick;

    void OnPointerClick(platform::ui::PointerEventData&) override { OnClick.Fire(); }
};

}  // namespace kelvane::hypercasual
