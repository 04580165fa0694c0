/*
 * Resolves what a graphic takes from its surroundings, namely its RectTransform, nearest canvas
 * and group alpha, afresh on each call, so reparenting needs no bookkeeping here.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui {

RectTransform* Graphic::rectTransform() const {
    Transform* t = transform();
    // The kind flag must be tested first: a static_cast of a plain Transform would be undefined
    // behaviour.
    return t && (detail::KindsOf(*t) & detail::kRectTransformKind) ? static_cast<RectTransform*>(t) : nullptr;
}

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr; }

Color Graphic::drawnColor() const {
    Color c = _color * _tint;
    c.w *= CanvasGroup::EffectiveAlpha(gameObject());
    return c;
}

void Graphic::SetRaycastTarget(bool value) {
    if (_raycastTarget == value) return;
    _raycastTarget = value;
    detail::BumpRaycastVersion();
}

void Image::SetFillAmount(float amount) { _fillAmount = std::clamp(amount, 0.0f, 1.0f); }

}  // namespace platform::ui
