/*
 * Checks the shared event broadcaster: listeners register under an integer code, either globally
 * or for one game object, and Invoke hands them an EventParams. Failures are reported through the
 * engine log and not thrown, so the fixture gathers error lines and the tests compare them. The
 * broadcaster is one instance that outlives a test, so the fixture empties it on the way out.
 */
#include "util/Broadcaster.h"

#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Log.h"

using namespace tarnwick::common::events;

namespace {
struct BroadcasterTest : ::testing::Test {
    platform::Engine engine;
    Broadcaster& hub = Broadcaster::Instance();
    // Declared before the subscription whose callback fills it, so it is destroyed after that
    // subscription.
    std::vector<std::string> errors;
    platform::Subscription logSub = platform::Debug::LogMessageReceived().Subscribe(
        [this](const std::string& text, const std::string&, platform::LogType type) {
            if (type == platform::LogType::Error) errors.push_back(text);
        });
    // Listeners capture locals of the test by reference; one left in the hub could be called by a
    // later test, when those locals are gone.
    ~BroadcasterTest() override { hub.ClearAndRemoveAllListeners(); }
};

TEST_F(BroadcasterTest, SameListenerTwiceIsCalledTwiceAndRemovedOnce) {
    int calls = 0;
    auto listener = MakeListener([&](EventParams) { ++calls; });
    hub.AddListener(5, listener);
    hub.AddListener(5, listener);
    hub.Invoke(5, EventParams::Empty);
    EXPECT_EQ(calls, 2);
    // Takes away one of the two registrations: two calls before, one after, three in total.
    hub.RemoveListener(5, listener);
    hub.Invoke(5, EventParams::Empty);
    EXPECT_EQ(calls, 3);
}

TEST_F(BroadcasterTest, TargetCollectionGoesWithItsLastEvent) {
    auto* target = platform::GameObject::Create("target");
    auto listener = MakeListener([](EventParams) {});
    hub.AddListener(target, 1, listener);
    hub.RemoveListener(target, 1, listener);
    hub.RemoveListener(target, 1, listener);  // ignored
    hub.Invoke(target, 1, true, EventParams::Empty);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Target game object target doesn't registered"), std::string::npos);

    // Registering code 2 makes the target known again, so the next error names the missing code 1
    // and no longer the object.
    hub.AddListener(target, 2, listener);
    hub.Invoke(target, 1, true, EventParams::Empty);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[1].find("Unable to find any event with code 1 that is registered for game object target"),
              std::string::npos);
}

TEST_F(BroadcasterTest, ParamsAreReadTypedAndCopiedPerListener) {
    auto params = EventParams::Of(5, std::string("s"));
    // Index 1 holds a string, so reading it as int yields 0 without an error line; index 2 is past
    // the end and yields 0 too.
    EXPECT_EQ(params.ElementAt<int>(1), 0);
    EXPECT_EQ(params.ElementAt<int>(2), 0);
    EXPECT_EQ(params.FirstOf<std::string>(), "s");
    EXPECT_EQ(errors.size(), 1u);  // the index line

    std::vector<int> seen;
    hub.AddListener(3, MakeListener([&](EventParams p) { seen.push_back(p.Next<int>()); }));
    hub.AddListener(3, MakeListener([&](EventParams p) { seen.push_back(p.Next<int>()); }));
    // Both listeners read 7 because each advances its own copy; a shared position would give the
    // second one 8.
    hub.Invoke(3, EventParams::Of(7, 8));
    EXPECT_EQ(seen, (std::vector<int>{7, 7}));
}

TEST_F(BroadcasterTest, GlobalAndTargetedListenersAreSeparate) {
    auto* target = platform::GameObject::Create("t");
    int global = 0, targeted = 0;
    hub.AddListener(9, MakeListener([&](EventParams) { ++global; }));
    hub.AddListener(target, 9, MakeListener([&](EventParams) { ++targeted; }));
    hub.Invoke(9, EventParams::Empty);
    EXPECT_EQ(std::make_pair(global, targeted), std::make_pair(1, 0));
    hub.Invoke(target, 9, false, EventParams::Empty);
    EXPECT_EQ(std::make_pair(global, targeted), std::make_pair(1, 1));
}

TEST_F(BroadcasterTest, NullTargetsAreLogged) {
    auto listener = MakeListener([](EventParams) {});
    hub.AddListener(static_cast<const platform::GameObject*>(nullptr), 1, listener);
    hub.Invoke(static_cast<const platform::GameObject*>(nullptr), 1, true, EventParams::Empty);
    hub.PrintListenersFor(42);
    EXPECT_EQ(errors, (std::vector<std::string>{"Trying to add listener, but target game object in null",
                                                "Target game object is null", "No listeners for event with code 42"}));
}
}  // namespace
