/*
 * Pins down the reactive primitives, above all what happens when handlers change things in the
 * middle of a dispatch. Signals call their subscribers in order, observable values add a current
 * value and drop repeats, streams filter and complete, and bags end the subscriptions they hold.
 * Most tests record calls in a vector and compare the exact order. The later part runs randomly
 * chosen reentrant actions against a simple model and demands identical traces. Subscriptions are
 * kept in named variables or containers, so that each test decides when they end.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/Reactive.h"

using namespace platform;

TEST(Signal, SubscriberAddedDuringDispatchIsCalledFromTheNextFire) {
    Signal<int> s;
    std::vector<int> calls;
    Subscription late;
    auto first = s.Subscribe([&](int v) {
        calls.push_back(v);
        // The check on `late` keeps later fires from adding further subscribers.
        if (!late.IsActive()) late = s.Subscribe([&](int w) { calls.push_back(100 + w); });
    });
    s.Fire(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    s.Fire(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));
}

// The fire of 1 adds `late` and then, from the second handler, fires 2. That inner dispatch starts
// after the subscription and reaches `late`; the outer one started before it, so "late 1" never
// appears.
TEST(Signal, SubscriberAddedDuringDispatchHearsANestedFireButNotTheOuterOne) {
    Signal<int> s;
    std::vector<std::string> calls;
    Subscription late;
    auto adder = s.Subscribe([&](int v) {
        if (v == 1) late = s.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    auto nester = s.Subscribe([&](int v) {
        calls.push_back("nester " + std::to_string(v));
        if (v == 1) s.Fire(2);
    });
    s.Fire(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"nester 1", "nester 2", "late 2"}));
    calls.clear();
    s.Fire(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"nester 3", "late 3"}));
}

TEST(Signal, SubscriberRemovedDuringDispatchIsNotCalledAgain) {
    Signal<> s;
    std::vector<std::string> calls;
    // Declared ahead of the first handler, which captures it by reference and disposes it before
    // the dispatch gets that far.
    Subscription second;
    auto first = s.Subscribe([&] {
        calls.push_back("a");
        second.Dispose();
    });
    second = s.Subscribe([&] { calls.push_back("b"); });
    auto third = s.Subscribe([&] { calls.push_back("c"); });
    s.Fire();
    s.Fire();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "a", "c"}));
    EXPECT_EQ(s.SubscriberCount(), 2u);
}

TEST(Signal, HandlerThatUnsubscribesItselfAndThrowingHandlerLeaveTheListIntact) {
    Signal<int> s;
    int calls = 0;
    Subscription self;
    self = s.Subscribe([&](int) {
        ++calls;
        self.Dispose();
    });
    auto thrower = s.Subscribe([&](int v) {
        if (v == 1) throw std::runtime_error("boom");
    });
    auto counter = s.Subscribe([&](int) { ++calls; });
    // The first handler counts and removes itself, then the second throws, so the exception
    // reaches the caller and the third is not called: one call in all. The next fire must find the
    // list usable and adds only the third handler's call.
    EXPECT_THROW(s.Fire(1), std::runtime_error);
    EXPECT_EQ(calls, 1);
    s.Fire(2);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(s.SubscriberCount(), 2u);
}

TEST(Signal, SubscriptionOutlivingTheSignalIsHarmless) {
    Subscription sub;
    {
        Signal<int> s;
        // The subscription is stored outside the block, so the signal is destroyed while its
        // handle still exists.
        sub = s.Subscribe([](int) {});
    }
    sub.Dispose();
    EXPECT_FALSE(sub.IsActive());
}

TEST(ObservableValue, DeliversCurrentValueThenOnlyRealChanges) {
    ObservableValue<int> v(3);
    std::vector<int> seen;
    auto sub = v.Subscribe([&](int x) { seen.push_back(x); });
    v.Set(3);
    v.Set(4);
    v.Set(4);
    v.SetAndForceNotify(4);
    // The 3 comes from subscribing. Setting 3 again and the second Set(4) are dropped as repeats,
    // while the forced notification delivers 4 once more.
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 4}));
}

TEST(ObservableValue, SubscriberAddedDuringANotificationHearsANestedChange) {
    ObservableValue<int> v(0);
    std::vector<int> lateSeen;
    Subscription late;
    // SubscribeChanges is not given the value at subscription, whereas the Subscribe inside the
    // handler hands over the current 1 at once.
    auto adder = v.SubscribeChanges([&](int x) {
        if (x == 1) late = v.Subscribe([&](int y) { lateSeen.push_back(y); });
    });
    auto setter = v.SubscribeChanges([&](int x) {
        if (x == 1) v.Set(2);
    });
    v.Set(1);
    EXPECT_EQ(lateSeen, (std::vector<int>{1, 2}));  // the value at subscription, then the nested change
}

// Subscribers are told in the order a, clamp, b. On 9 the clamp sets 5, and that nested round
// tells all three; when the outer round resumes, 9 is out of date, so b is skipped instead of
// ending on a stale value.
TEST(ObservableValue, ANestedChangeSupersedesTheOlderOneSoEveryoneEndsOnTheCurrentValue) {
    ObservableValue<int> v(0);
    std::vector<int> first, last;
    auto a = v.Subscribe([&](int x) { first.push_back(x); });
    auto clamp = v.Subscribe([&](int x) {
        if (x > 5) v.Set(5);
    });
    auto b = v.Subscribe([&](int x) { last.push_back(x); });
    v.Set(9);
    EXPECT_EQ(v.Value(), 5);
    EXPECT_EQ(first, (std::vector<int>{0, 9, 5}));  // told before the clamp ran
    EXPECT_EQ(last, (std::vector<int>{0, 5}));      // never told the superseded 9
}

TEST(ObservableValue, WhatIsSetBeforeAnyoneListensReachesLaterListenersAndOutlivesMoves) {
    ObservableValue<std::string> v;
    v.Set("early");  // nobody listens yet
    EXPECT_EQ(v.Value(), "early");
    EXPECT_EQ(v.SubscriberCount(), 0u);
    std::vector<std::string> fromStream, fromSubscription;
    auto stream = v.AsStream();
    auto a = stream.Subscribe([&](const std::string& x) { fromStream.push_back(x); });
    auto b = v.Subscribe([&](const std::string& x) { fromSubscription.push_back(x); });
    v.Set("late");
    // Both existing subscriptions, the one through the stream and the direct one, must follow the
    // value into its new owner and hear the next change.
    ObservableValue<std::string> moved = std::move(v);
    moved.Set("moved");
    EXPECT_EQ(moved.Value(), "moved");
    EXPECT_EQ(fromStream, (std::vector<std::string>{"early", "late", "moved"}));
    EXPECT_EQ(fromSubscription, (std::vector<std::string>{"early", "late", "moved"}));
}

TEST(Signal, ANeverHeardSignalFiresHarmlesslyAndItsStreamHearsLaterFires) {
    // Firing and clearing come before any subscription, so both must cope with a signal that has
    // had no listeners; the fired 1 is not replayed later.
    Signal<int> s;
    s.Fire(1);
    s.Clear();
    EXPECT_EQ(s.SubscriberCount(), 0u);
    std::vector<int> seen;
    auto sub = s.AsStream().Subscribe([&](int x) { seen.push_back(x); });
    s.Fire(2);
    EXPECT_EQ(seen, (std::vector<int>{2}));
}

TEST(Stream, FirstDeliversOnceAndEndsTheUpstreamSubscription) {
    Signal<int> s;
    std::vector<int> seen;
    bool completed = false;
    // The filter sits before First, so the 1 does not use up the single delivery; 2 passes,
    // completes the stream and releases the signal's subscriber, and 3 reaches nobody.
    auto sub = s.AsStream()
                   .Where([](int x) { return x > 1; })
                   .First()
                   .Subscribe([&](int x) { seen.push_back(x); }, [&] { completed = true; });
    s.Fire(1);
    s.Fire(2);
    s.Fire(3);
    EXPECT_EQ(seen, (std::vector<int>{2}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(s.SubscriberCount(), 0u);
}

TEST(Stream, FirstOfObservableValueCompletesDuringSubscribe) {
    ObservableValue<int> v(7);
    int got = 0;
    // The value arrives inside Subscribe, before `sub` has been assigned, so the upstream
    // subscription must end without the caller's handle.
    auto sub = v.AsStream().First().Subscribe([&](int x) { got = x; });
    EXPECT_EQ(got, 7);
    EXPECT_EQ(v.SubscriberCount(), 0u);
}

TEST(DisposableBag, ClearEndsWhatItHeldAndKeepsWhatIsAddedMeanwhileForTheNextClear) {
    Signal<> s;
    DisposableBag bag;
    int calls = 0;
    bag.Add(s.Subscribe([&] { ++calls; }));
    // This action runs during the first Clear and puts a new subscription into the bag being
    // cleared. It has to survive that pass, or the fire that follows would add nothing.
    bag.AddAction([&] { bag.Add(s.Subscribe([&] { calls += 10; })); });
    bag.Clear();
    s.Fire();
    EXPECT_EQ(calls, 10);  // the first subscription ended; the one added during Clear lives on
    EXPECT_EQ(bag.Count(), 1u);
    bag.Clear();
    s.Fire();
    EXPECT_EQ(calls, 10);
    EXPECT_TRUE(bag.Empty());
}

TEST(DisposableBag, DestructionEndsWhatIsAddedWhileItClears) {
    Signal<> s;
    int calls = 0;
    {
        DisposableBag bag;
        // Unlike Clear, the destructor leaves no later occasion to end what was added meanwhile,
        // so it must end that as well.
        bag.AddAction([&] { bag.Add(s.Subscribe([&] { ++calls; })); });
    }
    s.Fire();
    EXPECT_EQ(calls, 0);
}

// The increments 1, 10 and 100 show which actions ran. Assigning over `second` ends its own action
// (10), the emptied `first` adds nothing, and the last Clear ends the moved-in action and the
// nested bag, giving 10 + 1 + 100 = 111. An action run twice would change the sum.
TEST(DisposableBag, EmptyAndMovedBagsEndWhatTheyHoldOnce) {
    DisposableBag empty;
    empty.Clear();
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.Count(), 0u);
    int ended = 0;
    DisposableBag first, second;
    first.AddAction([&] { ++ended; });
    second.AddAction([&] { ended += 10; });
    second = std::move(first);  // ends what `second` held, takes over `first`'s
    EXPECT_EQ(ended, 10);
    EXPECT_EQ(second.Count(), 1u);
    first.Clear();  // moved from: holds nothing
    EXPECT_EQ(ended, 10);
    DisposableBag inner;
    inner.AddAction([&] { ended += 100; });
    second.Add(std::move(inner));
    EXPECT_TRUE(inner.Empty());
    second.Clear();
    EXPECT_EQ(ended, 111);
}

// The first handler destroys the signal, yet the dispatch in progress still tells the second,
// hence two calls. Afterwards the handle reports itself inactive and disposing the other one must
// be harmless.
TEST(SignalLifetime, AHandlerMayDestroyTheSignalItIsCalledFrom) {
    auto owner = std::make_unique<platform::Signal<int>>();
    int calls = 0;
    auto a = owner->Subscribe([&](const int&) {
        ++calls;
        owner.reset();  // the dispatch must finish on live memory (ASan)
    });
    auto b = owner->Subscribe([&](const int&) { ++calls; });
    owner->Fire(1);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(a.IsActive());
    b.Dispose();  // a subscription outliving its signal does nothing
}

// Handlers that subscribe, unsubscribe and fire again from inside a dispatch, driven by one seeded
// choice per call, against a model that simply snapshots the subscriber list when a dispatch begins
// and skips the ones that are gone when reached. Both must tell the same subscribers in the same order.
namespace {

// What one handler call does besides recording itself. More than one of these may apply to the
// same call.
struct Choice {
    bool add;
    int remove;  // a subscriber number, or -1
    bool nest;
};

// Depends on nothing but its arguments, so both worlds reach the same decision for the same call
// without sharing a generator. Unsigned overflow wraps by definition, which keeps the mixing well
// defined. Roughly one call in five adds, one in three removes and one in four fires again.
Choice ChoiceFor(std::uint32_t seed, int subscriber, int value) {
    std::uint32_t h =
        seed * 2654435761u ^ static_cast<std::uint32_t>(subscriber) * 40503u ^ static_cast<std::uint32_t>(value) * 97u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return {h % 5 == 0, h % 3 == 0 ? static_cast<int>((h >> 8) % 64) : -1, (h >> 4) % 4 == 0};
}

using Trace = std::vector<std::pair<int, int>>;  // (subscriber, value) per call

// Equals the modulus used for `remove`, so each possible id can be picked, and it keeps the number
// of subscribers from growing without end.
constexpr int kMaxSubscribers = 64;
// Stops handlers that fire again from recursing forever; dispatches nest at most three deep.
constexpr int kMaxDepth = 3;

// Runs the choices on the actual Signal. Handlers capture `this`, so an instance must stay where
// it was built.
struct RealWorld {
    explicit RealWorld(std::uint32_t s) : seed(s) {}
    std::uint32_t seed;
    Signal<int> signal;
    std::map<int, Subscription> subs;
    Trace trace;
    int next = 0, values = 0, depth = 0;

    void Add() {
        // The id is fixed and captured by value before subscribing, because `next` moves on with
        // each addition. Ids are never reused.
        const int id = next++;
        subs[id] = signal.Subscribe([this, id](const int& v) {
            trace.emplace_back(id, v);
            const Choice c = ChoiceFor(seed, id, v);
            if (c.add && next < kMaxSubscribers) Add();
            // The lookup with count keeps an id that does not exist yet from creating an empty
            // entry; disposing one that is already gone changes nothing.
            if (c.remove >= 0 && subs.count(c.remove)) subs[c.remove].Dispose();
            if (c.nest && depth < kMaxDepth) Fire();
        });
    }
    void Fire() {
        ++depth;
        signal.Fire(values++);
        --depth;
    }
};

// The reference behaviour, written to be obvious rather than fast. It uses the same counters and
// limits as RealWorld and must apply add, remove and nest in the same order, or the two traces
// drift apart.
struct ModelWorld {
    explicit ModelWorld(std::uint32_t s) : seed(s) {}
    std::uint32_t seed;
    // Entries are only marked dead, never erased, so the order of subscription stays readable.
    std::vector<std::pair<int, bool>> subscribers;  // (id, alive) in subscription order
    Trace trace;
    int next = 0, values = 0, depth = 0;

    bool Alive(int id) const {
        for (auto& [sid, alive] : subscribers)
            if (sid == id) return alive;
        return false;
    }
    void Add() { subscribers.emplace_back(next++, true); }
    void Fire() {
        ++depth;
        const int value = values++;
        // Holds copies of the ids, because Add may reallocate `subscribers` while this dispatch is
        // still running.
        std::vector<int> snapshot;
        for (auto& [id, alive] : subscribers)
            if (alive) snapshot.push_back(id);
        for (int id : snapshot) {
            // A subscriber alive at the start may have been removed by an earlier handler or a
            // nested fire, so it is checked again when its turn comes.
            if (!Alive(id)) continue;
            trace.emplace_back(id, value);
            const Choice c = ChoiceFor(seed, id, value);
            if (c.add && next < kMaxSubscribers) Add();
            if (c.remove >= 0)
                for (auto& [sid, alive] : subscribers)
                    if (sid == c.remove) alive = false;
            if (c.nest && depth < kMaxDepth) Fire();
        }
        --depth;
    }
    std::size_t AliveCount() const {
        std::size_t n = 0;
        for (auto& entry : subscribers) n += entry.second ? 1 : 0;
        return n;
    }
};

}  // namespace

TEST(Signal, ReentrantSubscribeUnsubscribeAndFireMatchTheSnapshotModel) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        RealWorld real(seed);
        ModelWorld model(seed);
        for (int i = 0; i < 4; ++i) {
            real.Add();
            model.Add();
        }
        for (int round = 0; round < 12; ++round) {
            real.Fire();
            model.Fire();
            // Compares the whole history so far, so the first round that differs is the one
            // reported along with its seed.
            ASSERT_EQ(real.trace, model.trace) << "seed " << seed << ", round " << round;
            ASSERT_EQ(real.signal.SubscriberCount(), model.AliveCount()) << "seed " << seed;
            // Once everyone has unsubscribed, further rounds would test nothing, so both worlds
            // get one new subscriber while the limit allows.
            if (model.AliveCount() == 0 && model.next < kMaxSubscribers) {
                real.Add();
                model.Add();
            }
        }
    }
}

TEST(Signal, ManySubscriptionsEndedInAnyOrderLeaveTheRestInOrder) {
    Signal<> s;
    std::vector<int> told;
    std::vector<Subscription> subs;
    for (int i = 0; i < 100; ++i) subs.push_back(s.Subscribe([&told, i] { told.push_back(i); }));
    // Ends 34 subscriptions (0, 3, ... 99) before a new one is added, and the later loop ends 33
    // more (1, 4, ... 97). That leaves 2, 5, ... 98 and the newcomer 100, which must still be told
    // last.
    for (int i = 0; i < 100; i += 3) subs[static_cast<std::size_t>(i)].Dispose();  // enough to squeeze the list
    subs.push_back(s.Subscribe([&told] { told.push_back(100); }));
    for (int i = 1; i < 100; i += 3) subs[static_cast<std::size_t>(i)].Dispose();
    s.Fire();
    std::vector<int> expected;
    for (int i = 2; i < 100; i += 3) expected.push_back(i);
    expected.push_back(100);
    EXPECT_EQ(told, expected);
    EXPECT_EQ(s.SubscriberCount(), expected.size());
}
