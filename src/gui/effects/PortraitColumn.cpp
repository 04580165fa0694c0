/*
 * Recomputes a centred column from the parent's rectangle on every call and writes the layout only
 * when something differs.
 */
#include "gui/effects/PortraitColumn.h"

#include <algorithm>

#include "gui/canvases/CanvasBase.h"
#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::gui {

void PortraitColumn::Fit() {
    auto* own = dynamic_cast<platform::ui::RectTransform*>(transform());
    platform::GameObject* parentObject = gameObject()->parent();
    auto* parent = parentObject ? dynamic_cast<platform::ui::RectTransform*>(parentObject->transform()) : nullptr;
    if (!own || !parent) return;
    const glm::vec2 space = parent->rect().size();
    constexpr float kAspect = canvases::CanvasBase::kReferenceWidth / canvases::CanvasBase::kReferenceHeight;
    // A 1920 x 1080 parent gives min(1920, 607.5) = 607.5; a 1080 x 2400 one gives min(1080, 1350)
    // = 1080, its full width.
    const float width = std::min(space.x, space.y * kAspect);
    // The vertical anchors span the parent, so a height delta of 0 means full height; horizontally
    // they coincide, so the delta is the width itself.
    const glm::vec2 anchorMin(0.5f, 0.0f), anchorMax(0.5f, 1.0f), size(width, 0.0f);
    if (own->anchorMin() == anchorMin && own->anchorMax() == anchorMax && own->sizeDelta() == size &&
        own->anchoredPosition() == glm::vec2(0.0f) && own->pivot() == glm::vec2(0.5f))
        return;
    own->SetLayout(anchorMin, anchorMax, glm::vec2(0.5f), glm::vec2(0.0f), size);
}

}  // namespace kelvane::gui
