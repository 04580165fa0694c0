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
// first called by the next one; one removed during a dispatch is not called any more (its owner may
// be going away). An exception thrown by a subscriber ends that dispatch, leaves the list intact and
// propagates to the caller of Fire. Main thread only.
#include <cstdint>
#include <tuple>
#include <functional>
#include <memory>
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
// being cleared are kept for the next Clear().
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
        while (!Empty()) {
            auto items = std::move(_contents->items);
            auto actions = std::move(_contents->actions);
            _contents->items.clear();
            _contents->actions.clear();
            for (auto& s : items) s.Dispose();
            for (auto& a : actions) a.Dispose();
        }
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

template <class... Args>
class SignalCore final : public Unsubscriber, public std::enable_shared_from_this<SignalCore<Args...>> {
public:
    using Handler = std::function<void(const Args&...)>;

    std::uint64_t Add(Handler handler) {
        auto id = _nextId++;
        if (_depth > 0)
            _pending.push_back({id, std::move(handler), true});
        else
            _slots.push_back({id, std::move(handler), true});
        return id;
    }

    void Unsubscribe(std::uint64_t id) override {
        for (std::size_t i = 0; i < _slots.size(); ++i) {
            if (_slots[i].id == id && _slots[i].alive) {
                if (_depth > 0) {
                    _slots[i].alive = false;
                    _dirty = true;
                } else {
                    _slots.erase(_slots.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
        for (std::size_t i = 0; i < _pending.size(); ++i) {
            if (_pending[i].id == id) {
                _pending.erase(_pending.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
        }
    }

    void Fire(const Args&... args) {
        DispatchGuard guard(*this);
        const std::size_t n = _slots.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (_slots[i].alive) _slots[i].fn(args...);
        }
    }

    std::size_t Count() const {
        std::size_t n = _pending.size();
        for (auto& s : _slots)
            if (s.alive) ++n;
        return n;
    }

    void Clear() {
        if (_depth > 0) {
            for (auto& s : _slots) s.alive = false;
            _dirty = true;
            _pending.clear();
        } else {
            _slots.clear();
            _pending.clear();
        }
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler fn;
        bool alive;
    };
    // A signal destroyed by one of its own handlers parks its core here (ParkWhileDispatching), so
    // the dispatch finishes on live memory; the last guard out lets it go. This spares every Fire
    // the reference-count traffic of holding the core alive.
    struct DispatchGuard {
        explicit DispatchGuard(SignalCore& c) : core(c) { ++core._depth; }
        ~DispatchGuard() {
            if (--core._depth == 0) {
                core.Settle();
                if (core._parked) {
                    auto release = std::move(core._parked);  // may destroy the core: touch nothing after
                }
            }
        }
        SignalCore& core;
    };
    void Settle() {
        if (_dirty) {
            std::size_t w = 0;
            for (std::size_t r = 0; r < _slots.size(); ++r) {
                if (_slots[r].alive) {
                    if (w != r) _slots[w] = std::move(_slots[r]);
                    ++w;
                }
            }
            _slots.resize(w);
            _dirty = false;
        }
        if (!_pending.empty()) {
            for (auto& p : _pending) _slots.push_back(std::move(p));
            _pending.clear();
        }
    }

    std::vector<Slot> _slots;
    std::vector<Slot> _pending;
    std::shared_ptr<SignalCore> _parked;
    std::uint64_t _nextId = 1;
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
    [[nodiscard]] Subscription Subscribe(Handler handler) { return SubscribeCore(Shared(), std::move(handler)); }
    // Only later changes, without the current value.
    [[nodiscard]] Subscription SubscribeChanges(Handler handler) { return Shared()->changed.Subscribe(std::move(handler)); }

    std::size_t SubscriberCount() const { return _core ? _core->changed.SubscriberCount() : 0; }

    // The value as a stream (current value first); safe to keep after the value is gone.
    Stream<T> AsStream() const;

private:
    struct Core {
        T value{};
        Signal<T> changed;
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
    void Notify() {
        if (!_core) return;  // nobody listens
        auto keep = _core;
        T copy = keep->value;  // a subscriber may change the value while others are told
        keep->changed.Fire(copy);
    }
    mutable T _value{};                    // while there is no core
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
            return src([next, predicate](const T& v) { if (predicate(v)) next(v); }, done);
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
            return src([next, left](const T& v) {
                if (*left > 0) {
                    --*left;
                    return;
                }
                next(v);
            }, done);
        });
    }

    // Only values that differ from the previous one.
    Stream<T> DistinctUntilChanged() const {
        auto src = _subscribe;
        return Stream<T>([src](OnNext next, OnCompleted done) {
            auto last = std::make_shared<std::pair<bool, T>>(false, T{});
            return src([next, last](const T& v) {
                if (last->first && last->second == v) return;
                last->first = true;
                last->second = v;
                next(v);
            }, done);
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
