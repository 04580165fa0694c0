#pragma once
// The info registry: data components ("infos") register under their info class while enabled, and
// systems learn of every registration and removal.
//
//   class PlayerInfo : public BaseInfo<PlayerInfo> { ... };   // key: PlayerInfo (also for subclasses)
//     OnCreate()      once, when the component is created (the registry is set by then)
//     OnInfoEnable()  the asynchronous enable step (await contracts, fill fields); the info enters the
//                     registry when it completes. Disabling first cancels it: no registration.
//                     A step that never waits is best a plain function returning CompletedTask():
//                     the info then registers within OnEnable, with no routine or coroutine frame.
//     LifetimeDisposables  cleared when the info is disabled: the pending registration, waits systems
//                     placed on it, its own subscriptions.
//   The engine handlers (Awake, Start, OnEnable, OnDisable, OnDestroy, Update, FixedUpdate) are final.
//
//   Infos (Singleton<Infos>::Instance())
//     NewInfoAdded(type, info)  after the info is in its list; InfoRemoved(type, info) after it left.
//     ClassOf(type) / ClassOf<T>()  one info class: its live list and its own `added` / `removed`
//                     signals, which fire before the two above and only for that class (systems
//                     listen there, so a registration costs nothing for systems of other classes).
//     GetInfosOfType(type) / GetList<T>()  the live list of exactly that class, in registration order.
//                     Classes are created on demand and kept for the registry's life, so a list
//                     obtained once stays valid (and later holds new infos).
//   InfoList<T>       a cheap view of such a list that yields T*.
// Never register or remove infos of a class while iterating its list. Main thread only.
#include <cstddef>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <typeindex>
#include <unordered_map>

#include "core/Singleton.h"
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace tarnwick::common {

class BaseInfoCore;

using InfoStorage = std::list<BaseInfoCore*>;
using InfoNode = InfoStorage::iterator;

template <class T>
class InfoList {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T*;
        using difference_type = std::ptrdiff_t;
        using pointer = T**;
        using reference = T*;
        iterator() = default;
        explicit iterator(InfoStorage::const_iterator it) : _it(it) {}
        T* operator*() const { return static_cast<T*>(*_it); }
        iterator& operator++() {
            ++_it;
            return *this;
        }
        iterator operator++(int) {
            auto copy = *this;
            ++_it;
            return copy;
        }
        bool operator==(const iterator& other) const { return _it == other._it; }
        bool operator!=(const iterator& other) const { return _it != other._it; }

    private:
        InfoStorage::const_iterator _it;
    };

    InfoList() = default;
    explicit InfoList(const InfoStorage* storage) : _storage(storage) {}

    iterator begin() const { return _storage ? iterator(_storage->begin()) : iterator(); }
    iterator end() const { return _storage ? iterator(_storage->end()) : iterator(); }
    std::size_t size() const { return _storage ? _storage->size() : 0; }
    bool empty() const { return size() == 0; }
    T* front() const { return static_cast<T*>(_storage->front()); }
    // The same underlying list.
    bool SameListAs(const InfoList& other) const { return _storage == other._storage; }

private:
    const InfoStorage* _storage = nullptr;
};

// One info class in the registry.
struct InfoClass {
    InfoStorage list;
    platform::Signal<BaseInfoCore*> added;    // after an info entered `list`
    platform::Signal<BaseInfoCore*> removed;  // after one left it
};

class Infos final : public Singleton<Infos> {
public:
    // Appends `info` under `type`, stores its node in `node`, then fires the class's `added` and
    // NewInfoAdded.
    void AddInfo(std::type_index type, BaseInfoCore* info, std::optional<InfoNode>& node);
    template <class T>
    void AddInfo(BaseInfoCore* info, std::optional<InfoNode>& node) {
        AddInfo(ClassOf<T>(), std::type_index(typeid(T)), info, node);
    }
    // Takes `node` out of the list of `type`, then fires the class's `removed` and InfoRemoved.
    // No list: nothing happens.
    void RemoveInfo(std::type_index type, BaseInfoCore* info, InfoNode node);
    template <class T>
    void RemoveInfo(BaseInfoCore* info, InfoNode node) {
        RemoveInfo(ClassOf<T>(), std::type_index(typeid(T)), info, node);
    }
    // Takes `node` out of its list without telling anybody (an info going away unannounced).
    void EraseSilently(std::type_index type, InfoNode node);

    InfoClass& ClassOf(std::type_index type);
    // The same, remembered per class and registry (a registration then needs no lookup).
    template <class T>
    InfoClass& ClassOf() {
        struct Remembered {
            std::int64_t registry = 0;  // instance ids are never reused
            InfoClass* infoClass = nullptr;
        };
        static Remembered remembered;
        if (remembered.registry != InstanceId()) remembered = {InstanceId(), &ClassOf(std::type_index(typeid(T)))};
        return *remembered.infoClass;
    }

    const InfoStorage& GetInfosOfType(std::type_index type) { return ClassOf(type).list; }
    template <class T>
    InfoList<T> GetList() {
        return InfoList<T>(&ClassOf<T>().list);
    }

    platform::Signal<std::type_index, BaseInfoCore*> NewInfoAdded;
    platform::Signal<std::type_index, BaseInfoCore*> InfoRemoved;

    // When on, every registration and removal is written to the engine log.
    void SetLogDebug(bool on) { _logDebug = on; }
    bool LogDebug() const { return _logDebug; }

private:
    void AddInfo(InfoClass& infoClass, std::type_index type, BaseInfoCore* info, std::optional<InfoNode>& node);
    void RemoveInfo(InfoClass& infoClass, std::type_index type, BaseInfoCore* info, InfoNode node);

    bool _logDebug = false;
    std::unordered_map<std::type_index, std::unique_ptr<InfoClass>> _infos;
};

class BaseInfoCore : public platform::Component {
public:
    platform::DisposableBag LifetimeDisposables;
};

// The base of every info; T is the info class itself.
template <class T>
class BaseInfo : public BaseInfoCore {
public:
    BaseInfo() { SkipStart(); }  // Start is final and empty
    ~BaseInfo() override {
        // An info freed without being disabled (never the normal path) must not stay listed.
        if (_nodeInContainer)
            if (Infos* registry = _infos.Get()) registry->EraseSilently(std::type_index(typeid(T)), *_nodeInContainer);
    }

    // The live list of T.
    static InfoList<T> GetAllInfos() {
        Infos* registry = Singleton<Infos>::Instance();
        return registry ? registry->GetList<T>() : InfoList<T>();
    }
    bool IsRegistered() const { return _nodeInContainer.has_value(); }
    Infos* InfosRegistry() const { return _infos.Get(); }

protected:
    virtual platform::Task<> OnInfoEnable() { return platform::CompletedTask(); }
    virtual void OnCreate() {}

    void Awake() final {
        _infos = Singleton<Infos>::Instance();
        OnCreate();
    }
    void Start() final {}
    void OnEnable() final {
        platform::Task<> step = OnInfoEnable();
        if (step.Valid())
            platform::StartRoutine(LifetimeDisposables, RegisterAfter(std::move(step)));
        else
            Register();  // the step did its work within the call
    }
    void OnDisable() final {
        LifetimeDisposables.Clear();
        if (!_nodeInContainer) return;
        auto node = *_nodeInContainer;
        _nodeInContainer.reset();
        if (Infos* registry = _infos.Get()) registry->template RemoveInfo<T>(this, node);
    }
    void OnDestroy() final {}
    void Update() final {}
    void FixedUpdate() final {}

private:
    platform::Task<> RegisterAfter(platform::Task<> step) {
        co_await std::move(step);
        Register();
    }
    void Register() {
        Infos* registry = _infos.Get();
        if (!registry || _nodeInContainer) return;
        registry->template AddInfo<T>(this, _nodeInContainer);
    }

    platform::Weak<Infos> _infos;
    std::optional<InfoNode> _nodeInContainer;
};

}  // namespace tarnwick::common
