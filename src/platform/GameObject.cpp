/*
 * Builds, switches on and off, and tears down trees of objects, where a parent or a scene owns
 * each object through a unique_ptr in its list. One reconcile step compares a component's wanted
 * state with its recorded one and makes the Awake, OnEnable and OnDisable calls that close the
 * gap; activation, attaching and destruction go through it. While a construction scope is open,
 * objects only go on a shared list, which the outermost scope reconciles as it closes. Destroy
 * marks and queues with the engine; the immediate path disables, calls OnDestroy, clears anchors
 * and frees, in that order.
 */
#include "platform/GameObject.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/Prefetch.h"
#include "platform/Scene.h"

namespace platform {

namespace {
// Room made for the first component or child: most objects have a few, and growing one slot at a
// time would allocate three times for three.
constexpr std::size_t kFirstCapacity = 4;

// One state serves nested scopes: depth counts the open ones, and both lists fill until the scope
// that brings it back to 0 takes them. The weak references let an object die before that point; it
// is then passed over.
struct ConstructionState {
    int depth = 0;
    std::uint64_t listId = 1;  // changes whenever the closing scope takes the list
    std::vector<Weak<GameObject>> created;
    std::vector<std::function<void()>> afterClose;
};
ConstructionState& Construction() {
    static ConstructionState state;
    return state;
}

// The closing scope's stages, in places ahead of the object being reconciled.
constexpr std::size_t kFetchObjectAhead = 24, kFetchListsAhead = 16, kFetchPartsAhead = 8;
}  // namespace

// First stage. The later stages read fields of the object, so its own memory has to be on the way
// before them.
void ConstructionScope::FetchObject(const Weak<GameObject>& weak) {
    const GameObject* object = weak.Get();
    if (!object) return;
    PrefetchBytes(object, sizeof(detail::GameObjectWith<Transform>));  // with its transform, which follows it
}

// Second stage: reads the vector's pointer from the object requested 24 - 16 = 8 places earlier,
// and asks for the array of component pointers.
void ConstructionScope::FetchLists(const Weak<GameObject>& weak) {
    const GameObject* object = weak.Get();
    if (!object) return;
    Prefetch(object->_components.data());
}

// Third stage: the pointer array was requested 8 places earlier, so following it to the components
// should now be cheap.
void ConstructionScope::FetchParts(const Weak<GameObject>& weak) {
    const GameObject* object = weak.Get();
    if (!object) return;
    // The lifecycle flags sit in a component's first 64 bytes, which may span two cache lines.
    for (const auto& component : object->_components) {
        const char* bytes = reinterpret_cast<const char*>(component.get());
        Prefetch(bytes);
        // With 64-byte lines, a component starting 16 bytes into one has its last 16 flag bytes on
        // the next, which this address reaches. When aligned, both calls name the same line.
        Prefetch(bytes + 63);
    }
}

namespace {
// Logs a callback's exception and carries on, so one failing component does not keep its siblings
// from being reconciled. State flags set before the call stay set.
template <class F>
void Guarded(Component* c, const char* what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Debug::LogException(e, c);
    }
    (void)what;
}
}  // namespace

namespace detail {
bool InConstruction() { return Construction().depth > 0; }
void NoteCreated(GameObject* object) {
    if (!InConstruction()) return;
    // Once in the list is enough: its components are all reconciled when the scope closes.
    auto& state = Construction();
    // The stamp matches only while the object is in the current list. Once list 1 is taken the id
    // becomes 2, so an object stamped 1 can be listed again without anyone resetting stamps.
    if (object->_constructionList == state.listId) return;
    object->_constructionList = state.listId;
    state.created.emplace_back(object);
}
void NoteComponentAdded(GameObject* object) { NoteCreated(object); }
}  // namespace detail

ConstructionScope::ConstructionScope() { ++Construction().depth; }

// Depth is already 0 when callbacks run here, so what they attach or switch reconciles at once,
// and a scope they open fills and closes a list of its own. The deferred actions come last, after
// the listed objects have been reconciled.
ConstructionScope::~ConstructionScope() {
    auto& state = Construction();
    if (--state.depth > 0) return;
    // Objects are listed in creation order, so parents come before their children.
    auto created = std::move(state.created);
    state.created.clear();
    ++state.listId;
    auto actions = std::move(state.afterClose);
    state.afterClose.clear();
    const std::size_t count = created.size();
    for (std::size_t at = 0; at < count; ++at) {
        // On a big build the objects were made long before and their memory has gone cold: fetch
        // what the coming ones will need in stages while this one runs, so the misses overlap.
        if (at + kFetchObjectAhead < count) FetchObject(created[at + kFetchObjectAhead]);
        if (at + kFetchListsAhead < count) FetchLists(created[at + kFetchListsAhead]);
        if (at + kFetchPartsAhead < count) FetchParts(created[at + kFetchPartsAhead]);
        GameObject* object = created[at].Get();
        if (!object || !object->_pendingReconcile) continue;
        object->_pendingReconcile = false;
        bool active = object->activeInHierarchy();
        if (!active && !object->_componentsAwoken) continue;  // none can wake, none to disable
        // Indexed, with the size read again each time, because an Awake may attach a component and
        // make the vector reallocate.
        for (std::size_t i = 0; i < object->_components.size(); ++i)
            object->ReconcileComponent(object->_components[i].get(), active);
    }
    for (auto& action : actions) action();
}

void ConstructionScope::AfterClose(std::function<void()> action) {
    // Refused here, where the caller is known; an empty function would otherwise fail only when
    // the scope closes.
    if (!action) throw ArgumentNullError("action");
    if (detail::InConstruction())
        Construction().afterClose.push_back(std::move(action));
    else
        action();
}

GameObject::GameObject(std::string name) : _name(std::move(name)) { _pendingReconcile = detail::InConstruction(); }

GameObject::~GameObject() { detail::BumpHierarchyVersion(); }

// The transform is linked by plain pointer and kept out of _components, so teardown has to handle
// it separately.
void GameObject::AttachOwnTransform(Transform* transform) {
    _transform = transform;
    transform->_gameObject = this;
}

void GameObject::ReleaseParts() {
    _children.clear();
    _components.clear();
}

GameObject* GameObject::CreateInScene(std::string name, Scene& scene) {
    std::unique_ptr<GameObject> object = std::make_unique<detail::GameObjectWith<Transform>>(std::move(name));
    GameObject* raw = object.get();
    raw->_scene = &scene;
    scene._roots.push_back(std::move(object));
    detail::BumpHierarchyVersion();
    detail::NoteCreated(raw);
    return raw;
}

// Sets either _parent or _scene, matching the list that takes ownership; DetachFromOwner relies on
// this to find the object again. Nothing is woken here.
void GameObject::Adopt(std::unique_ptr<GameObject> object, Transform* parent) {
    GameObject* raw = object.get();
    if (parent) {
        GameObject* p = parent->gameObject();
        raw->_parent = p;
        if (p->_children.capacity() == 0) p->_children.reserve(kFirstCapacity);
        p->_children.push_back(std::move(object));
    } else {
        Scene& scene = Engine::Current().scenes().CreationTarget();
        raw->_scene = &scene;
        scene._roots.push_back(std::move(object));
    }
}

// One inactive link is enough: with the root on, its child off and a grandchild on, the grandchild
// is inactive. An object merely queued by Destroy still counts as active, since _destroying is set
// only when DestroyNow runs.
bool GameObject::activeInHierarchy() const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (!g->_activeSelf || g->_destroying) return false;
    return true;
}

// Only roots carry _scene, so moving a root to another scene changes one field, however many
// objects hang below it.
Scene* GameObject::scene() const {
    const GameObject* g = this;
    while (g->_parent) g = g->_parent;
    return g->_scene;
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    detail::BumpHierarchyVersion();
    // Switching off and on again inside a scope costs one reconcile at the close, which sees only
    // the final state.
    if (detail::InConstruction()) {
        _pendingReconcile = true;
        detail::NoteCreated(this);
        return;
    }
    Reconcile();
}

void GameObject::Reconcile() {
    bool parentActive = _parent ? _parent->activeInHierarchy() : true;
    ReconcileTree(this, parentActive);
}

void GameObject::ReconcileTree(GameObject* object, bool parentActive) {
    // Callbacks may destroy the object under reconciliation, so a weak reference is checked before
    // going on with it.
    Weak<GameObject> self(object);
    bool active = parentActive && object->_activeSelf && !object->_destroying;
    auto reconcileComponents = [&] {
        if (!object->_componentsAwoken && !object->activeInHierarchy()) return;  // none can wake or be on
        for (std::size_t i = 0; i < object->_components.size(); ++i) {
            if (!self) return;
            // Asked afresh for each component: if the first one's Awake switches the object off,
            // the second gets false and is not woken.
            object->ReconcileComponent(object->_components[i].get(), object->activeInHierarchy());
        }
    };
    auto reconcileChildren = [&] {
        // Works on a snapshot, because callbacks may add, move or destroy children and so change
        // _children during the walk.
        std::vector<Weak<GameObject>> children;
        children.reserve(object->_children.size());
        for (auto& c : object->_children) children.emplace_back(c.get());
        for (auto& weakChild : children) {
            GameObject* child = weakChild.Get();
            if (!child || child->_parent != object) continue;  // moved away by a callback
            ReconcileTree(child, object->activeInHierarchy());
        }
    };
    // Enabling goes parent first; disabling children first.
    if (active) {
        reconcileComponents();
        if (self) reconcileChildren();
    } else {
        reconcileChildren();
        if (self) reconcileComponents();
    }
}

void GameObject::ReconcileComponent(Component* c, bool activeInHierarchy) {
    if (c->_destroyed) return;
    if (activeInHierarchy && !c->_awoken) {
        // Set before the call, so a reconcile started from within Awake does not wake the
        // component a second time. Awake does not depend on _enabled; only OnEnable does.
        c->_awoken = true;
        _componentsAwoken = true;
        Guarded(c, "Awake", [c] { c->Awake(); });
        // Awake may have switched the object or a parent off, in which case OnEnable must not
        // follow.
        activeInHierarchy = this->activeInHierarchy();
    }
    bool desired = activeInHierarchy && c->_enabled && !c->_destroyRequested && !c->_destroyed;
    if (desired != c->_enabledState) detail::BumpHierarchyVersion();
    if (desired && !c->_enabledState) {
        // Recorded before OnEnable runs, so a component that switches its object off from there is
        // seen as enabled and gets its OnDisable.
        c->_enabledState = true;
        if (Engine::HasCurrent()) Engine::Current().RegisterEnabled(c);
        Guarded(c, "OnEnable", [c] { c->OnEnable(); });
    } else if (!desired && c->_enabledState) {
        c->_enabledState = false;
        if (Engine::HasCurrent()) Engine::Current().UnregisterEnabled(c);
        c->_routines.Clear();
        Guarded(c, "OnDisable", [c] { c->OnDisable(); });
    }
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_gameObject = this;
    // Counted here and taken back in DestroyComponentNow; the two must stay paired.
    if (raw->_listensToTransform) ++_transformListeners;
    if (_components.capacity() == 0) _components.reserve(kFirstCapacity);
    _components.push_back(std::move(component));
    detail::BumpHierarchyVersion();
    if (detail::InConstruction()) {
        _pendingReconcile = true;
        detail::NoteComponentAdded(this);
        return;
    }
    // Outside a scope, Awake and OnEnable may run before this returns.
    ReconcileComponent(raw, activeInHierarchy());
}

// Looks at direct children only; of several with the same name the first in list order wins.
GameObject* GameObject::FindChild(const std::string& name) const {
    for (auto& c : _children)
        if (c->_name == name) return c.get();
    return nullptr;
}

void GameObject::Destroy(GameObject* object) {
    // The flag keeps an object from being queued twice.
    if (!object || object->_destroyRequested) return;
    object->_destroyRequested = true;
    detail::BumpHierarchyVersion();
    Engine::Current().QueueDestroy(object);
}

void GameObject::Destroy(Component* component) {
    if (!component) return;
    // A transform cannot go without its object, so the whole object is destroyed instead.
    if (auto* t = dynamic_cast<Transform*>(component)) {
        Destroy(t->gameObject());
        return;
    }
    if (component->_destroyRequested) return;
    // Stays enabled until the queue is processed, unless a reconcile comes first: that one sees
    // the flag and disables it.
    component->_destroyRequested = true;
    detail::BumpHierarchyVersion();
    Engine::Current().QueueDestroy(component);
}

// Also takes an object already queued by Destroy; the engine's queue holds weak references.
void GameObject::DestroyImmediate(GameObject* object) {
    if (!object) return;
    DestroyNow(object);
}

void GameObject::DestroyNow(GameObject* object) {
    Weak<GameObject> weak(object);
    object->_destroyRequested = true;
    // Makes activeInHierarchy false for the whole subtree, so callbacks during teardown cannot
    // wake or enable anything in it.
    object->_destroying = true;
    detail::BumpHierarchyVersion();
    ReconcileTree(object, false);  // every component under it is disabled, children first
    if (!weak) return;
    object->CallOnDestroyRecursive();
    if (!weak) return;
    object->ClearAnchorsRecursive();
    auto owned = object->DetachFromOwner();
    owned.reset();
}

void GameObject::DestroyComponentNow(Component* c) {
    GameObject* owner = c->_gameObject;
    // Disables the component only because _destroyRequested is already set; the caller must have
    // set it.
    owner->ReconcileComponent(c, owner->activeInHierarchy());
    if (c->_awoken && !c->_destroyed) {
        c->_destroyed = true;
        Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    c->_destroyed = true;
    detail::BumpHierarchyVersion();
    if (c->_listensToTransform) --owner->_transformListeners;
    // Searched for only now, since the callbacks above may have shifted its position.
    auto it = std::find_if(owner->_components.begin(), owner->_components.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (it != owner->_components.end()) {
        c->ClearAnchor();
        owner->_components.erase(it);
    }
}

// Children first, then own components in attach order. A component that was not woken is marked
// destroyed without an OnDestroy call.
void GameObject::CallOnDestroyRecursive() {
    std::vector<Weak<GameObject>> children;
    children.reserve(_children.size());
    for (auto& c : _children) children.emplace_back(c.get());
    for (auto& w : children)
        if (auto* child = w.Get()) child->CallOnDestroyRecursive();
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_destroyed) continue;
        c->_destroyed = true;
        if (c->_awoken) Guarded(c, "OnDestroy", [c] { c->OnDestroy(); });
    }
    _transform->_destroyed = true;
}

// Runs after the subtree's OnDestroy calls, so those callbacks still find the anchors in place.
void GameObject::ClearAnchorsRecursive() {
    for (auto& child : _children) child->ClearAnchorsRecursive();
    for (auto& c : _components) c->ClearAnchor();
    _transform->ClearAnchor();
    ClearAnchor();
}

// The caller receives ownership, and dropping the result frees the subtree. Null means there was
// no owner, or its list did not hold the object.
std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    std::vector<std::unique_ptr<GameObject>>* owner = nullptr;
    if (_parent)
        owner = &_parent->_children;
    else if (_scene)
        owner = &_scene->_roots;
    if (!owner) return nullptr;
    auto it = std::find_if(owner->begin(), owner->end(),
                           [this](const std::unique_ptr<GameObject>& p) { return p.get() == this; });
    if (it == owner->end()) return nullptr;
    // Moved out before the erase, which would otherwise delete the object.
    std::unique_ptr<GameObject> self = std::move(*it);
    owner->erase(it);
    detail::BumpHierarchyVersion();
    _parent = nullptr;
    _scene = nullptr;
    return self;
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    // Scenes list only roots, so the whole tree around the object moves with it.
    GameObject* root = object;
    while (root->_parent) root = root->_parent;
    Scene& persistent = Engine::Current().scenes().PersistentScene();
    if (root->_scene == &persistent) return;
    auto owned = root->DetachFromOwner();
    if (!owned) return;
    owned->_scene = &persistent;
    persistent._roots.push_back(std::move(owned));
    detail::BumpHierarchyVersion();
}

void GameObject::NotifyTransformChanged() {
    // Indexed so that a listener may attach components while being notified.
    for (std::size_t i = 0; i < _components.size(); ++i) {
        Component* c = _components[i].get();
        if (c->_listensToTransform && !c->_destroyed) c->OnTransformChanged();
    }
}

}  // namespace platform
