#pragma once
// A small entity framework: entity components register under their class while enabled, and an
// entity system drives every registered component of its class.
//
//   class CMover : public EntityComponent<CMover> { ... };     // data on a character's object
//   class ESMover : public EntitySystem<CMover> {
//       Task<> OnSystemEnable() override;                     // await contracts
//       void OnEntityRegistered(CMover* c, DisposableBag& entityBag) override;
//       void OnEntityUnregistered(CMover* c) override;
//       void OnFixedUpdate(const std::vector<CMover*>& entities) override;
//   };
//
// System lifecycle: each enable starts OnSystemEnable(); when it completes the system is Ready and
// gets every registered component (in registration order), then later ones as they register, and
// each unregistration. The per-entity bag is cleared when that entity unregisters or the system is
// disabled. Disabling unregisters every entity from the system (OnEntityUnregistered), clears
// LifetimeDisposables and cancels a pending enable step. OnFixedUpdate runs every fixed step while
// Ready. Hooks that throw are logged; the others still run. Main thread only.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace tarnwick::common::entities {

// The live components of class T, in registration order.
template <class T>
class EntityRegistry {
public:
    static EntityRegistry& Instance() {
        static EntityRegistry registry;
        return registry;
    }

    // Live registered components (entries of destroyed ones are dropped).
    std::vector<T*> Live() {
        std::vector<T*> out;
        out.reserve(_entries.size());
        for (auto& e : _entries)
            if (T* c = e.Get()) out.push_back(c);
        return out;
    }
    bool Contains(const T* component) const {
        return std::any_of(_entries.begin(), _entries.end(),
                           [&](const platform::Weak<T>& e) { return e.Get() == component; });
    }

    platform::Signal<T*> Added;
    platform::Signal<T*> Removed;

    void Add(T* component) {
        Prune();
        if (Contains(component)) return;
        _entries.emplace_back(component);
        Added.Fire(component);
    }
    void Remove(T* component) {
        auto it = std::find_if(_entries.begin(), _entries.end(),
                               [&](const platform::Weak<T>& e) { return e.Get() == component; });
        if (it == _entries.end()) return;
        _entries.erase(it);
        Removed.Fire(component);
    }

private:
    void Prune() {
        _entries.erase(std::remove_if(_entries.begin(), _entries.end(), [](const platform::Weak<T>& e) { return !e; }),
                       _entries.end());
    }
    std::vector<platform::Weak<T>> _entries;
};

// The base of entity components; T is the component class itself.
template <class T>
class EntityComponent : public platform::Component {
public:
    bool IsRegistered() const { return EntityRegistry<T>::Instance().Contains(static_cast<const T*>(this)); }

protected:
    void OnEnable() override { EntityRegistry<T>::Instance().Add(static_cast<T*>(this)); }
    void OnDisable() override { EntityRegistry<T>::Instance().Remove(static_cast<T*>(this)); }
};

template <class T>
class EntitySystem : public platform::Component {
public:
    EntitySystem() { UsePhases(platform::kPhaseFixedUpdate); }

    // Everything bound to the enabled period; cleared when the system is disabled.
    platform::DisposableBag LifetimeDisposables;

    bool IsReady() const { return _ready; }
    // The entities the system drives now.
    std::vector<T*> Entities() const {
        std::vector<T*> out;
        for (auto& e : _entities)
            if (T* c = e.component.Get()) out.push_back(c);
        return out;
    }

protected:
    virtual platform::Task<> OnSystemEnable() { return platform::CompletedTask(); }
    virtual void OnSystemDisable() {}
    virtual void OnEntityRegistered(T* entity, platform::DisposableBag& entityDisposables) {}
    virtual void OnEntityUnregistered(T* entity) {}
    virtual void OnFixedUpdate(const std::vector<T*>& entities) {}

    void OnEnable() final {
        _ready = false;
        platform::StartRoutine(LifetimeDisposables, Enable());
    }
    void OnDisable() final {
        Run([&] { OnSystemDisable(); });
        auto entities = std::move(_entities);
        _entities.clear();
        for (auto& e : entities) {
            e.disposables->Clear();
            if (T* c = e.component.Get()) Run([&] { OnEntityUnregistered(c); });
        }
        _ready = false;
        LifetimeDisposables.Clear();
    }
    void FixedUpdate() final {
        if (!_ready) return;
        auto entities = Entities();
        Run([&] { OnFixedUpdate(entities); });
    }

private:
    struct Entry {
        platform::Weak<T> component;
        std::unique_ptr<platform::DisposableBag> disposables;  // stays put when the list grows
    };

    platform::Task<> Enable() {
        co_await OnSystemEnable();
        _ready = true;
        auto& registry = EntityRegistry<T>::Instance();
        LifetimeDisposables.Add(registry.Added.Subscribe([this](T* const& c) { Register(c); }));
        LifetimeDisposables.Add(registry.Removed.Subscribe([this](T* const& c) { Unregister(c); }));
        for (T* c : registry.Live()) Register(c);
    }

    void Register(T* component) {
        for (auto& e : _entities)
            if (e.component.Get() == component) return;
        _entities.push_back(Entry{platform::Weak<T>(component), std::make_unique<platform::DisposableBag>()});
        platform::DisposableBag& bag = *_entities.back().disposables;
        Run([&] { OnEntityRegistered(component, bag); });
    }

    void Unregister(T* component) {
        auto it = std::find_if(_entities.begin(), _entities.end(),
                               [&](const Entry& e) { return e.component.Get() == component; });
        if (it == _entities.end()) return;
        Entry entry = std::move(*it);
        _entities.erase(it);
        entry.disposables->Clear();
        Run([&] { OnEntityUnregistered(component); });
    }

    template <class F>
    void Run(F&& hook) {
        try {
            hook();
        } catch (const std::exception& e) {
            platform::Debug::LogException(e, this);
        }
    }

    std::vector<Entry> _entities;
    bool _ready = false;
};

}  // namespace tarnwick::common::entities
