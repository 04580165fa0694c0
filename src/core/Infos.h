#pragma once
// The info registry: data components ("infos") register under their info class while enabled, and
// systems learn of every registration and removal.
//
//   class PlayerInfo : public BaseInfo<PlayerInfo> { ... };   // key: PlayerInfo (also for subclasses)
//     OnCreate()      once, when the component is created (the registry is set by then)
//     OnInfoEnable()  the asynchronous enable step (await contracts, fill fields); the info enters the
//                     registry when it completes. Disabling first cancels it: no registration.
//     LifetimeDisposables  cleared when the info is disabled: the pending registration, waits systems
//                     placed on it, its own subscriptions.
//   The engine handlers (Awake, Start, OnEnable, OnDisable, OnDestroy, Update, FixedUpdate) are final.
//
//   Infos (Singleton<Infos>::Instance())
//     NewInfoAdded(type, info)  after the info is in its list; InfoRemoved(type, info) after it left.
//     GetInfosOfType(type) / GetList<T>()  the live list of exactly that class, in registration order;
//                     created on demand and kept for the registry's life, so a list obtained once
//                     stays valid (and later holds new infos).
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

class Infos final : public Singleton<Infos> {
public:
    // Appends `info` under `type`, stores its node in `node`, then fires NewInfoAdded.
    void AddInfo(std::type_index type, BaseInfoCore* info, std::optional<InfoNode>& node);
    template <class T>
    void AddInfo(BaseInfoCore* info, std::optional<InfoNode>& node) {
        AddInfo(std::type_index(typeid(T)), info, node);
    }
    // Takes `node` out of the list of `type`, then fires InfoRemoved. No list: nothing happens.
    void RemoveInfo(std::type_index type, BaseInfoCore* info, InfoNode node);
    template <class T>
    void RemoveInfo(BaseInfoCore* info, InfoNode node) {
        RemoveInfo(std::type_index(typeid(T)), info, node);
    }
    // Takes `node` out of its list without telling anybody (an info going away unannounced).
    void EraseSilently(std::type_index type, InfoNode node);

    const InfoStorage& GetInfosOfType(std::type_index type);
    template <class T>
    InfoList<T> GetList() {
        return InfoList<T>(&GetInfosOfType(std::type_index(typeid(T))));
    }

    platform::Signal<std::type_index, BaseInfoCore*> NewInfoAdded;
    platform::Signal<std::type_index, BaseInfoCore*> InfoRemoved;

    // When on, every registration and removal is written to the engine log.
    void SetLogDebug(bool on) { _logDebug = on; }
    bool LogDebug() const { return _logDebug; }

private:
    InfoStorage& ListFor(std::type_index type);

    bool _logDebug = false;
    std::unordered_map<std::type_index, std::unique_ptr<InfoStorage>> _infos;
};

class BaseInfoCore : public platform::Component {
public:
    platform::DisposableBag LifetimeDisposables;
};

// The base of every info; T is the info class itself.
template <class T>
class BaseInfo : public BaseInfoCore {
public:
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
    void OnEnable() final { platform::StartRoutine(LifetimeDisposables, EnableAndRegister()); }
    void OnDisable() final {
        LifetimeDisposables.Clear();
        if (!_nodeInContainer) return;
        auto node = *_nodeInContainer;
        _nodeInContainer.reset();
        if (Infos* registry = _infos.Get()) registry->RemoveInfo(std::type_index(typeid(T)), this, node);
    }
    void OnDestroy() final {}
    void Update() final {}
    void FixedUpdate() final {}

private:
    platform::Task<> EnableAndRegister() {
        co_await OnInfoEnable();
        Infos* registry = _infos.Get();
        if (!registry || _nodeInContainer) co_return;
        registry->AddInfo(std::type_index(typeid(T)), this, _nodeInContainer);
    }

    platform::Weak<Infos> _infos;
    std::optional<InfoNode> _nodeInContainer;
};

}  // namespace tarnwick::common
