/*
 * Fits root canvases to the screen and works out the scale and sorting order that nested canvases
 * take from those above them. Enabling a canvas lists it among the enabled ones, subscribes it to
 * screen changes and lays it out; disabling undoes the listing and the subscription. Changes to
 * the list or to sorting bump a shared raycast version.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiStatics.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui {

namespace detail {
// Holds weak references, so being listed does not keep a canvas alive, and entries may be empty.
std::vector<Weak<Canvas>>& EnabledCanvases() {
    static std::vector<Weak<Canvas>> canvases;
    return canvases;
}
}  // namespace detail

void Canvas::SetRenderMode(RenderMode mode) {
    _renderMode = mode;
    ApplyScreen();
}

// The search starts at the parent, because this canvas itself would otherwise be found.
bool Canvas::isRootCanvas() const {
    GameObject* parent = gameObject() ? gameObject()->parent() : nullptr;
    return !parent || !parent->GetComponentInParent<Canvas>();
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Goes on to the top of the hierarchy instead of stopping at the first hit, so the last canvas
    // found is the outermost.
    for (GameObject* g = gameObject() ? gameObject()->parent() : nullptr; g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

// Climbs to the nearest canvas that overrides sorting or is a root. A plain canvas inside an
// overriding one of order 5 gets 5, even if the root has order 0.
int Canvas::effectiveSortingOrder() const {
    for (const Canvas* c = this; c;) {
        if (c->_overrideSorting || c->isRootCanvas()) return c->_sortingOrder;
        GameObject* parent = c->gameObject()->parent();
        c = parent ? parent->GetComponentInParent<Canvas>() : nullptr;
    }
    return _sortingOrder;
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    if (root != this) return root->scaleFactor();
    auto* scaler = GetComponent<CanvasScaler>();
    if (!scaler || !scaler->isActiveAndEnabled()) return 1.0f;
    return scaler->ComputeScaleFactor(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
}

RectTransform* Canvas::rectTransform() const { return GetComponent<RectTransform>(); }

void Canvas::ApplyScreen() {
    if (!isActiveAndEnabled() || !isRootCanvas()) return;
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const float scale = scaleFactor();
    const glm::vec2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    rt->SetLocalScale(glm::vec3(scale));
    // Size and scale cancel out: a 1920 x 1080 screen at scale 2 gives a 960 x 540 rectangle that
    // covers the full screen once scaled.
    rt->SetLayout(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.5f), screen * 0.5f, screen / scale);
}

void Canvas::SetSortingOrder(int order) {
    if (_sortingOrder == order) return;
    _sortingOrder = order;
    detail::BumpRaycastVersion();
}

void Canvas::SetOverrideSorting(bool value) {
    if (_overrideSorting == value) return;
    _overrideSorting = value;
    detail::BumpRaycastVersion();
}

void Canvas::Awake() {
    if (!rectTransform())
        Debug::LogError("Canvas on \"" + gameObject()->name() + "\" needs a RectTransform; it draws nothing");
}

void Canvas::OnEnable() {
    detail::EnsureUiShutdownHook();
    auto& list = detail::EnabledCanvases();
    // Drops dead entries and any earlier entry of this canvas, so it is listed once, at the end.
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Weak<Canvas>& c) { return !c || c == this; }),
               list.end());
    list.emplace_back(this);
    detail::BumpRaycastVersion();
    _screenChanged = Screen::OnChanged().Subscribe([this] { ApplyScreen(); });
    ApplyScreen();
}

void Canvas::OnDisable() {
    _screenChanged.Dispose();
    auto& list = detail::EnabledCanvases();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Weak<Canvas>& c) { return !c || c == this; }),
               list.end());
    detail::BumpRaycastVersion();
}

}  // namespace platform::ui
