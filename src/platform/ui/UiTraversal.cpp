/*
 * Flattens the enabled canvases into a back-to-front list of graphics, each carrying the alpha,
 * ray blocking and clip rect gathered from its ancestors. Traverse picks the canvases that form
 * units of their own, sorts them and runs Walk down each one, handing a WalkState from parent to
 * child. TraverseCanvases returns that list as it is, while CurrentRayCandidates also collects
 * mask chains, reverses the order and caches the outcome. The static tables and the cache have no
 * locking, so all calls belong on one thread.
 */
#include "platform/ui/UiTraversal.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <typeinfo>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui::detail {

// typeid on the reference gives the dynamic type, so a class derived from Graphic gets an entry of
// its own with kGraphicKind set.
unsigned KindsOf(const Component& component) {
    // A handful of types ever reach here: a small direct-mapped table on the type_info address in
    // front of the full list, which dynamic_cast fills once per type. Main thread only.
    struct Entry {
        const std::type_info* type = nullptr;
        unsigned kinds = 0;
    };
    static std::array<Entry, 64> table;
    static std::vector<Entry> known;
    const std::type_info* type = &typeid(component);
    // The shift keeps the top six bits of the 64-bit product, 0 to 63, which matches the 64 slots;
    // a larger table needs a smaller shift to be used in full.
    const auto hash = (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58;
    Entry& slot = table[hash % table.size()];
    if (slot.type == type) return slot.kinds;
    for (const Entry& e : known)
        if (e.type == type) {
            // Two types sharing a slot keep replacing each other here. That costs a search of the
            // list but gives no wrong answer, because the slot stores the whole address.
            slot = e;
            return e.kinds;
        }
    unsigned kinds = 0;
    if (dynamic_cast<const Canvas*>(&component)) kinds |= kCanvasKind;
    if (dynamic_cast<const CanvasGroup*>(&component)) kinds |= kCanvasGroupKind;
    if (dynamic_cast<const RectMask2D*>(&component)) kinds |= kRectMaskKind;
    if (dynamic_cast<const Graphic*>(&component)) kinds |= kGraphicKind;
    if (dynamic_cast<const RectTransform*>(&component)) kinds |= kRectTransformKind;
    known.push_back({type, kinds});
    slot = known.back();
    return kinds;
}

namespace {

using ClipChains = std::vector<std::vector<RectMask2D*>>;

// Handed down by const reference and copied only where an object may alter it, so siblings do not
// see each other's changes.
struct WalkState {
    Canvas* canvas = nullptr;
    bool canvasHasRaycaster = false;
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    int clipChain = -1;  // into the clip chains, when they are collected
};

// Applies one mask to a state: the clip rect now, and (when collecting) a chain that extends the
// inherited one.
void ApplyMask(WalkState& state, RectMask2D* mask, ClipChains* chains) {
    const Rect r = mask->screenClipRect();
    state.clip = state.clipped ? state.clip.Intersect(r) : r;
    state.clipped = true;
    if (!chains) return;
    std::vector<RectMask2D*> chain;
    // The inherited chain is copied, not extended in place, because other objects may refer to it
    // by index. If chain 0 holds mask A, adding B appends chain 1 with A, B and moves this state
    // to 1.
    if (state.clipChain >= 0) chain = (*chains)[static_cast<std::size_t>(state.clipChain)];
    chain.push_back(mask);
    chains->push_back(std::move(chain));
    state.clipChain = static_cast<int>(chains->size()) - 1;
}

bool HasRaycaster(const Canvas* canvas) {
    auto* r = canvas ? canvas->GetComponent<GraphicRaycaster>() : nullptr;
    return r && r->isActiveAndEnabled();
}

// Scene order, then sibling indices from the root: the order objects appear in the hierarchy.
std::vector<std::size_t> HierarchyKey(const GameObject* object, const std::vector<Scene*>& scenes) {
    // The key is gathered upward and reversed at the end, so comparing two keys starts at the
    // scene. An object with sibling index 2 under root 1 in scene 0 gives 2, 1, 0 and then 0, 1,
    // 2. An ancestor's key is a prefix of its descendants' keys, so the ancestor sorts first.
    std::vector<std::size_t> key;
    const GameObject* g = object;
    for (; g->parent(); g = g->parent()) key.push_back(g->transform()->GetSiblingIndex());
    key.push_back(g->transform()->GetSiblingIndex());
    // An object whose scene is not in the list keeps this value and sorts after those of the
    // listed scenes.
    std::size_t sceneIndex = scenes.size();
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == g->scene()) sceneIndex = i;
    key.push_back(sceneIndex);
    std::reverse(key.begin(), key.end());
    return key;
}

// What the ancestors of a canvas unit (above its own object) contribute.
WalkState InheritedState(Canvas* canvas, ClipChains* chains) {
    WalkState state;
    state.canvas = canvas;
    state.canvasHasRaycaster = HasRaycaster(canvas);
    // Starts at the parent because Walk applies the groups and masks on the canvas's own object;
    // including them here would count them twice.
    GameObject* parent = canvas->gameObject()->parent();
    if (parent) {
        state.alpha = CanvasGroup::EffectiveAlpha(parent);
        state.blocks = CanvasGroup::AllowsRaycasts(parent);
        for (GameObject* g = parent; g; g = g->parent()) {
            auto* mask = g->GetComponent<RectMask2D>();
            if (!mask || !mask->enabled()) continue;
            ApplyMask(state, mask, chains);
        }
    }
    return state;
}

// Both pointers are null when called for the draw list and both are set for the ray candidates.
struct WalkOutput {
    std::vector<TraversedGraphic>& graphics;
    std::vector<int>* clipChainOfGraphic;  // parallel to graphics, when collecting clip chains
    ClipChains* chains;
};

// Lists an object's graphics before those of its children, so children land in front. An inactive
// object, or one awaiting destruction, ends the walk for its whole subtree.
void Walk(GameObject* object, const WalkState& inherited, bool unitRoot, WalkOutput& out) {
    if (!object->activeSelf() || object->IsDestroyRequested()) return;
    unsigned present = 0;
    for (auto& c : object->Components()) present |= KindsOf(*c);
    // Most objects change nothing: they pass their parent's state on without copying it.
    const WalkState* state = &inherited;
    WalkState own;
    // The code below writes to own only under these bits. A new kind that changes the state must
    // be added here too, or its change would not reach the graphics and children.
    if (present & (kCanvasKind | kCanvasGroupKind | kRectMaskKind)) {
        own = inherited;
        state = &own;
    }
    // The unit's own canvas is exempt: Traverse has already vetted it, and one with
    // overrideSorting would otherwise return at once and list nothing.
    if (!unitRoot && (present & kCanvasKind)) {
        if (auto* nested = object->GetComponent<Canvas>()) {
            if (!nested->enabled() || nested->overrideSorting()) return;  // hidden, or drawn on its own
            own.canvas = nested;
            own.canvasHasRaycaster = HasRaycaster(nested);
        }
    }
    if (present & (kCanvasGroupKind | kRectMaskKind)) {
        for (auto& c : object->Components()) {
            const unsigned kinds = KindsOf(*c);
            if (kinds & kCanvasGroupKind) {
                auto* group = static_cast<CanvasGroup*>(c.get());
                if (!group->enabled()) continue;
                // Alpha multiplies down the tree: 0.5 inherited and 0.5 here give 0.25, but 0.5
                // when the group ignores its parents. The clip is unaffected by that setting.
                if (group->ignoreParentGroups()) {
                    own.alpha = 1;
                    own.blocks = true;
                }
                own.alpha *= group->alpha();
                own.blocks = own.blocks && group->blocksRaycasts();
            } else if (kinds & kRectMaskKind) {
                auto* mask = static_cast<RectMask2D*>(c.get());
                if (!mask->enabled()) continue;
                ApplyMask(own, mask, out.chains);
            }
        }
    }
    // Groups and masks on this same object are already in the state, so they affect its own
    // graphics as well as its children.
    if (present & kGraphicKind) {
        for (auto& c : object->Components()) {
            if (!(KindsOf(*c) & kGraphicKind)) continue;
            auto* graphic = static_cast<Graphic*>(c.get());
            if (!graphic->isActiveAndEnabled()) continue;
            TraversedGraphic item;
            item.graphic = graphic;
            item.canvas = state->canvas;
            item.groupAlpha = state->alpha;
            item.raycastable = graphic->raycastTarget() && state->blocks && state->canvasHasRaycaster;
            item.clipped = state->clipped;
            item.clip = state->clip;
            out.graphics.push_back(item);
            // Pushed together with the item, so that one index means the same graphic in both
            // lists.
            if (out.clipChainOfGraphic) out.clipChainOfGraphic->push_back(state->clipChain);
        }
    }
    for (std::size_t i = 0; i < object->ChildCount(); ++i) Walk(object->Child(i), *state, false, out);
}

// Walk starts at the unit's own object and does not see the canvases above it, so an overriding
// canvas under a disabled one has to be caught here.
bool AncestorCanvasesEnabled(const Canvas* canvas) {
    for (GameObject* g = canvas->gameObject()->parent(); g; g = g->parent())
        if (auto* c = g->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

void Traverse(std::vector<TraversedCanvas>& canvases, WalkOutput& out) {
    canvases.clear();
    out.graphics.clear();
    struct Unit {
        Canvas* canvas;
        int order;
        std::vector<std::size_t> key;
    };
    std::vector<Unit> units;
    std::vector<Scene*> scenes;
    if (Engine::HasCurrent()) scenes = Engine::Current().scenes().LoadedScenes();
    for (auto& weak : EnabledCanvases()) {
        Canvas* c = weak.Get();
        if (!c || !c->isActiveAndEnabled() || c->IsDestroyRequested()) continue;
        // A nested canvas without its own sorting is reached by Walk from the canvas around it;
        // making it a unit as well would list its graphics twice.
        if (!c->isRootCanvas() && !c->overrideSorting()) continue;
        if (!AncestorCanvasesEnabled(c)) continue;
        units.push_back({c, c->sortingOrder(), HierarchyKey(c->gameObject(), scenes)});
    }
    std::sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.key < b.key;
    });
    for (auto& u : units) {
        TraversedCanvas tc;
        tc.canvas = u.canvas;
        tc.sortingOrder = u.order;
        // The range is kept as indices because the vector may reallocate while it grows. With 5
        // graphics listed so far and 3 from this canvas, first is 5 and count is 3.
        tc.first = out.graphics.size();
        Walk(u.canvas->gameObject(), InheritedState(u.canvas, out.chains), true, out);
        tc.count = out.graphics.size() - tc.first;
        canvases.push_back(tc);
    }
}

std::uint64_t& RaycastVersionCounter() {
    static std::uint64_t version = 0;
    return version;
}

}  // namespace

void TraverseCanvases(std::vector<TraversedCanvas>& canvases, std::vector<TraversedGraphic>& graphics) {
    WalkOutput out{graphics, nullptr, nullptr};
    Traverse(canvases, out);
}

std::uint64_t RaycastVersion() { return RaycastVersionCounter(); }
// The counter is not reset at engine shutdown, so a cache built earlier does not match again by
// starting over from zero.
void BumpRaycastVersion() { ++RaycastVersionCounter(); }

// The returned reference points into the static cache; a later call that rebuilds overwrites its
// contents, so do not hold on to it across calls.
const RayCandidates& CurrentRayCandidates() {
    struct Cache {
        bool built = false;
        std::uint64_t hierarchyVersion = 0;
        std::uint64_t raycastVersion = 0;
        std::vector<Scene*> scenes;
        RayCandidates candidates;
        std::vector<TraversedCanvas> canvases;
        std::vector<TraversedGraphic> graphics;
        std::vector<int> clipChainOfGraphic;
    };
    static Cache cache;
    std::vector<Scene*> scenes;
    if (Engine::HasCurrent()) scenes = Engine::Current().scenes().LoadedScenes();
    // Scene order is part of the canvas sort key, so the scene list is compared along with the two
    // versions.
    if (cache.built && cache.hierarchyVersion == GameObject::hierarchyVersion() &&
        cache.raycastVersion == RaycastVersion() && cache.scenes == scenes)
        return cache.candidates;
    // Versions are read first: anything the traversal itself triggers makes the next use rebuild.
    cache.hierarchyVersion = GameObject::hierarchyVersion();
    cache.raycastVersion = RaycastVersion();
    cache.scenes = std::move(scenes);
    // Traverse clears the canvases and graphics but not these lists. Left uncleared, the chain
    // numbers would no longer line up with the graphics.
    cache.clipChainOfGraphic.clear();
    cache.candidates.clipChains.clear();
    cache.candidates.topmostFirst.clear();
    WalkOutput out{cache.graphics, &cache.clipChainOfGraphic, &cache.candidates.clipChains};
    Traverse(cache.canvases, out);
    // Both loops run backwards to put the topmost graphic first. With first 5 and count 3, i
    // starts at 8 and the body sees 7, 6, 5. The comparison uses the value before the decrement,
    // so an empty canvas or one starting at 0 ends properly.
    for (auto c = cache.canvases.rbegin(); c != cache.canvases.rend(); ++c)
        for (std::size_t i = c->first + c->count; i-- > c->first;)
            if (cache.graphics[i].raycastable)
                if (RectTransform* rect = cache.graphics[i].graphic->rectTransform())
                    cache.candidates.topmostFirst.push_back(
                        {cache.graphics[i].graphic, rect, c->sortingOrder, cache.clipChainOfGraphic[i]});
    cache.built = true;
    return cache.candidates;
}

}  // namespace platform::ui::detail
