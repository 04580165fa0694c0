#pragma once
// Reactive values and events.
//   Subscription      a move-only handle that ends its subscription when disposed or destroyed.
//   DisposableBag     collects subscriptions (and other disposables) and ends them all on Clear().
//   Signal<Args...>   Fire(args) tells every current subscriber; nothing is stored or replayed.
//   ObservableValue<T> holds a value; a new subscriber gets the current value at once, later only
//                     real changes (a Set to an equal value tells nobody).
//   Stream<T>         a cold sequence (subscribe function) with Where/Select/First/Skip operators;
//                     Signals and ObservableValues turn into streams with AsStream().
// Dispatch runs over the subscribers as they stood when it began: one added during a dispatch is
// first called by the next dispatch that begins, a nested one (fired from a handler) included; one
// removed during a dispatch is not called any more (its owner may be going away). When a handler
// sets an ObservableValue again, the nested change is told to everyone and the older one stops, so
// every subscriber's last value is the current one. An exception thrown by a subscriber ends that
// dispatch, leaves the list intact and propagates to the caller of Fire. Subscribing and ending a
// subscription cost O(1). Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

namespace platform {

// Anything a Subscription can end.
class Unsubscriber {
public:
    virtual ~Unsubscriber() = default;
    virtual void Unsubscribe(std::uint64_t id) = 0;
};

class Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<Unsubscriber> owner, std::uint64_t id) : _owner(std::move(owner)), _id(id) {}
    Subscription(Subscription&& other) noexcept : _owner(std::move(other._owner)), _id(other._id) { other._id = 0; }
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Dispose();
            _owner = std::move(other._owner);
            _id = other._id;
            other._id = 0;
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Dispose(); }

    // Ends the subscription; later calls do nothing.
    void Dispose() {
        if (_id == 0) return;
        auto id = _id;
        _id = 0;
        if (auto owner = _owner.lock()) owner->Unsubscribe(id);
        _owner.reset();
    }
    bool IsActive() const { return _id != 0 && !_owner.expired(); }

    // A subscription whose disposal runs `action` once.
    static Subscription FromAction(std::function<void()> action);

private:
    std::weak_ptr<Unsubscriber> _owner;
    std::uint64_t _id = 0;
};

namespace detail {
class ActionDisposable final : public Unsubscriber {
public:
    explicit ActionDisposable(std::function<void()> action) : _action(std::move(action)) {}
    void Unsubscribe(std::uint64_t) override {
        auto action = std::move(_action);
        _action = nullptr;
        if (action) action();
    }

private:
    std::function<void()> _action;
};

// Keeps an action alive while its Subscription exists.
class ActionHolder {
public:
    static std::shared_ptr<Unsubscriber> Make(std::function<void()> action) {
        return std::make_shared<ActionDisposable>(std::move(action));
    }
};
}  // namespace detail

// A subscription that owns the object it refers to (the action disposable is kept alive by the handle).
class OwningSubscription {
public:
    OwningSubscription() = default;
    explicit OwningSubscription(std::shared_ptr<Unsubscriber> owner) : _owner(std::move(owner)) {}
    OwningSubscription(OwningSubscription&&) noexcept = default;
    OwningSubscription& operator=(OwningSubscription&& o) noexcept {
        if (this != &o) {
            Dispose();
            _owner = std::move(o._owner);
        }
        return *this;
    }
    ~OwningSubscription() { Dispose(); }
    void Dispose() {
        if (auto o = std::move(_owner)) o->Unsubscribe(1);
    }

private:
    std::shared_ptr<Unsubscriber> _owner;
};

// Collects subscriptions and ends them all when cleared or destroyed. Things added while the bag is
// being cleared (by a disposal that subscribes again) are kept for the next Clear(), so a disposal
// that re-adds can never keep one Clear() looping; the destructor ends them as well.
class DisposableBag {
public:
    DisposableBag() = default;
    DisposableBag(DisposableBag&&) noexcept = default;
    DisposableBag& operator=(DisposableBag&& other) noexcept {
        if (this != &other) {
            Clear();
            _contents = std::move(other._contents);
        }
        return *this;
    }
    DisposableBag(const DisposableBag&) = delete;
    DisposableBag& operator=(const DisposableBag&) = delete;
    ~DisposableBag() { Clear(); }

    void Add(Subscription subscription) { Contents().items.push_back(std::move(subscription)); }
    void Add(OwningSubscription subscription) { Contents().actions.push_back(std::move(subscription)); }
    void Add(DisposableBag&& inner) {
        if (!inner._contents) return;
        for (auto& s : inner._contents->items) Contents().items.push_back(std::move(s));
        for (auto& s : inner._contents->actions) Contents().actions.push_back(std::move(s));
        inner._contents->items.clear();
        inner._contents->actions.clear();
    }
    // Runs `action` when the bag is cleared.
    void AddAction(std::function<void()> action) {
        Contents().actions.emplace_back(detail::ActionHolder::Make(std::move(action)));
    }
    void Clear() {
        if (Empty()) return;
        auto items = std::move(_contents->items);
        auto actions = std::move(_contents->actions);
        _contents->items.clear();
        _contents->actions.clear();
        for (auto& s : items) s.Dispose();
        for (auto& a : actions) a.Dispose();
    }
    bool Empty() const { return !_contents || (_contents->items.empty() && _contents->actions.empty()); }
    std::size_t Count() const { return _contents ? _contents->items.size() + _contents->actions.size() : 0; }

private:
    struct Held {
        std::vector<Subscription> items;
        std::vector<OwningSubscription> actions;
    };
    // Made with the first addition: every component has a bag, and most never hold anything, so an
    // empty bag is one pointer.
    Held& Contents() {
        if (!_contents) _contents = std::make_unique<Held>();
        return *_contents;
    }
    std::unique_ptr<Held> _contents;
};

inline Subscription Subscription::FromAction(std::function<void()> action) {
    // The disposable must outlive the weak handle: it is kept by a self-owning holder that the
    // action releases. Simpler: wrap it in a shared_ptr captured by a keeper stored in the holder.
    struct SelfOwned final : Unsubscriber {
        std::function<void()> action;
        std::shared_ptr<SelfOwned> self;
        void Unsubscribe(std::uint64_t) override {
            auto keep = std::move(self);
            auto a = std::move(action);
            action = nullptr;
            if (a) a();
        }
    };
    auto holder = std::make_shared<SelfOwned>();
    holder->action = std::move(action);
    holder->self = holder;
    return Subscription(holder, 1);
}

namespace detail {

// The subscriber list behind a Signal.
//  - Subscribers are told in subscription order. A dispatch tells the subscribers that were there
//    when it began; one added meanwhile is told by every dispatch that begins after it was added,
//    nested ones included. One removed meanwhile is not told any more.
//  - Adding and removing cost O(1) (amortised): a subscription's id names a handle, and the handle
//    knows where its slot is. Removed slots are left dead and squeezed out in bulk.
//  - The list changes shape only outside dispatches: subscribers added during one wait in stable
//    storage (`_pending`), and a handler being run is never moved or destroyed under itself.
template <class... Args>
class SignalCore final : public Unsubscriber, public std::enable_shared_from_this<SignalCore<Args...>> {
public:
    using Handler = std::function<void(const Args&...)>;

    std::uint64_t Add(Handler handler) {
        const std::uint32_t handle = TakeHandle();
        if (_depth > 0) {
            _handles[handle].position = static_cast<std::uint32_t>(_slots.size() + _pending.size());
            _pending.push_back(std::make_unique<Slot>(Slot{std::move(handler), handle, true}));
        } else {
            _handles[handle].position = static_cast<std::uint32_t>(_slots.size());
            _slots.push_back({std::move(handler), handle, true});
        }
        ++_live;
        return IdOf(handle);
    }

    void Unsubscribe(std::uint64_t id) override {
        const std::uint32_t handle = static_cast<std::uint32_t>(id & 0xffffffffu) - 1;
        if (handle >= _handles.size() || _handles[handle].generation != static_cast<std::uint32_t>(id >> 32)) return;
        Slot& slot = SlotAt(_handles[handle].position);
        ReleaseHandle(handle);
        slot.alive = false;
        --_live;
        ++_dead;
        if (_depth > 0) {
            _dirty = true;  // the handler may be running: it goes when the outermost dispatch ends
            return;
        }
        // Destroyed last, once the list is consistent: its captures may end further subscriptions.
        Handler doomed = std::move(slot.fn);
        slot.fn = nullptr;
        if (_dead > kMinDeadToCompact && _dead > _live) Compact(nullptr);
    }

    void Fire(const Args&... args) {
        FireUntil([] { return false; }, args...);
    }

    // Like Fire, but stops before the next subscriber once `stop()` is true.
    template <class Stop>
    void FireUntil(const Stop& stop, const Args&... args) {
        DispatchGuard guard(*this);
        const std::size_t settled = _slots.size();  // neither list shrinks or moves while dispatching
        const std::size_t pending = _pending.size();
        for (std::size_t i = 0; i < settled; ++i) {
            if (stop()) return;
            Slot& slot = _slots[i];
            if (slot.alive) slot.fn(args...);
        }
        for (std::size_t i = 0; i < pending; ++i) {
            if (stop()) return;
            Slot& slot = *_pending[i];
            if (slot.alive) slot.fn(args...);
        }
    }

    std::size_t Count() const { return _live; }

    void Clear() {
        for (auto& slot : _slots)
            if (slot.alive) Kill(slot);
        for (auto& slot : _pending)
            if (slot->alive) Kill(*slot);
        if (_depth > 0) {
            _dirty = true;
            return;
        }
        std::vector<Slot> doomed = std::move(_slots);
        _slots.clear();
        _dead = 0;
    }

private:
    struct Slot {
        Handler fn;
        std::uint32_t handle;
        bool alive;
    };
    // Where a subscription's slot is (an index into _slots, then on into _pending), and a
    // generation that tells a live id from one whose handle was taken again. A free handle's
    // position links it to the next free one.
    struct Handle {
        std::uint32_t position;
        std::uint32_t generation;
    };
    static constexpr std::uint32_t kNoHandle = 0xffffffffu;
    static constexpr std::size_t kMinDeadToCompact = 8;

    // A signal destroyed by one of its own handlers parks its core here (ParkWhileDispatching), so
    // the dispatch finishes on live memory; the last guard out lets it go. This spares every Fire
    // the reference-count traffic of holding the core alive.
    struct DispatchGuard {
        explicit DispatchGuard(SignalCore& c) : core(c) { ++core._depth; }
        ~DispatchGuard() {
            if (--core._depth != 0) return;
            if (core._dirty || !core._pending.empty() || core._parked) [[unlikely]]
                AfterDispatch(core);
        }
        SignalCore& core;
    };
    // The end of the outermost dispatch that changed the list or destroyed the signal.
    static void AfterDispatch(SignalCore& core) {
        std::vector<Handler> doomed = core.Settle();
        // Both may destroy the core (a handler's captures may own the signal): touch nothing after.
        auto release = std::move(core._parked);
    }

    std::uint64_t IdOf(std::uint32_t handle) const {
        return (static_cast<std::uint64_t>(_handles[handle].generation) << 32) | (std::uint64_t(handle) + 1);
    }
    std::uint32_t TakeHandle() {
        if (_freeHandle != kNoHandle) {
            const std::uint32_t handle = _freeHandle;
            _freeHandle = _handles[handle].position;
            return handle;
        }
        _handles.push_back({0, 0});
        return static_cast<std::uint32_t>(_handles.size() - 1);
    }
    void ReleaseHandle(std::uint32_t handle) {
        ++_handles[handle].generation;
        _handles[handle].position = _freeHandle;
        _freeHandle = handle;
    }
    void Kill(Slot& slot) {
        ReleaseHandle(slot.handle);
        slot.alive = false;
        --_live;
        ++_dead;
    }
    Slot& SlotAt(std::uint32_t position) {
        return position < _slots.size() ? _slots[position] : *_pending[position - _slots.size()];
    }

    // Squeezes dead slots out of _slots, keeping the order; their handlers go into `doomed` (or
    // are destroyed here when there is none).
    void Compact(std::vector<Handler>* doomed) {
        std::size_t w = 0;
        for (std::size_t r = 0; r < _slots.size(); ++r) {
            Slot& slot = _slots[r];
            if (!slot.alive) {
                if (doomed && slot.fn) doomed->push_back(std::move(slot.fn));
                continue;
            }
            if (w != r) _slots[w] = std::move(slot);
            _handles[_slots[w].handle].position = static_cast<std::uint32_t>(w);
            ++w;
        }
        _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(w), _slots.end());
        _dead = 0;
    }

    // After the outermost dispatch: squeezes out what was removed during it and settles what was
    // added. Returns the removed handlers, for the caller to destroy once nothing touches the core.
    std::vector<Handler> Settle() {
        std::vector<Handler> doomed;
        if (_dirty) Compact(&doomed);  // also counts the dead pending ones out
        if (_pending.empty()) {
            _dirty = false;
            return doomed;
        }
        for (auto& slot : _pending) {
            if (!slot->alive) {
                if (slot->fn) doomed.push_back(std::move(slot->fn));
                continue;
            }
            _handles[slot->handle].position = static_cast<std::uint32_t>(_slots.size());
            _slots.push_back(std::move(*slot));
        }
        _pending.clear();
        _dirty = false;
        return doomed;
    }

    std::vector<Slot> _slots;
    std::vector<std::unique_ptr<Slot>> _pending;
    std::vector<Handle> _handles;
    std::shared_ptr<SignalCore> _parked;
    std::uint32_t _freeHandle = kNoHandle;
    std::uint32_t _live = 0;
    std::uint32_t _dead = 0;
    int _depth = 0;
    bool _dirty = false;

public:
    // Keeps `self` (the owner's last reference) until the running dispatch ends.
    static void ParkWhileDispatching(std::shared_ptr<SignalCore>&& self) {
        if (self && self->_depth > 0) self->_parked = std::move(self);
    }
};

}  // namespace detail

template <class T>
class Stream;

// The value of an argument-less event when it travels as a stream.
struct Unit {
    bool operator==(const Unit&) const { return true; }
};

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(const Args&...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    Signal(Signal&&) noexcept = default;
    Signal& operator=(Signal&& other) noexcept {
        if (this != &other) {
            detail::SignalCore<Args...>::ParkWhileDispatching(std::move(_core));
            _core = std::move(other._core);
        }
        return *this;
    }
    ~Signal() { detail::SignalCore<Args...>::ParkWhileDispatching(std::move(_core)); }

    [[nodiscard]] Subscription Subscribe(Handler handler) {
        auto id = Core().Add(std::move(handler));
        return Subscription(std::weak_ptr<Unsubscriber>(_core), id);
    }
    void Fire(const Args&... args) {
        if (_core) _core->Fire(args...);
    }
    // Like Fire, but tells no further subscriber once `stop()` returns true.
    template <class Stop>
    void FireUntil(const Stop& stop, const Args&... args) {
        if (_core) _core->FireUntil(stop, args...);
    }
    std::size_t SubscriberCount() const { return _core ? _core->Count() : 0; }
    void Clear() {
        if (_core) _core->Clear();
    }

    // The signal as a stream; the stream refers to the signal, which must outlive its subscriptions'
    // use (a subscription outliving the signal simply does nothing).
    auto AsStream();

private:
    // Made with the first subscription: most signals of scene objects are never listened to.
    detail::SignalCore<Args...>& Core() {
        if (!_core) _core = std::make_shared<detail::SignalCore<Args...>>();
        return *_core;
    }
    std::shared_ptr<detail::SignalCore<Args...>> _core;
};

template <class T>
class ObservableValue {
public:
    using Handler = std::function<void(const T&)>;

    ObservableValue() = default;
    explicit ObservableValue(T initial) : _value(std::move(initial)) {}
    ObservableValue(const ObservableValue&) = delete;
    ObservableValue& operator=(const ObservableValue&) = delete;
    ObservableValue(ObservableValue&&) noexcept = default;
    ObservableValue& operator=(ObservableValue&&) noexcept = default;

    const T& Value() const { return _core ? _core->value : _value; }
    const T& operator()() const { return Value(); }

    // Stores the value and tells subscribers, unless it equals the current one.
    void Set(const T& value) {
        if (Value() == value) return;
        Store(value);
        Notify();
    }
    // Stores the value and tells subscribers even when it is unchanged.
    void SetAndForceNotify(const T& value) {
        Store(value);
        Notify();
    }

    // The handler gets the current value at once, then every real change.
    // Listening changes nothing, so a read-only (const) value can be listened to.
    [[nodiscard]] Subscription Subscribe(Handler handler) const { return SubscribeCore(Shared(), std::move(handler)); }
    // Only later changes, without the current value.
    [[nodiscard]] Subscription SubscribeChanges(Handler handler) const {
        return Shared()->changed.Subscribe(std::move(handler));
    }

    std::size_t SubscriberCount() const { return _core ? _core->changed.SubscriberCount() : 0; }

    // The value as a stream (current value first); safe to keep after the value is gone.
    Stream<T> AsStream() const;

private:
    struct Core {
        T value{};
        Signal<T> changed;
        std::uint64_t changes = 0;  // counts notifications
    };
    // The value moves into a shared core once something listens (or takes the stream), so that
    // streams can outlive this object; values nobody watches (most of a level's) stay inline.
    const std::shared_ptr<Core>& Shared() const {
        if (!_core) {
            _core = std::make_shared<Core>();
            _core->value = std::move(_value);
        }
        return _core;
    }
    void Store(const T& value) {
        if (_core)
            _core->value = value;
        else
            _value = value;
    }
    static Subscription SubscribeCore(const std::shared_ptr<Core>& core, Handler handler) {
        auto sub = core->changed.Subscribe(handler);
        handler(core->value);
        return sub;
    }
    // A subscriber may set the value again while others are being told: the nested change tells
    // everyone the newer value, and this older one stops, so the last value each subscriber hears
    // is the current one.
    void Notify() {
        if (!_core) return;  // nobody listens
        auto keep = _core;
        const std::uint64_t change = ++keep->changes;
        T copy = keep->value;
        keep->changed.FireUntil([&keep, change] { return keep->changes != change; }, copy);
    }
    mutable T _value{};  // while there is no core
    mutable std::shared_ptr<Core> _core;
};

// A cold sequence: subscribing runs the producer for that subscriber. `onCompleted` may be empty.
template <class T>
class Stream {
public:
    using OnNext = std::function<void(const T&)>;
    using OnCompleted = std::function<void()>;
    using SubscribeFn = std::function<Subscription(OnNext, OnCompleted)>;

    Stream() = default;
    explicit Stream(SubscribeFn fn) : _subscribe(std::move(fn)) {}

    [[nodiscard]] Subscription Subscribe(OnNext onNext, OnCompleted onCompleted = nullptr) const {
        return _subscribe(std::move(onNext), std::move(onCompleted));
    }
    bool Valid() const { return static_cast<bool>(_subscribe); }

    Stream<T> Where(std::function<bool(const T&)> predicate) const {
        auto src = _subscribe;
        return Stream<T>([src, predicate](OnNext next, OnCompleted done) {
            return src(
                [next, predicate](const T& v) {
                    if (predicate(v)) next(v);
                },
                done);
        });
    }

    template <class F>
    auto Select(F f) const -> Stream<std::decay_t<decltype(f(std::declval<const T&>()))>> {
        using U = std::decay_t<decltype(f(std::declval<const T&>()))>;
        auto src = _subscribe;
        return Stream<U>([src, f](typename Stream<U>::OnNext next, OnCompleted done) {
            return src([next, f](const T& v) { next(f(v)); }, done);
        });
    }

    Stream<T> Skip(int count) const {
        auto src = _subscribe;
        return Stream<T>([src, count](OnNext next, OnCompleted done) {
            auto left = std::make_shared<int>(count);
            return src(
                [next, left](const T& v) {
                    if (*left > 0) {
                        --*left;
                        return;
                    }
                    next(v);
                },
                done);
        });
    }

    // Only values that differ from the previous one.
    Stream<T> DistinctUntilChanged() const {
        auto src = _subscribe;
        return Stream<T>([src](OnNext next, OnCompleted done) {
            auto last = std::make_shared<std::pair<bool, T>>(false, T{});
            return src(
                [next, last](const T& v) {
                    if (last->first && last->second == v) return;
                    last->first = true;
                    last->second = v;
                    next(v);
                },
                done);
        });
    }

    // The first value, then completion; the source subscription ends at once.
    Stream<T> First() const {
        auto src = _subscribe;
        return Stream<T>([src](OnNext next, OnCompleted done) {
            struct State {
                bool finished = false;
                Subscription upstream;
            };
            auto state = std::make_shared<State>();
            auto sub = src(
                [state, next, done](const T& v) {
                    if (state->finished) return;
                    state->finished = true;
                    state->upstream.Dispose();
                    next(v);
                    if (done) done();
                },
                [state, done] {
                    if (state->finished) return;
                    state->finished = true;
                    if (done) done();
                });
            if (state->finished)
                sub.Dispose();
            else
                state->upstream = std::move(sub);
            // The returned handle ends the upstream subscription if the value never came.
            return Subscription::FromAction([state] {
                state->finished = true;
                state->upstream.Dispose();
            });
        });
    }

    // A stream that delivers `value` and completes at once.
    static Stream<T> Return(T value) {
        return Stream<T>([value](OnNext next, OnCompleted done) {
            next(value);
            if (done) done();
            return Subscription();
        });
    }

private:
    SubscribeFn _subscribe;
};

template <class... Args>
auto Signal<Args...>::AsStream() {
    static_assert(sizeof...(Args) <= 1, "AsStream is for signals with at most one argument");
    Core();
    std::weak_ptr<detail::SignalCore<Args...>> weak = _core;
    if constexpr (sizeof...(Args) == 0) {
        return Stream<Unit>([weak](typename Stream<Unit>::OnNext next, typename Stream<Unit>::OnCompleted) {
            auto core = weak.lock();
            if (!core) return Subscription();
            auto id = core->Add([next]() { next(Unit{}); });
            return Subscription(std::weak_ptr<Unsubscriber>(core), id);
        });
    } else {
        using T = std::tuple_element_t<0, std::tuple<Args...>>;
        return Stream<T>([weak](typename Stream<T>::OnNext next, typename Stream<T>::OnCompleted) {
            auto core = weak.lock();
            if (!core) return Subscription();
            auto id = core->Add([next](const T& v) { next(v); });
            return Subscription(std::weak_ptr<Unsubscriber>(core), id);
        });
    }
}

template <class T>
Stream<T> ObservableValue<T>::AsStream() const {
    std::weak_ptr<Core> weak = Shared();
    return Stream<T>([weak](typename Stream<T>::OnNext next, typename Stream<T>::OnCompleted) {
        auto core = weak.lock();
        if (!core) return Subscription();
        return SubscribeCore(core, std::move(next));
    });
}

}  // namespace platform
