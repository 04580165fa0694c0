/*
 * Checks which subscribers the update provider calls on an engine tick, in which phase and in what
 * order. Each Ticker writes its tag and a phase letter into the vector behind g_calls, "a:u" being
 * an update of a, so a frame can be compared as a whole. The tests subscribe tickers, tick the
 * engine and read that vector, and some change subscriptions, throw, quit or destroy objects in
 * between.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/UpdateProvider.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

using namespace tarnwick::common;
using platform::Engine;
using platform::GameObject;

namespace {

std::vector<std::string>* g_calls = nullptr;

class Ticker : public UpdatableBehaviour {
public:
    explicit Ticker(std::string tag = "t") : tag(std::move(tag)) {}
    std::string tag;
    // Runs after the call has been recorded, so a hook that throws still leaves its "u" entry.
    std::function<void()> onUpdate;
    // Starts negative to tell a ticker that was never updated from one updated with a delta of
    // zero.
    float lastDt = -1;

protected:
    void OnProviderUpdate(float dt) override {
        lastDt = dt;
        if (g_calls) g_calls->push_back(tag + ":u");
        if (onUpdate) onUpdate();
    }
    void OnProviderFixedUpdate() override {
        if (g_calls) g_calls->push_back(tag + ":f");
    }
    void OnProviderLateUpdate() override {
        if (g_calls) g_calls->push_back(tag + ":l");
    }
};

struct UpdateProviderTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> calls;
    void SetUp() override {
        g_calls = &calls;
        engine.time().fixedDeltaTime = 0.02f;
    }
    // The vector is declared after engine and destroyed before it, so the pointer is cleared while
    // both still exist. Tickers test it for null before writing.
    void TearDown() override { g_calls = nullptr; }
    Ticker* Make(const std::string& tag) { return GameObject::Create(tag)->AddComponent<Ticker>(tag); }
};

TEST_F(UpdateProviderTest, DispatchesEachPhaseInSubscriptionOrderWithScaledDelta) {
    auto* a = Make("a");
    auto* b = Make("b");
    // b subscribes first although a was created first, and the two take the phases in different
    // orders. Only the order within one phase's list may therefore decide who is called first.
    b->SubscribeLateUpdate();
    b->SubscribeUpdate();
    b->SubscribeFixedUpdate();
    a->SubscribeUpdate();
    a->SubscribeFixedUpdate();
    a->SubscribeLateUpdate();
    engine.time().timeScale = 0.5f;
    // Game time is 0.04 * 0.5 = 0.02, which is also the delta that the update receives.
    engine.Tick(0.04f);  // one fixed step of 0.02 of game time
    EXPECT_EQ(calls, (std::vector<std::string>{"b:f", "a:f", "b:u", "a:u", "b:l", "a:l"}));
    EXPECT_FLOAT_EQ(a->lastDt, 0.02f);
    EXPECT_TRUE(UpdateProvider::IsAlive());
    EXPECT_EQ(UpdateProvider::Instance().gameObject()->name(), "UpdateProvider");
    EXPECT_EQ(UpdateProvider::Instance().gameObject()->scene(), &engine.scenes().PersistentScene());
}

TEST_F(UpdateProviderTest, SameSubscriberTwiceIsCalledOnce) {
    auto* a = Make("a");
    a->SubscribeUpdate();
    a->SubscribeUpdate();
    EXPECT_EQ(UpdateProvider::Instance().OnUpdate().Count(), 1u);
    engine.Tick(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:u"}));
}

TEST_F(UpdateProviderTest, ChangesDuringDispatchTakeEffectSafely) {
    auto* a = Make("a");
    auto* b = Make("b");
    auto* c = Make("c");
    a->SubscribeUpdate();
    b->SubscribeUpdate();
    // a removes itself and b, and adds c: b is skipped now, c first runs next frame.
    a->onUpdate = [&] {
        // The list is changed while it is being dispatched. b was in it when the frame began but
        // must not be called once removed, and c must wait although it was added before the
        // dispatch ended.
        a->UnsubscribeUpdate();
        b->UnsubscribeUpdate();
        c->SubscribeUpdate();
    };
    engine.Tick(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:u"}));
    calls.clear();
    engine.Tick(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"c:u"}));
}

TEST_F(UpdateProviderTest, ThrowingSubscriberEndsThatDispatchOnly) {
    auto* a = Make("a");
    auto* b = Make("b");
    a->SubscribeUpdate();
    b->SubscribeUpdate();
    bool fail = true;
    a->onUpdate = [&] {
        if (fail) throw std::runtime_error("bad frame");
    };
    // The exception does not leave Tick. It costs b its call in this frame, but a stays subscribed
    // and both run in the next one.
    engine.Tick(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:u"}));
    fail = false;
    calls.clear();
    engine.Tick(0.01f);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:u", "b:u"}));
}

TEST_F(UpdateProviderTest, DestroyedBehaviourIsNoLongerCalled) {
    auto* a = Make("a");
    a->SubscribeUpdate();
    // The behaviour has not unsubscribed itself, so its destruction must take it off the list.
    GameObject::DestroyImmediate(a->gameObject());
    engine.Tick(0.01f);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(UpdateProvider::Instance().OnUpdate().Count(), 0u);
}

TEST_F(UpdateProviderTest, AfterQuittingNothingIsCalledAndNoProviderIsCreated) {
    auto* a = Make("a");
    a->SubscribeUpdate();
    // Fetched before Quit, because the test destroys this provider afterwards and must not ask for
    // an instance then.
    auto* provider = &UpdateProvider::Instance();
    engine.Quit();
    EXPECT_FALSE(UpdateProvider::IsAlive());
    engine.Tick(0.01f);
    EXPECT_TRUE(calls.empty());
    GameObject::DestroyImmediate(provider->gameObject());
    GameObject::DestroyImmediate(a->gameObject());  // unsubscribing must not make a new provider
    // Searches the scenes rather than calling Instance, as asking for the instance could itself
    // create a provider.
    EXPECT_EQ(engine.scenes().FindObjectOfType<UpdateProvider>(), nullptr);
}

TEST_F(UpdateProviderTest, HandPlacedProviderIsAdoptedWithAnError) {
    auto* placed = GameObject::Create("placed")->AddComponent<UpdateProvider>();
    std::vector<std::string> errors;
    auto sub = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, const platform::LogType& type) {
            if (type == platform::LogType::Error) errors.push_back(text);
        });
    // The first access finds the placed provider, reports it and uses it, instead of creating a
    // second one; it also moves to the persistent scene.
    EXPECT_EQ(&UpdateProvider::Instance(), placed);
    EXPECT_EQ(errors, (std::vector<std::string>{"Dont create UpdateProvider manually"}));  // errors pass the gate
    EXPECT_EQ(&UpdateProvider::Instance(), placed);
    EXPECT_EQ(placed->gameObject()->scene(), &engine.scenes().PersistentScene());
}

TEST_F(UpdateProviderTest, ListsTakeDirectAddsWithoutTheDuplicateCheck) {
    // Hides the fixture's vector of the same name; no Ticker is used here.
    int calls = 0;
    struct Counter {
        int* n;
        void Tick() { ++*n; }
    } counter{&calls};
    // Binds the member function to the address of counter, so counter must exist for as long as
    // the handler stays in a list.
    auto handler = UpdateHandler<>::Of<&Counter::Tick>(&counter);
    auto& list = UpdateProvider::Instance().OnLateUpdate();
    list.Add(handler);
    list.Add(handler);
    engine.Tick(0.01f);
    EXPECT_EQ(calls, 2);
    // Two entries give 2 calls in the first frame; one entry is left for the second, which makes
    // 3.
    UpdateProvider::Instance().UnSubscribeLateUpdate(handler);  // removes one
    engine.Tick(0.01f);
    EXPECT_EQ(calls, 3);
    // The remaining entry points to a local variable, while the provider lives on until the
    // fixture's engine ends.
    list.Clear();
}

}  // namespace
