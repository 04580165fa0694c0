#pragma once
// Scene objects and components.
//   GameObject  a node of the scene: a name, a layer, an active flag, a transform and components.
//               It owns its components and its children (in sibling order); roots belong to a Scene.
//   Component   the base of everything attached to a GameObject. The engine drives its lifecycle:
//               Awake (created, first time its object is active), OnEnable, Start (once, before its
//               first frame), FixedUpdate / Update / LateUpdate (only the phases it opted into with
//               UsePhases), OnDisable, OnDestroy. Destruction is deferred to the end of the frame and
//               disables first.
// Objects are created with GameObject::Create and freed only by the engine (Destroy); callers keep
// plain pointers only for the duration of a call and Weak<T> handles otherwise.
// While a ConstructionScope is open, lifecycle calls wait until it closes, so a template can build
// a whole tree and set every field before anything is enabled.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace platform {

class GameObject;
class Transform;
class Scene;
class Engine;

namespace detail {
template <class TTransform>
struct GameObjectWith;
inline std::uint64_t hierarchyVersion = 0;
inline void BumpHierarchyVersion() { ++hierarchyVersion; }
bool InConstruction();
void NoteCreated(GameObject* object);
void NoteComponentAdded(GameObject* object);
}  // namespace detail

// Not final only for detail::GameObjectWith, which holds an object and its transform in one allocation.
class GameObject : public Object {
public:
    // Creates an object under `parent`, or as a root of the scene being built / the active scene.
    template <class TTransform = Transform>
    static GameObject* Create(std::string name, Transform* parent = nullptr);
    // Creates a root object in a given scene.
    static GameObject* CreateInScene(std::string name, Scene& scene);

    ~GameObject() override;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    int layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform* transform() const { return _transform; }
    Scene* scene() const;
    GameObject* parent() const { return _parent; }

    // Adds a component; its Awake/OnEnable run now when the object is active (or when the
    // construction scope closes).
    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    // This object and its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object and its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    std::size_t ChildCount() const { return _children.size(); }
    GameObject* Child(std::size_t index) const { return _children.at(index).get(); }
    // A direct child by name, or null.
    GameObject* FindChild(const std::string& name) const;

    bool IsDestroyRequested() const { return _destroyRequested; }

    // Deferred destruction at the end of the frame (disables first). Null is ignored.
    static void Destroy(GameObject* object);
    static void Destroy(Component* component);
    // Immediate destruction; never call from inside this object's own callbacks.
    static void DestroyImmediate(GameObject* object);

    // Keeps the object (a root; the root of its hierarchy is moved otherwise) across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    // Runs lifecycle reconciliation for this subtree (the engine calls it after hierarchy changes).
    void Reconcile();

    // Process-wide counter that changes whenever an object is created, destroyed, (de)activated,
    // reparented or reordered, or a component is added, removed, enabled or disabled. Caches built
    // from the hierarchy compare it to know when to rebuild.
    static std::uint64_t hierarchyVersion() { return detail::hierarchyVersion; }

private:
    friend class Transform;
    friend class Scene;
    friend class SceneManager;
    friend class Engine;
    friend class Component;
    friend class ConstructionScope;
    friend void detail::NoteCreated(GameObject* object);
    template <class TTransform>
    friend struct detail::GameObjectWith;

    explicit GameObject(std::string name);
    void AttachOwnTransform(Transform* transform);
    // Frees children, then components: what member destruction did when the transform was separate.
    void ReleaseParts();
    static void Adopt(std::unique_ptr<GameObject> object, Transform* parent);
    static void DestroyNow(GameObject* object);
    static void DestroyComponentNow(Component* component);
    static void ReconcileTree(GameObject* object, bool parentActive);
    void AttachComponent(std::unique_ptr<Component> component);
    void ReconcileComponent(Component* c, bool activeInHierarchy);
    std::unique_ptr<GameObject> DetachFromOwner();
    void ClearAnchorsRecursive();
    void CallOnDestroyRecursive();
    void NotifyTransformChanged();

    std::string _name;
    int _layer = 0;
    bool _activeSelf = true;
    bool _destroyRequested = false;
    bool _destroying = false;
    bool _pendingReconcile = false;
    bool _componentsAwoken = false;       // some component of it has had Awake (only those can be enabled)
    std::uint64_t _constructionList = 0;  // the construction list it was last noted in
    unsigned _transformListeners = 0;
    Transform* _transform = nullptr;  // lives in the same allocation (detail::GameObjectWith)
    std::vector<std::unique_ptr<Component>> _components;
    std::vector<std::unique_ptr<GameObject>> _children;
    GameObject* _parent = nullptr;
    Scene* _scene = nullptr;  // roots only
};

// Holds back lifecycle calls of everything created while it is open; nests.
class ConstructionScope {
public:
    ConstructionScope();
    ~ConstructionScope();
    // Runs `action` once the outermost open scope has closed and its objects have had their
    // lifecycle calls (in the order given); at once when no scope is open. A pool uses it to
    // take a preloaded copy back only after the copy's first enable.
    static void AfterClose(std::function<void()> action);
    ConstructionScope(const ConstructionScope&) = delete;
    ConstructionScope& operator=(const ConstructionScope&) = delete;

private:
    static void FetchObject(const Weak<GameObject>& object);
    static void FetchLists(const Weak<GameObject>& object);
    static void FetchParts(const Weak<GameObject>& object);
};

namespace detail {
// An object and its transform, made and freed together: an object has one transform for life, and
// one allocation keeps the two side by side in memory.
template <class TTransform>
struct GameObjectWith final : GameObject {
    explicit GameObjectWith(std::string name) : GameObject(std::move(name)) { AttachOwnTransform(&ownTransform); }
    ~GameObjectWith() override { ReleaseParts(); }
    TTransform ownTransform;
};
}  // namespace detail

template <class TTransform>
GameObject* GameObject::Create(std::string name, Transform* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>, "TTransform must be a Transform");
    std::unique_ptr<GameObject> object = std::make_unique<detail::GameObjectWith<TTransform>>(std::move(name));
    GameObject* raw = object.get();
    Adopt(std::move(object), parent);
    detail::BumpHierarchyVersion();
    detail::NoteCreated(raw);
    return raw;
}

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "T must be a Component");
    static_assert(!std::is_base_of_v<Transform, T>, "the transform is made with the object");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    AttachComponent(std::move(component));
    return raw;
}

template <class T>
T* GameObject::GetComponent() const {
    if constexpr (std::is_base_of_v<Transform, T>) {
        return dynamic_cast<T*>(_transform);
    } else {
        for (auto& c : _components)
            if (!c->_destroyed)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
}

template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
        if (!c->_destroyed)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* own = GetComponent<T>()) return own;
    for (auto& child : _children)
        if (auto* found = child->GetComponentInChildren<T>(includeInactive)) return found;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    GetComponents<T>(out);
    for (auto& child : _children) child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->_parent)
        if (auto* found = g->GetComponent<T>()) return found;
    return nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _gameObject ? _gameObject->GetComponent<T>() : nullptr;
}

}  // namespace platform
