#pragma once
// Systems: components that hold the behaviour for up to five info classes.
//
//   class SMovement : public BaseSystem<PlayerInfo, EnemyInfo>, public ISystemWithFixedUpdate {
//       Task<> OnSystemEnable() override;                 // await contracts
//       void OnInfoRegistered(PlayerInfo* info) override; // once per active registered player
//       void OnInfoRemoved(PlayerInfo* info) override;
//       void OnFixedUpdate(InfoList<PlayerInfo> players, InfoList<EnemyInfo> enemies) override;
//   };
//
// Hooks a system overrides: OnCreate (at creation; the registry is not known yet), OnSystemEnable
// (the asynchronous enable step), OnSystemDisable, OnInfoRegistered(Ti*) / OnInfoRemoved(Ti*) per
// class, and -- with the matching marker ISystemWithUpdate / ISystemWithFixedUpdate /
// ISystemWithLateUpdate -- OnUpdate(dt, lists...), OnFixedUpdate(lists...), OnLateUpdate(). The
// lists are the registry's live lists, one per class in the order of the type arguments (also as
// Info0List() ... Info4List(); the classes as T0Type() ... T4Type()). The engine handlers are final:
// a system cannot replace them.
//
// Lifecycle: each enable sets Initialized false and starts OnSystemEnable(); when it completes,
// Initialized becomes true and the system is Ready. Infos already registered (on active objects) are
// handed over in list order -- at once when OnSystemEnable() finished synchronously, else when it
// completes; infos registered later are handed over as they come (after the enable step, in the order
// they waited). Removals reach the system only while it is Ready. Per-frame calls run only while Ready.
// Disabling calls OnSystemDisable() and ends the registry subscriptions and LifetimeDisposables; it
// also cancels a pending OnSystemEnable() (it is never resumed), so a system disabled while enabling
// stays not Ready. A system disabled while Ready keeps its per-frame calls until it is enabled again
// or destroyed. A hook that disables the system ends the hand-over of that enable at once. Errors
// raised by a hook are logged and do not keep other infos or systems from being told. Do not
// register or remove infos of a class from a hook that iterates its list.
#include <array>
#include <cstdint>
#include <exception>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/Infos.h"
#include "core/UpdateProvider.h"
#include "platform/Log.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace tarnwick::common {

// Markers: a system class that derives from one gets the matching per-frame call.
struct ISystemWithUpdate {};
struct ISystemWithFixedUpdate {};
struct ISystemWithLateUpdate {};

template <class... Ts>
class BaseSystem;

namespace detail {
template <class T>
class InfoHooks {
protected:
    virtual ~InfoHooks() = default;
    virtual void OnInfoRegistered(T* info) {}
    virtual void OnInfoRemoved(T* info) {}

private:
    template <class...>
    friend class ::tarnwick::common::BaseSystem;
    void CallRegistered(T* info) { OnInfoRegistered(info); }
    void CallRemoved(T* info) { OnInfoRemoved(info); }
};

// Runs a hook; an error is logged as unhandled instead of ending the caller's dispatch.
template <class F>
void RunHook(F&& hook, const platform::Object* context) {
    try {
        hook();
    } catch (const std::exception& e) {
        platform::Debug::Write(platform::LogType::Exception, std::string("Unhandled exception in system: ") + e.what(),
                               context);
    }
}
}  // namespace detail

class BaseSystemCore : public UpdatableBehaviour {
public:
    // Everything bound to the enabled period; cleared when the system is disabled.
    platform::DisposableBag LifetimeDisposables;

    bool IsInitialized() const { return _initialized.Value(); }
    // False from the start of each enable until its asynchronous step has completed (read-only).
    const platform::ObservableValue<bool>& Initialized() const { return _initialized; }

protected:
    virtual platform::Task<> OnSystemEnable() { return platform::CompletedTask(); }
    virtual void OnCreate() {}
    virtual void OnSystemDisable() {}
    virtual void OnLateUpdate() {}

    void Awake() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;
    void Start() final {}
    void Update() final {}
    void FixedUpdate() final {}

    void OnProviderUpdate(float dt) final;
    void OnProviderFixedUpdate() final;
    void OnProviderLateUpdate() final;

    // Changes on every enable and disable: a walk or a release of waits begun in an earlier period
    // compares it and stops.
    std::uint64_t Period() const { return _period; }
    // Runs `action(this)` once Initialized first becomes true, unless `lifetime` is cleared first or
    // the enabled period ends. Waits are released in the order they were placed. An action that
    // captures no more than a weak handle is stored without an allocation.
    template <class Action>
    void WhenInitialized(platform::DisposableBag& lifetime, Action action) {
        lifetime.Add(_readyWaits.Subscribe(std::move(action)));
    }

private:
    // Filled in by BaseSystem<Ts...>.
    virtual void AttachRegistry() = 0;
    virtual void EnableInfos() = 0;
    virtual void DispatchUpdate(float dt) = 0;
    virtual void DispatchFixedUpdate() = 0;

    platform::Task<> OnSystemEnableWithErrorHandling();
    void ReleaseWaits();

    platform::ObservableValue<bool> _initialized{false};
    // Every wait of this enabled period for Initialized to become true: one slot each, so that
    // thousands of infos waiting for a system cost little more than a list. Cleared on disable.
    platform::Signal<BaseSystemCore*> _readyWaits;
    std::uint64_t _period = 0;
    bool _withUpdate = false;
    bool _withFixedUpdate = false;
    bool _withLateUpdate = false;
};

template <class... Ts>
class BaseSystem : public BaseSystemCore, public detail::InfoHooks<Ts>... {
    static_assert(sizeof...(Ts) <= 5, "a system names at most five info classes");
    static_assert((std::is_base_of_v<BaseInfoCore, Ts> && ...), "system type arguments must be infos");

public:
    // The registry (null for a system without info classes, or once the registry is gone).
    Infos* InfosContainer() const { return _infosContainer.Get(); }
    // The live list of one of the system's classes.
    template <class T>
    InfoList<T> ListOf() const {
        constexpr std::size_t index = IndexOf<T>();
        static_assert(index < sizeof...(Ts), "T is not one of the system's info classes");
        return InfoList<T>(_infosContainer ? _lists[index] : nullptr);
    }
    // The info classes by position, and their live lists.
    static std::type_index T0Type() requires(sizeof...(Ts) > 0) { return typeid(Type<0>); }
    static std::type_index T1Type() requires(sizeof...(Ts) > 1) { return typeid(Type<1>); }
    static std::type_index T2Type() requires(sizeof...(Ts) > 2) { return typeid(Type<2>); }
    static std::type_index T3Type() requires(sizeof...(Ts) > 3) { return typeid(Type<3>); }
    static std::type_index T4Type() requires(sizeof...(Ts) > 4) { return typeid(Type<4>); }
    auto Info0List() const requires(sizeof...(Ts) > 0) { return ListOf<Type<0>>(); }
    auto Info1List() const requires(sizeof...(Ts) > 1) { return ListOf<Type<1>>(); }
    auto Info2List() const requires(sizeof...(Ts) > 2) { return ListOf<Type<2>>(); }
    auto Info3List() const requires(sizeof...(Ts) > 3) { return ListOf<Type<3>>(); }
    auto Info4List() const requires(sizeof...(Ts) > 4) { return ListOf<Type<4>>(); }

protected:
    virtual void OnUpdate(float dt, InfoList<Ts>... lists) {}
    virtual void OnFixedUpdate(InfoList<Ts>... lists) {}

private:
    template <std::size_t I>
    using Type = std::tuple_element_t<I, std::tuple<Ts...>>;
    template <class T>
    static constexpr std::size_t IndexOf() {
        std::size_t index = 0;
        bool found = false;
        ((found = found || std::is_same_v<T, Ts>, index += found ? 0 : 1), ...);
        return index;
    }
    void AttachRegistry() final {
        if constexpr (sizeof...(Ts) > 0) {
            Infos* registry = Singleton<Infos>::Instance();
            _infosContainer = registry;
            if (registry) _lists = {&registry->template ClassOf<Ts>().list...};
        }
    }

    // A hook may disable the system (or disable and enable it again) during the walk: the walk of
    // that enable then stops, so a disabled system is left with no registry subscription.
    void EnableInfos() final {
        if constexpr (sizeof...(Ts) > 0) {
            if (!_infosContainer) return;
            EnableFirstThenRest(Period(), std::index_sequence_for<Ts...>{});
        }
    }

    template <std::size_t... I>
    void EnableFirstThenRest(std::uint64_t period, std::index_sequence<I...>) {
        WalkExisting<Type<0>>(period);
        if (Period() != period) return;
        Infos* registry = _infosContainer.Get();
        (Listen<Ts>(*registry), ...);
        ((I > 0 && Period() == period ? WalkExisting<Type<I>>(period) : void()), ...);
    }

    // The system a wait is released to (waits capture only their info, so they need no allocation).
    static BaseSystem* Of(BaseSystemCore* system) { return static_cast<BaseSystem*>(system); }

    // Hands every active registered info of T to the system (now, or once it is initialized).
    template <class T>
    void WalkExisting(std::uint64_t period) {
        std::vector<platform::Weak<T>> snapshot;
        for (T* info : ListOf<T>()) snapshot.emplace_back(info);
        for (auto& weak : snapshot) {
            if (Period() != period) return;
            T* info = weak.Get();
            if (!info || !info->IsRegistered() || !info->gameObject()->activeInHierarchy()) continue;
            if (IsInitialized()) {
                Registered(info);
                continue;
            }
            WhenInitialized(info->LifetimeDisposables, [handle = platform::Weak<T>(info)](BaseSystemCore* const& self) {
                T* target = handle.Get();
                if (target && target->gameObject()->activeInHierarchy()) Of(self)->Registered(target);
            });
        }
    }

    // Registrations and removals of T, from the registry's signals of that class alone.
    template <class T>
    void Listen(Infos& registry) {
        InfoClass& infoClass = registry.template ClassOf<T>();
        LifetimeDisposables.Add(infoClass.added.Subscribe([this](BaseInfoCore* const& info) { OnInfoAdded<T>(info); }));
        LifetimeDisposables.Add(infoClass.removed.Subscribe([this](BaseInfoCore* const& info) { OnInfoGone<T>(info); }));
    }

    template <class T>
    void OnInfoAdded(BaseInfoCore* info) {
        if (IsInitialized()) {
            HandOver<T>(info);
            return;
        }
        platform::Weak<BaseInfoCore> handle(info);
        WhenInitialized(info->LifetimeDisposables, [handle](BaseSystemCore* const& self) {
            if (BaseInfoCore* target = handle.Get()) Of(self)->template HandOver<T>(target);
        });
    }

    // An added info of one of the system's classes, on an active object, goes to its hook.
    template <class T>
    void HandOver(BaseInfoCore* info) {
        if (!info->gameObject()->activeInHierarchy()) return;
        Registered(static_cast<T*>(info));
    }

    template <class T>
    void OnInfoGone(BaseInfoCore* info) {
        if (!IsInitialized()) return;
        Removed(static_cast<T*>(info));
    }

    template <class T>
    void Registered(T* info) {
        detail::RunHook([&] { static_cast<detail::InfoHooks<T>*>(this)->CallRegistered(info); }, this);
    }
    template <class T>
    void Removed(T* info) {
        detail::RunHook([&] { static_cast<detail::InfoHooks<T>*>(this)->CallRemoved(info); }, this);
    }

    void DispatchUpdate(float dt) final { OnUpdate(dt, ListOf<Ts>()...); }
    void DispatchFixedUpdate() final { OnFixedUpdate(ListOf<Ts>()...); }

    platform::Weak<Infos> _infosContainer;
    std::array<const InfoStorage*, sizeof...(Ts)> _lists{};
};

}  // namespace tarnwick::common
