/*
 * Keeps a list of contracts keyed by type and signals each newly registered one. The list and the
 * signal sit in a shared Core, to which the handles and streams made here hold only weak pointers,
 * so they may outlive it and then do nothing. App::Common() and Modules::All() are two separate
 * containers, both given a fresh Core at engine shutdown.
 */
#include "core/Container.h"

#include <algorithm>

#include "core/TypeName.h"
#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/pool/SpawnPool.h"
#include "platform/ui/EventSystem.h"

namespace tarnwick::common {

Container::Container() : _core(std::make_shared<Core>()) {}
Container::~Container() = default;

platform::DisposableBag Container::Register(std::shared_ptr<Contract<>> contract) {
    if (!contract) throw platform::ArgumentNullError("contract");
    // Moving the pointer below leaves the object in place, so this reference holds whichever
    // argument is evaluated first.
    const Contract<>& object = *contract;
    return Register(std::move(contract), std::type_index(typeid(object)));
}

platform::DisposableBag Container::Register(std::shared_ptr<Contract<>> contract, std::type_index type) {
    platform::DisposableBag handle;
    handle.Add(RegisterLocal(std::move(contract), type));
    return handle;
}

platform::Subscription Container::RegisterLocal(std::shared_ptr<Contract<>> contract, std::type_index type) {
    if (!contract) throw platform::ArgumentNullError("contract");
    auto& entries = _core->contracts;
    // Refuses a second contract of the same type, and also the same object under another type. The
    // throw comes before any change to the list.
    bool taken = std::any_of(entries.begin(), entries.end(),
                             [&](const Entry& e) { return e.type == type || e.contract == contract; });
    if (taken)
        throw platform::InvalidOperationError("Current type " + FullTypeName(type) +
                                              " of contract is exists in container");
    // Copied, not moved: the pointer is still needed for the signal below.
    entries.push_back({type, contract});
    std::weak_ptr<Core> weak = _core;
    // The handle outlives nothing: it unregisters whatever is stored under `type` when disposed.
    auto handle = platform::Subscription::FromAction([weak, type] {
        if (auto core = weak.lock()) {
            auto& list = core->contracts;
            list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.type == type; }),
                       list.end());
        }
    });
    // Fired only after the entry is stored, so a subscriber that resolves the type finds it.
    _core->newContract.Fire(contract);
    return handle;
}

void Container::Unregister(std::type_index type) {
    auto& list = _core->contracts;
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.type == type; }), list.end());
}

std::shared_ptr<Contract<>> Container::Find(const Core& core, std::type_index type) {
    for (const auto& e : core.contracts)
        if (e.type == type) return e.contract;
    return nullptr;
}

std::shared_ptr<Contract<>> Container::Resolve(std::type_index type) const { return Find(*_core, type); }

platform::Stream<std::shared_ptr<Contract<>>> Container::NewContracts() const { return NewContractsOf(_core); }

platform::Stream<std::shared_ptr<Contract<>>> Container::NewContractsOf(const std::shared_ptr<Core>& core) {
    std::weak_ptr<Core> weak = core;
    // The Core is looked up on subscribing, not when the stream is made; if it has gone, the
    // subscriber gets an empty subscription and no completion call.
    return platform::Stream<std::shared_ptr<Contract<>>>(
        [weak](platform::Stream<std::shared_ptr<Contract<>>>::OnNext next,
               const platform::Stream<std::shared_ptr<Contract<>>>::OnCompleted&) {
            auto alive = weak.lock();
            if (!alive) return platform::Subscription();
            return alive->newContract.Subscribe(std::move(next));
        });
}

// Drops the entries but keeps the Core, so subscribers to new contracts stay connected, unlike
// after Reset().
void Container::Dispose() { _core->contracts.clear(); }

std::size_t Container::Count() const { return _core->contracts.size(); }

void Container::Reset() { _core = std::make_shared<Core>(); }

namespace {
// A container reset whenever an engine shuts down.
Container& EngineOwned(Container& container) {
    platform::Engine::AddShutdownHook([&container] { container.Reset(); });
    return container;
}
}  // namespace

Container& App::Common() {
    static Container container;
    // A static initializer runs once, so the shutdown hook is added once however often this is
    // called.
    static Container& owned = EngineOwned(container);
    return owned;
}

namespace {
struct AppPools {
    platform::Weak<platform::SpawnPool> main;
    platform::Weak<platform::SpawnPool> ui;
};
AppPools& Pools() {
    static AppPools pools;
    return pools;
}
}  // namespace

// Null until Awake() has stored a pool, and again once that pool is destroyed.
platform::SpawnPool* App::MainPool() { return Pools().main.Get(); }
platform::SpawnPool* App::UIPool() { return Pools().ui.Get(); }

void App::Awake() {
    Pools().main = _mainPool;
    Pools().ui = _uiPool;
    // One touch at a time: a second finger must not disturb the swipe of the first.
    platform::ui::EventSystem::Current().SetMultiTouchEnabled(false);
}

Container& Modules::All() {
    static Container container;
    static Container& owned = EngineOwned(container);
    return owned;
}

}  // namespace tarnwick::common
