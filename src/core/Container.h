#pragma once
// Container: where managers publish their contracts and everybody else finds them, by class.
//
//   Register(contract)        stores it under its run-time class; returns the registration handle
//                             (a DisposableBag: clearing it withdraws the entry, once).
//   Resolve<T>()              the contract stored under exactly T, or null.
//   co_await ResolveAsync<T>() the contract: at once (no suspension) when one is stored under exactly
//                             T, else the first registered contract that is a T (class or subclass).
//                             No time limit; cancelling the awaiting routine ends the wait.
//   ResolveFirst<T>()         the same as a stream: one value, then completion.
//   ResolveStream<T>()        the stored T (if any) first, then every later registered T; never ends.
// Registering a class that already has an entry, or an object already stored under some class,
// throws InvalidOperationError "Current type {0} of contract is exists in container" and changes
// nothing. Keys are exact classes; the waiting paths accept subclasses.
//
// The two containers of the run: App::Common() for the game's managers and Modules::All() for the
// module managers. The engine owns them as it owns the singletons: when an engine shuts down they
// are reset to empty (registration handles from before then withdraw nothing from the new ones),
// so each engine -- each test's -- starts with empty containers. Main thread only.
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/Contract.h"
#include "platform/Async.h"
#include "platform/Component.h"
#include "platform/Reactive.h"
#include "platform/Task.h"

namespace platform {
class SpawnPool;
}

namespace tarnwick::common {

class Container {
public:
    Container();
    ~Container();
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;

    // Under the contract's run-time class. A null contract throws ArgumentNullError("contract").
    platform::DisposableBag Register(std::shared_ptr<Contract<>> contract);
    // Under an explicit key.
    platform::DisposableBag Register(std::shared_ptr<Contract<>> contract, std::type_index type);
    template <class TKey>
    platform::DisposableBag RegisterAs(std::shared_ptr<Contract<>> contract) {
        return Register(std::move(contract), std::type_index(typeid(TKey)));
    }
    // The bare handle: disposing it unregisters `type` once (whatever is stored under it then).
    platform::Subscription RegisterLocal(std::shared_ptr<Contract<>> contract, std::type_index type);
    // Removes the entry for `type`, if any; tells nobody.
    void Unregister(std::type_index type);

    std::shared_ptr<Contract<>> Resolve(std::type_index type) const;
    template <class T>
    std::shared_ptr<T> Resolve() const {
        return std::static_pointer_cast<T>(Resolve(std::type_index(typeid(T))));
    }

    template <class T>
    platform::Task<std::shared_ptr<T>> ResolveAsync() {
        if (auto found = Resolve<T>()) co_return found;
        co_return co_await platform::FirstValue(Registrations<T>());
    }

    template <class T>
    platform::Stream<std::shared_ptr<T>> ResolveFirst() {
        auto self = _core;
        std::type_index key(typeid(T));
        return platform::Stream<std::shared_ptr<T>>(
            [self, key](typename platform::Stream<std::shared_ptr<T>>::OnNext next,
                        typename platform::Stream<std::shared_ptr<T>>::OnCompleted done) {
                if (auto found = Find(*self, key)) {
                    next(std::static_pointer_cast<T>(found));
                    if (done) done();
                    return platform::Subscription();
                }
                return RegistrationsOf<T>(self).First().Subscribe(std::move(next), std::move(done));
            });
    }

    template <class T>
    platform::Stream<std::shared_ptr<T>> ResolveStream() {
        auto self = _core;
        std::type_index key(typeid(T));
        return platform::Stream<std::shared_ptr<T>>(
            [self, key](typename platform::Stream<std::shared_ptr<T>>::OnNext next,
                        typename platform::Stream<std::shared_ptr<T>>::OnCompleted) {
                if (auto found = Find(*self, key)) next(std::static_pointer_cast<T>(found));
                return RegistrationsOf<T>(self).Subscribe(std::move(next));
            });
    }

    // Every contract as it is registered (no history).
    platform::Stream<std::shared_ptr<Contract<>>> NewContracts() const;

    // Clears the map; tells nobody.
    void Dispose();
    // Empty and new: what was registered is gone, and the handles and waiters of before concern
    // the old contents only. The engine's shutdown does this to the two containers of the run.
    void Reset();
    std::size_t Count() const;

private:
    struct Entry {
        std::type_index type;
        std::shared_ptr<Contract<>> contract;
    };
    struct Core {
        std::vector<Entry> contracts;  // few entries: a flat list beats a map
        platform::Signal<std::shared_ptr<Contract<>>> newContract;
    };

    static std::shared_ptr<Contract<>> Find(const Core& core, std::type_index type);
    // Every later registration; holds the container's core weakly.
    static platform::Stream<std::shared_ptr<Contract<>>> NewContractsOf(const std::shared_ptr<Core>& core);

    // Later registrations that are a T.
    template <class T>
    static platform::Stream<std::shared_ptr<T>> RegistrationsOf(const std::shared_ptr<Core>& core) {
        return NewContractsOf(core)
            .Where([](const std::shared_ptr<Contract<>>& c) { return dynamic_cast<T*>(c.get()) != nullptr; })
            .Select([](const std::shared_ptr<Contract<>>& c) { return std::dynamic_pointer_cast<T>(c); });
    }
    template <class T>
    platform::Stream<std::shared_ptr<T>> Registrations() const {
        return RegistrationsOf<T>(_core);
    }

    std::shared_ptr<Core> _core;
};

// The scene's application component. Common(): the container of the game's managers
// (configuration, data, collection, sound, rate-us, camera, game). MainPool() / UIPool(): the
// scene's pools for scene objects and for GUI objects, copied from the authored references of the
// most recently created App; null before one is created and once the pool is destroyed. Creating
// the App also switches multi-touch off (EventSystem): only one touch is reported at a time.
class App : public platform::Component {
public:
    static Container& Common();
    static platform::SpawnPool* MainPool();
    static platform::SpawnPool* UIPool();

    // --- authored ---
    platform::Weak<platform::SpawnPool> _mainPool;
    platform::Weak<platform::SpawnPool> _uiPool;

protected:
    void Awake() override;
};

// The module managers (input, GUI, vibrations, quality, shader warm-up, network, offline bonus).
class Modules {
public:
    static Container& All();
};

}  // namespace tarnwick::common
