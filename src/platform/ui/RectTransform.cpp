#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/GameObject.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui {

namespace {
const RectTransform* AsRectTransform(const Transform* t) {
    return t && (detail::KindsOf(*t) & detail::kRectTransformKind) ? static_cast<const RectTransform*>(t) : nullptr;
}

// Bumped whenever any rectangle's layout is recomputed (every setter, reparent and pushed change
// recomputes), so an unchanged value means no layout anywhere changed. Main thread only.
std::uint64_t& LayoutVersion() {
    static std::uint64_t version = 1;
    return version;
}

// Only a finite, non-zero scale and a translation, no rotation or shear, not edge-on: screen points
// map to local ones per axis. Anything else takes the inverse matrix.
bool IsAxisAligned(const glm::mat4& m) {
    const bool diagonal = m[0][1] == 0 && m[0][2] == 0 && m[1][0] == 0 && m[1][2] == 0 && m[2][0] == 0 && m[2][1] == 0 &&
                          m[0][3] == 0 && m[1][3] == 0 && m[2][3] == 0 && m[3][3] == 1;
    const bool finite = std::isfinite(m[0][0]) && std::isfinite(m[1][1]) && std::isfinite(m[2][2]) &&
                        std::isfinite(m[3][0]) && std::isfinite(m[3][1]);
    return diagonal && finite && m[0][0] != 0 && m[1][1] != 0 && m[2][2] != 0 && std::fabs(1.0f / m[2][2]) >= 1e-6f;
}
}  // namespace

const RectTransform* RectTransform::ParentRect() const {
    const std::uint64_t hierarchy = GameObject::hierarchyVersion();
    if (_parentRectHierarchy != hierarchy) {
        _parentRect = AsRectTransform(parent());
        _parentRectHierarchy = hierarchy;
    }
    return _parentRect;
}

bool RectTransform::LayoutCheckedNow() const {
    return _layoutValid && _checkedLayout == LayoutVersion() && _checkedHierarchy == GameObject::hierarchyVersion();
}

void RectTransform::MarkLayoutChecked(std::uint64_t layoutVersion, std::uint64_t hierarchyVersion) const {
    // Only when the check itself changed nothing (it may lay out ancestors, or run listeners).
    if (LayoutVersion() != layoutVersion || GameObject::hierarchyVersion() != hierarchyVersion) return;
    _checkedLayout = layoutVersion;
    _checkedHierarchy = hierarchyVersion;
}

Rect RectTransform::ParentRectValue() const {
    const RectTransform* p = ParentRect();
    return p ? p->rect() : Rect{};
}

glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    return parentRect.min() + parentRect.size() * (_anchorMin + (_anchorMax - _anchorMin) * _pivot);
}

void RectTransform::Refresh() const {
    if (LayoutCheckedNow()) return;
    const std::uint64_t layout = LayoutVersion(), hierarchy = GameObject::hierarchyVersion();
    const RectTransform* parent = ParentRect();
    if (_layoutValid && _appliedParent == parent && _appliedParentRect == (parent ? parent->rect() : Rect{})) {
        MarkLayoutChecked(layout, hierarchy);
        return;
    }
    // The layout cache is logically const: reading the rectangle brings the local position up to date.
    const_cast<RectTransform*>(this)->Relayout();
}

void RectTransform::RefreshUnder(const RectTransform* parent, const Rect& parentRect) {
    if (LayoutCheckedNow()) return;
    RelayoutAgainst(parent, parentRect);
}

void RectTransform::Relayout() {
    const Rect parentRect = ParentRectValue();
    RelayoutAgainst(ParentRect(), parentRect);
}

void RectTransform::RelayoutAgainst(const RectTransform* parent, const Rect& parentRect) {
    if (_layoutValid && _appliedParent == parent && _appliedParentRect == parentRect) return;
    const std::uint64_t layout = ++LayoutVersion(), hierarchy = GameObject::hierarchyVersion();
    ++_relayouts;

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
    MarkLayoutChecked(layout, hierarchy);
    if (rectChanged) PushToChildren();
}

void RectTransform::PushToChildren() {
    GameObject* self = gameObject();
    if (!self) return;
    // Just laid out, so the children compare against this rectangle directly, without walking up
    // the parents again, for as long as nothing but their own layouts ran in between (this one was
    // not laid out again and the hierarchy did not change). Otherwise each child checks in full.
    bool fresh = LayoutCheckedNow();
    const std::uint64_t relayouts = _relayouts, hierarchy = GameObject::hierarchyVersion();
    for (std::size_t i = 0; i < self->ChildCount(); ++i) {
        auto* child = const_cast<RectTransform*>(AsRectTransform(self->Child(i)->transform()));
        if (!child) continue;
        fresh = fresh && _relayouts == relayouts && GameObject::hierarchyVersion() == hierarchy;
        if (fresh)
            child->RefreshUnder(this, _rect);
        else
            child->Refresh();
    }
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
void RectTransform::SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                              glm::vec2 sizeDelta) {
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
    const glm::mat4& m = localToWorldMatrix();
    auto corner = [&m](float x, float y) { return glm::vec3(m * glm::vec4(x, y, 0.0f, 1.0f)); };
    return {corner(r.xMin(), r.yMin()), corner(r.xMin(), r.yMax()), corner(r.xMax(), r.yMax()),
            corner(r.xMax(), r.yMin())};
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
    // A clean world matrix keeps its version, so an unchanged version means the cache still holds.
    if (_worldToLocalVersion != WorldVersion()) {
        const glm::mat4& toWorld = localToWorldMatrix();
        _axisAligned = IsAxisAligned(toWorld);
        if (_axisAligned) {
            _screenToLocalScale = glm::vec2(toWorld[0][0], toWorld[1][1]);
            _screenToLocalOffset = glm::vec2(toWorld[3]);
        } else {
            _worldToLocal = glm::inverse(toWorld);
        }
        _worldToLocalVersion = WorldVersion();
    }
    // Projected along z onto the plane z = 0 of an axis-aligned pose, x and y simply unscale.
    if (_axisAligned) return (screenPoint - _screenToLocalOffset) / _screenToLocalScale;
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
