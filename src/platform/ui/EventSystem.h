#pragma once
// EventSystem: turns raw pointer input from a backend (SDL, or a test) into pointer events for the
// receivers of PointerEvents.h.
//   Pointer rays: the topmost graphic under the point is the target: canvases by sorting order (then
//   hierarchy order), inside a canvas the later graphic in hierarchy order. Only graphics with
//   raycastTarget, not under a canvas group that stops blocking rays, inside their rect masks, and
//   whose nearest canvas has an enabled GraphicRaycaster are hit. Alpha does not matter, so an
//   invisible full-screen image makes an input surface.
//   Press: pointer down bubbles to the nearest receiver; that receiver (or, without one, the nearest
//   click receiver) becomes the press target; the nearest drag receiver becomes the drag target.
//   Move: once the pointer has moved the drag threshold (points x screen density) from the press,
//   begin drag goes to the drag target; from then on every move sends drag, the press can no longer
//   become a click, and a press target other than the drag target gets its pointer up at once.
//   Release: pointer up goes to the press target; click follows when the pointer is still over that
//   receiver and no drag began; end drag goes to the drag target if dragging. Enter and exit are sent
//   as the object under the pointer changes (and exit when the pointer is released).
// Each pointer id is tracked on its own. With multi-touch off, only one pointer is reported: the
// first one pressed, until it is lifted; every other pointer is ignored meanwhile (moves, presses
// and releases alike), so a second finger never disturbs a drag. Events are delivered during the
// calls, on the main thread.
// An exception thrown by a handler is logged and the remaining handlers still run.
#include <memory>
#include <vector>

#include "platform/Log.h"
#include "platform/ui/PointerEvents.h"

namespace platform::ui {

class EventSystem {
public:
    // The one event system; it forgets every pointer when an engine shuts down.
    static EventSystem& Current();
    static void ResetCurrent();

    // Backend input, positions in screen pixels (origin bottom-left).
    void PointerDown(int pointerId, glm::vec2 position);
    void PointerMove(int pointerId, glm::vec2 position);
    void PointerUp(int pointerId, glm::vec2 position);
    // Ends a press without a click (the backend lost the pointer).
    void PointerCancel(int pointerId);

    // Drag threshold in density-independent points (default 10).
    float dragThreshold() const { return _dragThreshold; }
    void SetDragThreshold(float points) { _dragThreshold = points < 0 ? 0 : points; }
    // The threshold in pixels for the current screen.
    float pixelDragThreshold() const;
    bool enabled() const { return _enabled; }
    // On by default; the application switches it off (one touch at a time).
    bool multiTouchEnabled() const { return _multiTouch; }
    void SetMultiTouchEnabled(bool enabled) { _multiTouch = enabled; }
    // Disabling cancels every pointer that is down; input is ignored until enabled again.
    void SetEnabled(bool enabled);

    // The topmost hit at a screen point (invalid when nothing is hit).
    RaycastResult Raycast(glm::vec2 position) const;
    // Every hit at a screen point, topmost first.
    void RaycastAll(glm::vec2 position, std::vector<RaycastResult>& results) const;
    // Whether the pointer is down or hovering over a receiving graphic.
    bool IsPointerOverGameObject(int pointerId) const;
    // The state of a pointer that is down or known, or null.
    const PointerEventData* PointerData(int pointerId) const;

    // The nearest object, from `from` upwards, with an enabled component implementing H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* from);
    // Calls `call(handler)` on every enabled H component of `target`; false when it has none.
    template <class H, class F>
    static bool Execute(GameObject* target, F&& call);
    // Execute on the nearest object from `from` upwards that has H; returns that object or null.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* from, F&& call);

private:
    struct PointerState;
    struct DeliveryScope;
    PointerState* Find(int pointerId) const;
    PointerState& Get(int pointerId);
    void Remove(int pointerId);
    void Purge();
    void UpdateHover(PointerState& state, GameObject* target);
    void Release(PointerState& state, bool allowClick);
    // False for a pointer other than the one pressed while multi-touch is off.
    bool Admits(int pointerId) const { return _multiTouch || _leader < 0 || pointerId == _leader; }

    float _dragThreshold = 10;
    bool _enabled = true;
    bool _multiTouch = true;
    int _leader = -1;  // multi-touch off: the pointer pressed, -1 while none is
    int _depth = 0;
    std::vector<std::unique_ptr<PointerState>> _pointers;
};

namespace detail {
template <class H>
void CollectHandlers(GameObject* target, std::vector<Weak<Component>>& out) {
    for (auto& c : target->Components())
        if (c->isActiveAndEnabled() && !c->IsDestroyRequested() && dynamic_cast<H*>(c.get())) out.emplace_back(c.get());
}
}  // namespace detail

template <class H>
GameObject* EventSystem::GetEventHandler(GameObject* from) {
    for (GameObject* g = from; g; g = g->parent())
        for (auto& c : g->Components())
            if (c->isActiveAndEnabled() && !c->IsDestroyRequested() && dynamic_cast<H*>(c.get())) return g;
    return nullptr;
}

template <class H, class F>
bool EventSystem::Execute(GameObject* target, F&& call) {
    if (!target) return false;
    std::vector<Weak<Component>> handlers;
    detail::CollectHandlers<H>(target, handlers);
    for (auto& weak : handlers) {
        Component* c = weak.Get();
        // A handler may disable or destroy the ones after it.
        if (!c || !c->isActiveAndEnabled()) continue;
        try {
            call(*dynamic_cast<H*>(c));
        } catch (const std::exception& e) {
            Debug::LogException(e, c);
        }
    }
    return !handlers.empty();
}

template <class H, class F>
GameObject* EventSystem::ExecuteHierarchy(GameObject* from, F&& call) {
    GameObject* target = GetEventHandler<H>(from);
    if (target) Execute<H>(target, call);
    return target;
}

}  // namespace platform::ui
