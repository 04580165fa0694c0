/*
 * Stacks a rectangle's active children upwards by walking them from last to first and adding up
 * their heights, in every late update.
 */
#include "gui/overlay/MessageColumn.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::gui::controllers::elements {

MessageColumn::MessageColumn() { UsePhases(platform::kPhaseLateUpdate); }

void MessageColumn::Layout() {
    platform::Transform* root = transform();
    float y = 0.0f;
    // With two children 110 high and a spacing of 10, the last goes to y = 0 and the one before it
    // to y = 120.
    for (std::size_t i = root->childCount(); i-- > 0;) {
        auto* child = dynamic_cast<platform::ui::RectTransform*>(root->GetChild(i));
        if (!child || !child->gameObject()->activeSelf() || child->gameObject()->IsDestroyRequested()) continue;
        glm::vec2 position = child->anchoredPosition();
        if (position.y != y) child->SetAnchoredPosition({position.x, y});
        y += child->rect().height + spacing;
    }
}

}  // namespace kelvane::gui::controllers::elements
