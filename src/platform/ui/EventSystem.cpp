/*
 * Backend calls arrive as pointer down, move, up or cancel and leave as handler calls on game
 * objects. Each call finds the pointer's state by id, casts a ray where it has a new position,
 * updates the hover chain, then delivers press, drag or release events from the targets stored at
 * press time. Handlers may call back in, so released states are only marked, and a delivery scope
 * frees them when the outermost call ends. Targets are held weakly and looked up again between
 * deliveries, since a handler can destroy or replace them.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiStatics.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui {

namespace {
constexpr float kMultiClickSeconds = 0.3f;

float Now() { return Engine::HasCurrent() ? static_cast<float>(Engine::Current().time().realtimeSinceStartup) : 0.0f; }

std::unique_ptr<EventSystem>& Instance() {
    static std::unique_ptr<EventSystem> instance;
    return instance;
}

bool Contains(const std::vector<Weak<GameObject>>& chain, const GameObject* g) {
    return std::any_of(chain.begin(), chain.end(), [g](const Weak<GameObject>& w) { return w.Get() == g; });
}

// Per ray: the clip rect of each clip chain, worked out when a candidate first needs it.
struct ClipScratch {
    std::vector<Rect> rects;
    std::vector<char> known;
};
// One scratch serves every ray to avoid allocating per call. The const ray queries therefore write
// shared data and must not run at the same time on two threads.
ClipScratch& Clips() {
    static ClipScratch scratch;
    return scratch;
}

// Intersects the rectangles of all masks in the chain once per ray and reuses the result for later
// candidates with the same chain. The chain must not be empty, as its front is read
// unconditionally. The returned reference holds because the vectors are sized before the loop
// starts.
const Rect& ClipRect(const detail::RayCandidates& candidates, int chainIndex, ClipScratch& clips) {
    const auto index = static_cast<std::size_t>(chainIndex);
    if (!clips.known[index]) {
        const auto& chain = candidates.clipChains[index];
        Rect clip = chain.front()->screenClipRect();
        for (std::size_t k = 1; k < chain.size(); ++k) clip = clip.Intersect(chain[k]->screenClipRect());
        clips.rects[index] = clip;
        clips.known[index] = 1;
    }
    return clips.rects[index];
}

// The candidate list is rebuilt only when the hierarchy or a ray setting changed; rectangles are
// tested per ray. Nothing between the freshness check and the end of the loop runs outside code.
template <class F>
void ForEachHit(glm::vec2 position, F&& onHit) {
    const detail::RayCandidates& candidates = detail::CurrentRayCandidates();
    ClipScratch& clips = Clips();
    clips.rects.resize(candidates.clipChains.size());
    // The known flags are cleared for each ray because masks can move without the candidate list
    // changing. Old rectangles may stay, since a cleared flag keeps them from being read.
    clips.known.assign(candidates.clipChains.size(), 0);
    for (const auto& item : candidates.topmostFirst) {
        // A negative chain index means that no mask clips the graphic. The shared clip is tested
        // before the graphic's own rectangle.
        if (item.clipChain >= 0 && !ClipRect(candidates, item.clipChain, clips).Contains(position)) continue;
        if (!item.rect->ContainsScreenPoint(position)) continue;
        RaycastResult hit;
        hit.gameObject = item.graphic->gameObject();
        hit.graphic = item.graphic;
        hit.screenPosition = position;
        hit.sortingOrder = item.sortingOrder;
        if (!onHit(hit)) return;
    }
}
}  // namespace

// Counts nested deliveries (handlers may call back into the event system); released pointer states
// are freed when the outermost one ends.
struct EventSystem::DeliveryScope {
    explicit DeliveryScope(EventSystem& system) : _system(system) { ++_system._depth; }
    ~DeliveryScope() {
        // A handler of PointerDown that calls PointerCancel raises the depth to 2; leaving the
        // inner call brings it back to 1 and frees nothing, so the outer call's state reference
        // stays valid.
        if (--_system._depth == 0) _system.Purge();
    }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;
    EventSystem& _system;
};

struct EventSystem::PointerState {
    PointerEventData data;
    bool pressed = false;
    bool finished = false;  // released: forgotten once no event is being delivered
    Weak<GameObject> lastPress;
    std::vector<Weak<GameObject>> hovered;  // the object under the pointer and its ancestors
};

// Creates the system on first use. After ResetCurrent the next call builds a new one with default
// settings, so a reference must not be kept across a reset.
EventSystem& EventSystem::Current() {
    detail::EnsureUiShutdownHook();
    auto& instance = Instance();
    if (!instance) instance = std::make_unique<EventSystem>();
    return *instance;
}

void EventSystem::ResetCurrent() { Instance().reset(); }

float EventSystem::pixelDragThreshold() const { return _dragThreshold * Screen::density(); }

EventSystem::PointerState* EventSystem::Find(int pointerId) const {
    // Finished states are skipped, so an id that comes back during a nested delivery gets a new
    // state instead of the released one.
    for (auto& p : _pointers)
        if (p->data.pointerId == pointerId && !p->finished) return p.get();
    return nullptr;
}

EventSystem::PointerState& EventSystem::Get(int pointerId) {
    if (auto* p = Find(pointerId)) return *p;
    // States are allocated singly, so references held by a running delivery survive when this
    // vector grows.
    _pointers.push_back(std::make_unique<PointerState>());
    _pointers.back()->data.pointerId = pointerId;
    return *_pointers.back();
}

void EventSystem::Remove(int pointerId) {
    for (auto& p : _pointers)
        if (p->data.pointerId == pointerId) p->finished = true;
}

void EventSystem::Purge() {
    _pointers.erase(std::remove_if(_pointers.begin(), _pointers.end(),
                                   [](const std::unique_ptr<PointerState>& p) { return p->finished; }),
                    _pointers.end());
}

// The result points into the live state and dies with it once the pointer is released, so callers
// should not store it.
const PointerEventData* EventSystem::PointerData(int pointerId) const {
    auto* p = Find(pointerId);
    return p ? &p->data : nullptr;
}

// Answers from the ray stored by the last down, move or up event and casts no new one.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* p = Find(pointerId);
    return p && p->data.pointerCurrentRaycast.isValid();
}

RaycastResult EventSystem::Raycast(glm::vec2 position) const {
    RaycastResult top;
    ForEachHit(position, [&](const RaycastResult& hit) {
        // Candidates come topmost first, so the first hit is the answer and returning false ends
        // the walk.
        top = hit;
        return false;
    });
    return top;
}

void EventSystem::RaycastAll(glm::vec2 position, std::vector<RaycastResult>& results) const {
    results.clear();
    ForEachHit(position, [&](const RaycastResult& hit) {
        results.push_back(hit);
        return true;
    });
}

// Compares the old and new chains, each running from the object up to its root, and notifies only
// the difference. Going from one button to its sibling in a panel sends exit to the first and
// enter to the second; the panel, present in both chains, hears nothing.
void EventSystem::UpdateHover(PointerState& state, GameObject* target) {
    if (!state.hovered.empty() && state.hovered.front().Get() == target) return;
    if (state.hovered.empty() && !target) return;
    std::vector<Weak<GameObject>> chain;
    for (GameObject* g = target; g; g = g->parent()) chain.emplace_back(g);
    std::vector<Weak<GameObject>> old = std::move(state.hovered);
    // The new chain is stored before any event goes out, so a nested call sees the current hover.
    // The loops below use local copies, which such a call cannot alter.
    state.hovered = chain;
    state.data.pointerEnter = target;
    auto& d = state.data;
    for (auto& w : old)
        if (GameObject* g = w.Get(); g && !Contains(chain, g))
            Execute<IPointerExitHandler>(g, [&](IPointerExitHandler& h) { h.OnPointerExit(d); });
    // Enter runs from the outermost ancestor inwards, the reverse of the exit order above.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (GameObject* g = it->Get(); g && !Contains(old, g))
            Execute<IPointerEnterHandler>(g, [&](IPointerEnterHandler& h) { h.OnPointerEnter(d); });
}

void EventSystem::PointerDown(int pointerId, glm::vec2 position) {
    if (!_enabled || !Admits(pointerId)) return;
    if (!_multiTouch) _leader = pointerId;
    DeliveryScope scope(*this);
    PointerState& s = Get(pointerId);
    if (s.pressed) Release(s, false);  // a second press without release: the first one is lost
    auto& d = s.data;
    d.delta = glm::vec2(0.0f);
    d.position = position;
    d.pressPosition = position;
    d.eligibleForClick = true;
    d.dragging = false;
    // Restored on every press before handlers run. A handler that clears it during the press makes
    // PointerMove use a threshold of 0.
    d.useDragThreshold = true;
    const RaycastResult hit = Raycast(position);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    GameObject* over = hit.gameObject.Get();
    UpdateHover(s, over);
    s.pressed = true;

    // The press target is the object that received the event, often an ancestor of the one hit. If
    // none takes pointer down, the nearest click receiver stands in, so click-only objects work
    // too.
    GameObject* pressed =
        ExecuteHierarchy<IPointerDownHandler>(over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    if (!pressed) pressed = GetEventHandler<IPointerClickHandler>(over);
    const float now = Now();
    if (pressed && s.lastPress.Get() == pressed && now - d.clickTime < kMultiClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    s.lastPress = pressed;
    d.pointerPress = pressed;
    d.rawPointerPress = over;
    d.pointerDrag = GetEventHandler<IDragHandler>(over);
    if (GameObject* drag = d.pointerDrag.Get())
        Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

// Also serves pointers that are not pressed: these get a state and hover events but return before
// the drag part.
void EventSystem::PointerMove(int pointerId, glm::vec2 position) {
    if (!_enabled || !Admits(pointerId)) return;
    DeliveryScope scope(*this);
    PointerState& s = Get(pointerId);
    auto& d = s.data;
    d.delta = position - d.position;
    d.position = position;
    const RaycastResult hit = Raycast(position);
    d.pointerCurrentRaycast = hit;
    UpdateHover(s, hit.gameObject.Get());
    if (!s.pressed || d.delta == glm::vec2(0.0f)) return;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        const float threshold = d.useDragThreshold ? pixelDragThreshold() : 0.0f;
        const glm::vec2 moved = position - d.pressPosition;
        // Compares squared lengths to save a root. With 10 points at density 2 the threshold is 20
        // pixels; a move of (12, 16) gives 400 against 400, which is not below, so the drag
        // begins.
        if (glm::dot(moved, moved) < threshold * threshold) return;
        d.dragging = true;
        d.eligibleForClick = false;  // a drag is never a click
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
    }
    // Both targets are read again because the begin-drag handler may have changed them. Clearing
    // the press after its early pointer up keeps Release from sending a second one.
    GameObject* press = d.pointerPress.Get();
    if (press && press != d.pointerDrag.Get()) {
        Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    if (GameObject* target = d.pointerDrag.Get()) Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(d); });
}

void EventSystem::PointerUp(int pointerId, glm::vec2 position) {
    if (!Admits(pointerId)) return;
    // Gives up the single-touch slot before delivery, so another pointer can be admitted from here
    // on.
    if (pointerId == _leader) _leader = -1;
    DeliveryScope scope(*this);
    // Uses Find, not Get: lifting an unknown pointer must not create a state for it.
    PointerState* s = Find(pointerId);
    if (!s || !s->pressed) return;
    auto& d = s->data;
    d.delta = position - d.position;
    d.position = position;
    d.pointerCurrentRaycast = Raycast(position);
    Release(*s, true);
    Remove(pointerId);
}

void EventSystem::PointerCancel(int pointerId) {
    if (!Admits(pointerId)) return;
    if (pointerId == _leader) _leader = -1;
    DeliveryScope scope(*this);
    PointerState* s = Find(pointerId);
    if (!s) return;
    if (s->pressed) Release(*s, false);
    Remove(pointerId);
}

// Sends pointer up, then click, then end drag, and clears the targets only afterwards so that
// handlers can still read them. Exit events come last. The press target may be null here, which
// Execute accepts.
void EventSystem::Release(PointerState& s, bool allowClick) {
    auto& d = s.data;
    s.pressed = false;
    GameObject* press = d.pointerPress.Get();
    Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    if (allowClick && d.eligibleForClick && press) {
        // Compares receivers, not the graphics hit: pressing a button's label and releasing over
        // its icon still clicks, as both lead up to the button. If the press went to an inner
        // object that only takes pointer down, a clickable parent gets no click.
        GameObject* clickTarget = GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.Get());
        if (clickTarget == press)
            Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging)
        if (GameObject* drag = d.pointerDrag.Get())
            Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.eligibleForClick = false;
    d.dragging = false;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    UpdateHover(s, nullptr);  // a lifted touch is over nothing
}

void EventSystem::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (enabled) return;
    // Ids are copied first because each PointerCancel may erase entries from the list.
    // PointerCancel does not check the enabled flag, so it still works here, while handlers can no
    // longer start a new press.
    std::vector<int> pressed;
    for (auto& p : _pointers)
        if (p->pressed && !p->finished) pressed.push_back(p->data.pointerId);
    for (int id : pressed) PointerCancel(id);
}

}  // namespace platform::ui
