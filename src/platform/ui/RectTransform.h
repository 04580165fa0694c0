#pragma once
// RectTransform: a Transform that also has a rectangle, placed relative to its parent's rectangle.
//   anchorMin/anchorMax  normalised points of the parent's rectangle the corners are tied to
//   pivot                normalised point of the own rectangle that sits at the anchored position
//   anchoredPosition     the pivot's offset from the anchor reference point (the anchors' point
//                        picked by the pivot), in the parent's units
//   sizeDelta            the size beyond the anchors' span (the whole size when both anchors meet)
//   offsetMin/offsetMax  the lower-left and upper-right corners' offsets from their anchors
// Size = parent size x (anchorMax - anchorMin) + sizeDelta; rect() is that size around the pivot in
// local units. The local position's x and y always equal anchor reference + anchoredPosition: setting
// either side updates the other, and when the parent's rectangle changes the children follow their
// anchors (the layout is refreshed lazily on the next read, and pushed down after each setter).
// Under a screen-space canvas world units are screen pixels, so GetWorldCorners and screenRect() give
// pixel positions (origin bottom-left, y up).
#include <array>
#include <cstdint>
#include <optional>

#include "platform/Transform.h"
#include "platform/ui/Rect.h"

namespace platform::ui {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() = default;

    glm::vec2 anchorMin() const { return _anchorMin; }
    glm::vec2 anchorMax() const { return _anchorMax; }
    glm::vec2 pivot() const { return _pivot; }
    glm::vec2 sizeDelta() const { return _sizeDelta; }
    glm::vec2 anchoredPosition() const;
    glm::vec2 offsetMin() const;
    glm::vec2 offsetMax() const;

    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    // Keeps the anchored position and size: the rectangle moves around the new pivot.
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    void SetOffsetMin(glm::vec2 v);
    void SetOffsetMax(glm::vec2 v);
    // Sets every layout value at once (one relayout).
    void SetLayout(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot, glm::vec2 anchoredPosition,
                   glm::vec2 sizeDelta);
    // Stretches over the whole parent: anchors (0,0)-(1,1), both offsets zero.
    void Stretch();
    // Sets the size along one axis (sizeDelta adjusted for the current anchors).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in local units, relative to the pivot.
    Rect rect() const;
    glm::vec2 size() const { return rect().size(); }
    // World corners: bottom-left, top-left, top-right, bottom-right.
    std::array<glm::vec3, 4> GetWorldCorners() const;
    // The smallest axis-aligned screen rectangle holding the world corners (pixels).
    Rect screenRect() const;
    // Whether a screen point lies inside the (possibly rotated) world rectangle.
    bool ContainsScreenPoint(glm::vec2 screenPoint) const;
    // The screen point in this rectangle's local units (relative to the pivot), projected along z;
    // empty when the rectangle is edge-on.
    std::optional<glm::vec2> ScreenPointToLocalPoint(glm::vec2 screenPoint) const;

    // Re-applies the layout if the parent's rectangle or the own values changed since the last time.
    void Refresh() const;
    // How often this layout was recomputed (each time every cached layout is checked again).
    std::uint64_t relayouts() const { return _relayouts; }

protected:
    void OnLocalChanged() override;

private:
    static constexpr std::uint64_t kNever = ~std::uint64_t{0};

    const RectTransform* ParentRect() const;
    Rect ParentRectValue() const;
    glm::vec2 AnchorReference(const Rect& parentRect) const;
    void Relayout();
    void RelayoutAgainst(const RectTransform* parent, const Rect& parentRect);
    void PushToChildren();
    // Refresh for a parent that has just laid itself out: compares against its fresh rectangle.
    void RefreshUnder(const RectTransform* parent, const Rect& parentRect);
    bool LayoutCheckedNow() const;
    void MarkLayoutChecked(std::uint64_t layoutVersion, std::uint64_t hierarchyVersion) const;

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    glm::vec2 _anchoredPosition{0.0f};
    // Layout bookkeeping: what the local position and rectangle were last computed from.
    mutable Rect _rect{-50, -50, 100, 100};
    mutable Rect _appliedParentRect{};
    mutable const void* _appliedParent = nullptr;
    mutable bool _layoutValid = false;
    std::uint64_t _relayouts = 0;  // how often the layout was recomputed
    glm::vec2 _appliedLocal{0.0f};
    bool _applying = false;
    // The parent as a rectangle (null when it is none), looked up once per hierarchy version. Only
    // read at that version: freeing or moving any object changes it.
    mutable const RectTransform* _parentRect = nullptr;
    mutable std::uint64_t _parentRectHierarchy = kNever;
    // The layout and hierarchy versions at which this layout was last found up to date: while both
    // are unchanged no rectangle anywhere moved, so reads skip the walk up the parents.
    mutable std::uint64_t _checkedLayout = kNever;
    mutable std::uint64_t _checkedHierarchy = kNever;
    // Screen to local, kept until the world pose changes (pointer rays test many rectangles per
    // frame): an axis-aligned pose is a scale and an offset per axis, anything else the inverse
    // world matrix. The world version it was taken at (0: never).
    mutable glm::mat4 _worldToLocal{1.0f};
    mutable glm::vec2 _screenToLocalScale{1.0f};
    mutable glm::vec2 _screenToLocalOffset{0.0f};
    mutable bool _axisAligned = false;
    mutable std::uint64_t _worldToLocalVersion = 0;
};

}  // namespace platform::ui
