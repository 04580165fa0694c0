#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui {

namespace {
const RectTransform* AsRectTransform(const Transform* t) {
    return t && (detail::KindsOf(*t) & detail::kRectTransformKind) ? static_cast<const RectTransform*>(t) : nullptr;
}
}  // namespace

const RectTransform* RectTransform::ParentRect() const { return AsRectTransform(parent()); }

Rect RectTransform::ParentRectValue() const {
    const RectTransform* p = ParentRect();
    return p ? p->rect() : Rect{};
}

glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    return parentRect.min() + parentRect.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

void RectTransform::Refresh() const {
    const RectTransform* parent = ParentRect();
    if (_layoutValid && _appliedParent == parent && _appliedParentRect == (parent ? parent->rect() : Rect{})) return;
    // The layout cache is logically const: reading the rectangle brings the local position up to date.
    const_cast<RectTransform*>(this)->Relayout();
}

void RectTransform::Relayout() {
    const Rect parentRect = ParentRectValue();
    const RectTransform* parent = ParentRect();
    if (_layoutValid && _appliedParent == parent && _appliedParentRect == parentRect) return;

    const glm::vec2 size = parentRect.size() * (_anchorMax - _anchorMin) + _sizeDelta;
    const Rect newRect{-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
    const glm::vec2 reference = AnchorReference(parentRect);
    _appliedParentRect = parentRect;
    _appliedParent = parent;
    _layoutValid = true;

    const glm::vec3 local = localPosition();
    const glm::vec3 wanted(reference + _anchoredPosition, local.z);
    if (wanted != local) {
        _applying = true;
        SetLocalPosition(wanted);
        _applying = false;
    }
    _appliedLocal = glm::vec2(wanted);
    const bool rectChanged = newRect != _rect;
    _rect = newRect;
    if (rectChanged) PushToChildren();
}

void RectTransform::PushToChildren() {
    GameObject* self = gameObject();
    if (!self) return;
    for (std::size_t i = 0; i < self->ChildCount(); ++i)
        if (auto* child = AsRectTransform(self->Child(i)->transform())) child->Refresh();
}

void RectTransform::OnLocalChanged() {
    if (_applying) return;
    const glm::vec2 local(localPosition());
    // When the position itself was set (or the object moved to another parent keeping its world
    // pose) the anchored position follows it, measured against the current parent. When only the
    // rotation, scale or parent changed, the anchored position stays and the position follows it.
    if (local != _appliedLocal) _anchoredPosition = local - AnchorReference(ParentRectValue());
    _layoutValid = false;
    Relayout();
}

glm::vec2 RectTransform::anchoredPosition() const { return _anchoredPosition; }
glm::vec2 RectTransform::offsetMin() const { return _anchoredPosition - _sizeDelta * _pivot; }
glm::vec2 RectTransform::offsetMax() const { return _anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot); }

void RectTransform::SetAnchorMin(glm::vec2 v) {
    _anchorMin = v;
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    _anchorMax = v;
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    _anchorMin = min;
    _anchorMax = max;
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetPivot(glm::vec2 v) {
    _pivot = v;
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetSizeDelta(glm::vec2 v) {
    _sizeDelta = v;
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    _anchoredPosition = v;
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetOffsetMin(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMin();
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetOffsetMax(glm::vec2 v) {
    const glm::vec2 offset = v - offsetMax();
    _sizeDelta += offset;
    _anchoredPosition += offset * _pivot;
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                              glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _pivot = pivot;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = sizeDelta;
    _layoutValid = false;
    Relayout();
}
void RectTransform::Stretch() {
    _anchorMin = glm::vec2(0.0f);
    _anchorMax = glm::vec2(1.0f);
    _sizeDelta = glm::vec2(0.0f);
    _anchoredPosition = glm::vec2(0.0f);
    _layoutValid = false;
    Relayout();
}
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect parentRect = ParentRectValue();
    _sizeDelta[i] = size - parentRect.size()[i] * (_anchorMax[i] - _anchorMin[i]);
    _layoutValid = false;
    Relayout();
}

Rect RectTransform::rect() const {
    Refresh();
    return _rect;
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = rect();
    return {TransformPoint(glm::vec3(r.xMin(), r.yMin(), 0)), TransformPoint(glm::vec3(r.xMin(), r.yMax(), 0)),
            TransformPoint(glm::vec3(r.xMax(), r.yMax(), 0)), TransformPoint(glm::vec3(r.xMax(), r.yMin(), 0))};
}

Rect RectTransform::screenRect() const {
    const auto corners = GetWorldCorners();
    glm::vec2 lo(corners[0]), hi(corners[0]);
    for (const auto& c : corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return Rect::MinMax(lo, hi);
}

std::optional<glm::vec2> RectTransform::ScreenPointToLocalPoint(glm::vec2 screenPoint) const {
    Refresh();
    // The inverse is kept until the world pose changes (pointer rays test many rectangles per frame).
    const glm::mat4& toWorld = localToWorldMatrix();
    if (_worldToLocalVersion != WorldVersion()) {
        _worldToLocal = glm::inverse(toWorld);
        _worldToLocalVersion = WorldVersion();
    }
    const glm::mat4& toLocal = _worldToLocal;
    const glm::vec3 origin(toLocal * glm::vec4(screenPoint, 0.0f, 1.0f));
    const glm::vec3 direction(toLocal * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    if (std::fabs(direction.z) < 1e-6f) return std::nullopt;
    const float t = -origin.z / direction.z;
    return glm::vec2(origin + t * direction);
}

bool RectTransform::ContainsScreenPoint(glm::vec2 screenPoint) const {
    auto local = ScreenPointToLocalPoint(screenPoint);  // brings the layout up to date
    return local && _rect.Contains(*local);
}

}  // namespace platform::ui
