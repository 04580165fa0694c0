#pragma once
// Internal: the enabled canvases, and one pass over them that lists every drawable graphic in draw
// order (back to front) with what its ancestors contribute. Used by the draw list; pointer rays use
// the cached ray candidates built from the same pass.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Object.h"
#include "platform/ui/Rect.h"

namespace platform {
class Component;
}  // namespace platform

namespace platform::ui {
class Canvas;
class Graphic;
class RectMask2D;
class RectTransform;
}  // namespace platform::ui

namespace platform::ui::detail {

std::vector<Weak<Canvas>>& EnabledCanvases();

// Cheap type tests for the per-ray and per-read loops: each dynamic type is classified once with
// dynamic_cast and afterwards found by its type_info. Interface components derive from Component
// (and RectTransform from Transform) without virtual bases, so a classified pointer converts with
// static_cast.
enum KindBits : unsigned {
    kCanvasKind = 1u,
    kCanvasGroupKind = 2u,
    kRectMaskKind = 4u,
    kGraphicKind = 8u,
    kRectTransformKind = 16u,
};
unsigned KindsOf(const Component& component);

struct TraversedGraphic {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;  // the nearest canvas (a nested one without override included)
    float groupAlpha = 1;      // product of the canvas groups above
    bool raycastable = false;  // raycastTarget, groups block rays, nearest canvas has a raycaster
    bool clipped = false;
    Rect clip;  // screen pixels, when clipped
};

struct TraversedCanvas {
    Canvas* canvas = nullptr;  // a root canvas or a nested one with overrideSorting
    int sortingOrder = 0;
    std::size_t first = 0;  // its graphics in the graphics list
    std::size_t count = 0;
};

// Both lists are cleared and refilled; canvases in draw order (sorting order, then hierarchy order).
void TraverseCanvases(std::vector<TraversedCanvas>& canvases, std::vector<TraversedGraphic>& graphics);

// Changes whenever a setting that decides which graphics take pointer rays, or in which order,
// changes (raycast targets, group and canvas settings, the enabled canvases). Together with
// GameObject::hierarchyVersion it tells when the ray candidates are stale.
std::uint64_t RaycastVersion();
void BumpRaycastVersion();

// The graphics that can take a pointer ray, topmost first. Rectangles are not part of it: each ray
// tests the graphic's rect and the intersection of its clip chain's masks (in the listed order).
struct RayCandidate {
    Graphic* graphic = nullptr;
    RectTransform* rect = nullptr;  // the graphic's own (an object keeps its transform for life)
    int sortingOrder = 0;
    int clipChain = -1;  // index into clipChains, -1 when not clipped
};
struct RayCandidates {
    std::vector<RayCandidate> topmostFirst;
    std::vector<std::vector<RectMask2D*>> clipChains;
};
// Rebuilt on use when anything it depends on changed, so it never holds a freed object: freeing an
// object or component changes the hierarchy version.
const RayCandidates& CurrentRayCandidates();

}  // namespace platform::ui::detail
