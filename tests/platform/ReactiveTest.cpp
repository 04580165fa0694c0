#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Reactive.h"

using namespace platform;

TEST(Signal, SubscriberAddedDuringDispatchIsCalledFromTheNextFire) {
    Signal<int> s;
    std::vector<int> calls;
    Subscription late;
    auto first = s.Subscribe([&](int v) {
        calls.push_back(v);
        if (!late.IsActive()) late = s.Subscribe([&](int w) { calls.push_back(100 + w); });
    });
    s.Fire(1);
    EXPECT_EQ(calls, (std::vector<int>{1}));
    s.Fire(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 102}));
}

TEST(Signal, SubscriberRemovedDuringDispatchIsNotCalledAgain) {
    Signal<> s;
    std::vector<std::string> calls;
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
    EXPECT_EQ(seen, (std::vector<int>{3, 4, 4}));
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
    ObservableValue<std::string> moved = std::move(v);
    moved.Set("moved");
    EXPECT_EQ(moved.Value(), "moved");
    EXPECT_EQ(fromStream, (std::vector<std::string>{"early", "late", "moved"}));
    EXPECT_EQ(fromSubscription, (std::vector<std::string>{"early", "late", "moved"}));
}

TEST(Signal, ANeverHeardSignalFiresHarmlesslyAndItsStreamHearsLaterFires) {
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
    auto sub = s.AsStream().Where([](int x) { return x > 1; }).First().Subscribe(
        [&](int x) { seen.push_back(x); }, [&] { completed = true; });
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
    auto sub = v.AsStream().First().Subscribe([&](int x) { got = x; });
    EXPECT_EQ(got, 7);
    EXPECT_EQ(v.SubscriberCount(), 0u);
}

TEST(DisposableBag, ClearEndsEverythingAndKeepsWhatIsAddedMeanwhile) {
    Signal<> s;
    DisposableBag bag;
    int calls = 0;
    bag.Add(s.Subscribe([&] { ++calls; }));
    bag.AddAction([&] { bag.Add(s.Subscribe([&] { calls += 10; })); });
    bag.Clear();
    s.Fire();
    EXPECT_EQ(calls, 0);  // the one added during Clear was cleared in the same call
    EXPECT_TRUE(bag.Empty());
}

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
