/*
 * Combines group settings on demand instead of pushing them down the tree. The static queries
 * climb from an object through its ancestors and fold in each enabled group they meet: alphas
 * multiply, flags are and-ed. A flag that really changes bumps the raycast version shared with the
 * ray code, and changes to interactability or to ignoring parents also notify the controls below.
 */
#include "platform/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui {

// Alpha needs no version bump because it has no say in what a pointer ray hits.
void CanvasGroup::SetAlpha(float alpha) { _alpha = std::clamp(alpha, 0.0f, 1.0f); }

void CanvasGroup::SetBlocksRaycasts(bool value) {
    if (_blocksRaycasts == value) return;
    _blocksRaycasts = value;
    detail::BumpRaycastVersion();
}

void CanvasGroup::SetInteractable(bool value) {
    if (_interactable == value) return;
    _interactable = value;
    detail::BumpRaycastVersion();
    NotifyControls();
}

void CanvasGroup::SetIgnoreParentGroups(bool value) {
    if (_ignoreParentGroups == value) return;
    _ignoreParentGroups = value;
    detail::BumpRaycastVersion();
    NotifyControls();
}

void CanvasGroup::NotifyControls() {
    if (!gameObject()) return;
    std::vector<Selectable*> controls;
    gameObject()->GetComponentsInChildren<Selectable>(controls);
    for (auto* c : controls) c->OnCanvasGroupChanged();
}

namespace {
// Walks the enabled groups from `object` upwards, stopping after one that ignores its parents.
template <class F>
void ForEachGroup(const GameObject* object, F&& visit) {
    for (const GameObject* g = object; g; g = g->parent()) {
        bool stop = false;
        for (auto& c : g->Components()) {
            auto* group = dynamic_cast<const CanvasGroup*>(c.get());
            if (!group || !group->enabled() || group->IsDestroyRequested()) continue;
            visit(*group);
            // The flag takes effect only after the inner loop, so other groups on the same object
            // still count. With alpha 0.5 here and 0.5 on the parent, ignoring parents gives 0.5
            // instead of 0.25.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) return;
    }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { alpha *= g.alpha(); });
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.interactable(); });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { allowed = allowed && g.blocksRaycasts(); });
    return allowed;
}

Rect RectMask2D::screenClipRect() const {
    auto* rt = GetComponent<RectTransform>();
    // Without a RectTransform the clip is a default-constructed Rect.
    return rt ? rt->screenRect() : Rect{};
}

}  // namespace platform::ui
