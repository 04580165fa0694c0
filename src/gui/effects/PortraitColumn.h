#pragma once
// PortraitColumn: keeps its rectangle a column centred in its parent, as tall as the parent and at
// most as wide as the portrait reference's proportions allow (height x 1080 / 1920). On a portrait
// screen it fills the parent; on a landscape or very wide one a layout made for portrait shows
// whole in the middle, and what lies beside the column (the game view, a window's backdrop on the
// parent) fills the rest. It follows the parent's size from frame to frame.
#include "platform/Component.h"

namespace kelvane::gui {

class PortraitColumn final : public platform::Component {
public:
    PortraitColumn() { UsePhases(platform::kPhaseLateUpdate); }

    // Lays the column into its parent's current rectangle (runs on enable and late every frame).
    void Fit();

protected:
    void OnEnable() override { Fit(); }
    void LateUpdate() override { Fit(); }
};

}  // namespace kelvane::gui
