/*
 * Checks when a system built on BaseSystem is told about infos that appear and leave, and when its
 * frame hooks run. Test systems write a line to one shared log from their hooks, and the tests
 * mostly compare that log with an expected sequence. Creating, enabling, disabling and destroying
 * game objects drives the registrations, while firing a gate signal lets a suspended enable step
 * finish. The fixture empties the log before each test, because it is a global that would
 * otherwise carry lines over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/BaseSystem.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"

using namespace tarnwick::common;
using platform::Engine;
using platform::GameObject;
using platform::Task;

namespace {

// Every SPlayers in a test writes here, so each line starts with the system's name and the order
// between two systems can be compared too.
std::vector<std::string> g_log;

// SPlayers listens to the first two classes; FoodInfo is there to show that a class outside a
// system's list is not reported.
class PlayerInfo : public BaseInfo<PlayerInfo> {};
class EnemyInfo : public BaseInfo<EnemyInfo> {};
class FoodInfo : public BaseInfo<FoodInfo> {};

std::string NameOf(const platform::Component* c) { return c->gameObject()->name(); }

// Records every hook; its enable step waits for `gate` when `gated`.
class SPlayers : public BaseSystem<PlayerInfo, EnemyInfo> {
public:
    // The enable step and the hooks read these flags as they run, so a flag meant for the first
    // enabling must be set before the object becomes active, as MakeSystem does.
    bool gated = false;
    bool failEnable = false;
    bool throwOnRegistered = false;
    bool disableOnRegistered = false;
    // Starts as true, so a false seen by a test can only come from OnCreate having run and found
    // no container.
    bool registryKnownInOnCreate = true;
    platform::Signal<> gate;

protected:
    void OnCreate() override { registryKnownInOnCreate = InfosContainer() != nullptr; }
    Task<> OnSystemEnable() override {
        // Each run of the step waits on the gate again, which is why tests that re-enable a gated
        // system fire it a second time.
        if (gated) co_await platform::FirstValue(gate.AsStream());
        // The co_await above makes the whole body a coroutine even when gated is false, so this
        // exception goes to the Task's promise and no co_return is needed.
        if (failEnable) throw std::runtime_error("contract missing");
    }
    // Also runs when the enable step never finished, so a cancelled start still leaves a disable
    // line.
    void OnSystemDisable() override { g_log.push_back(NameOf(this) + " disable"); }
    void OnInfoRegistered(PlayerInfo* info) override {
        g_log.push_back(NameOf(this) + " +player " + NameOf(info));
        // Thrown after the line is logged, so a failing hook still shows that it was called.
        if (throwOnRegistered) throw std::runtime_error("hook failed");
        if (disableOnRegistered) SetEnabled(false);
    }
    void OnInfoRemoved(PlayerInfo* info) override { g_log.push_back(NameOf(this) + " -player " + NameOf(info)); }
    void OnInfoRegistered(EnemyInfo* info) override { g_log.push_back(NameOf(this) + " +enemy " + NameOf(info)); }
    void OnInfoRemoved(EnemyInfo* info) override { g_log.push_back(NameOf(this) + " -enemy " + NameOf(info)); }
};

// The three ISystemWith bases switch the frame hooks on; SQuiet overrides the same hooks without
// them and must stay at zero calls.
class SFrames : public BaseSystem<PlayerInfo>,
                public ISystemWithUpdate,
                public ISystemWithFixedUpdate,
                public ISystemWithLateUpdate {
public:
    int updates = 0, fixed = 0, late = 0;
    std::size_t lastCount = 0;
    bool sameList = false;

protected:
    void OnUpdate(float dt, InfoList<PlayerInfo> players) override {
        ++updates;
        lastCount = players.size();
        sameList = players.SameListAs(PlayerInfo::GetAllInfos());
    }
    void OnFixedUpdate(InfoList<PlayerInfo>) override { ++fixed; }
    void OnLateUpdate() override { ++late; }
};

// No marker: the widest hooks must never run.
class SQuiet : public BaseSystem<PlayerInfo> {
public:
    int calls = 0;

protected:
    void OnUpdate(float, InfoList<PlayerInfo>) override { ++calls; }
    void OnFixedUpdate(InfoList<PlayerInfo>) override { ++calls; }
    void OnLateUpdate() override { ++calls; }
};

// With no info classes, OnUpdate takes the time step alone.
class SNoInfos : public BaseSystem<>, public ISystemWithUpdate {
public:
    int updates = 0;

protected:
    void OnUpdate(float) override { ++updates; }
};

struct BaseSystemTest : ::testing::Test {
    // gtest builds a new fixture for each test, so each gets its own Engine, which outlives the
    // test body.
    Engine engine;
    void SetUp() override { g_log.clear(); }
    template <class T>
    T* Make(const std::string& name, bool active = true) {
        auto* go = GameObject::Create(name);
        go->SetActive(active);
        return go->AddComponent<T>();
    }
    // A system whose enable step runs with the given setup (the object starts inactive).
    template <class F>
    SPlayers* MakeSystem(const std::string& name, F&& setup) {
        auto* go = GameObject::Create(name);
        // Switched off before the component is added; otherwise the enable step could start inside
        // AddComponent, before setup has set the flags.
        go->SetActive(false);
        auto* s = go->AddComponent<SPlayers>();
        setup(*s);
        go->SetActive(true);
        return s;
    }
    SPlayers* MakeSystem(const std::string& name) {
        return MakeSystem(name, [](SPlayers&) {});
    }
};

// Hand-over goes class by class in template argument order, not by creation time: e1 is made
// before p2 but is reported after it.
TEST_F(BaseSystemTest, ReadySystemGetsExistingInfosInListOrderThenLaterOnesAndRemovals) {
    Make<PlayerInfo>("p1");
    Make<EnemyInfo>("e1");
    Make<PlayerInfo>("p2");
    auto* s = MakeSystem("S");
    EXPECT_TRUE(s->IsInitialized());
    EXPECT_FALSE(s->registryKnownInOnCreate);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +player p1", "S +player p2", "S +enemy e1"}));
    g_log.clear();
    auto* e2 = Make<EnemyInfo>("e2");
    Make<FoodInfo>("f");  // not one of the system's classes
    e2->SetEnabled(false);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +enemy e2", "S -enemy e2"}));
}

// Only the state at the moment of readiness counts: "gone" never shows up, and e1, which left and
// came back, is reported once.
TEST_F(BaseSystemTest, WaitingSystemGetsNothingUntilReadyThenEveryoneInOrder) {
    Make<PlayerInfo>("p1");
    auto* s = MakeSystem("S", [](SPlayers& s) { s.gated = true; });
    auto* e1 = Make<EnemyInfo>("e1");
    Make<PlayerInfo>("p2");
    auto* gone = Make<PlayerInfo>("gone");
    gone->gameObject()->SetActive(false);  // registered while waiting, disabled before ready
    e1->SetEnabled(false);                 // a removal while enabling is not reported
    e1->SetEnabled(true);
    EXPECT_FALSE(s->IsInitialized());
    EXPECT_TRUE(g_log.empty());
    s->gate.Fire();
    EXPECT_TRUE(s->IsInitialized());
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +player p1", "S +player p2", "S +enemy e1"}));
}

// Re-enabling replays the full lists, so p1 is heard a second time, with no removal lines for the
// time spent disabled.
TEST_F(BaseSystemTest, ReEnablingAReadySystemHandsEveryInfoOverAgain) {
    Make<PlayerInfo>("p1");
    Make<EnemyInfo>("e1");
    auto* s = MakeSystem("S");
    g_log.clear();
    s->SetEnabled(false);
    Make<PlayerInfo>("p2");  // unseen while disabled
    s->SetEnabled(true);
    EXPECT_EQ(g_log, (std::vector<std::string>{"S disable", "S +player p1", "S +player p2", "S +enemy e1"}));
}

// Two enablings give a single "+player p1", because the first was cancelled before its hand-over.
TEST_F(BaseSystemTest, DisablingWhileEnablingCancelsTheStepAndNothingIsHandedOverTwice) {
    Make<PlayerInfo>("p1");
    auto* s = MakeSystem("S", [](SPlayers& s) { s.gated = true; });
    s->SetEnabled(false);
    s->gate.Fire();  // the cancelled step is never resumed
    EXPECT_FALSE(s->IsInitialized());
    s->SetEnabled(true);
    s->gate.Fire();
    EXPECT_TRUE(s->IsInitialized());
    EXPECT_EQ(g_log, (std::vector<std::string>{"S disable", "S +player p1"}));
}

// The first hook call switches the system off, so p2 and e1 are dropped. Enabling it again starts
// the lists from the beginning, and p3 appearing just once shows that no listener was left over
// from the interrupted start.
TEST_F(BaseSystemTest, ASystemThatDisablesItselfDuringItsHandOverStopsThereAndLaterHearsEachInfoOnce) {
    Make<PlayerInfo>("p1");
    Make<PlayerInfo>("p2");
    Make<EnemyInfo>("e1");
    auto* s = MakeSystem("S", [](SPlayers& s) { s.disableOnRegistered = true; });
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +player p1", "S disable"}));
    Make<PlayerInfo>("unseen");  // the disabled system listens to nothing
    g_log.clear();
    s->disableOnRegistered = false;
    s->SetEnabled(true);
    Make<PlayerInfo>("p3");
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +player p1", "S +player p2", "S +player unseen", "S +enemy e1",
                                               "S +player p3"}));
}

TEST_F(BaseSystemTest, ASystemThatDisablesItselfWhileItsWaitsAreReleasedDropsTheRest) {
    Make<PlayerInfo>("p1");
    auto* s = MakeSystem("S", [](SPlayers& s) {
        s.gated = true;
        s.disableOnRegistered = true;
    });
    Make<PlayerInfo>("p2");  // waits too
    s->gate.Fire();
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +player p1", "S disable"}));
    g_log.clear();
    s->disableOnRegistered = false;
    // The system is still gated, so enabling alone hands nothing over until the next Fire.
    s->SetEnabled(true);
    s->gate.Fire();
    Make<PlayerInfo>("p3");
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +player p1", "S +player p2", "S +player p3"}));
}

TEST_F(BaseSystemTest, InitializedIsAnObservableValueAndTheClassesAndListsAreNamedByPosition) {
    Make<EnemyInfo>("e1");
    auto* s = MakeSystem("S", [](SPlayers& s) { s.gated = true; });
    std::vector<bool> seen;
    auto sub = s->Initialized().Subscribe([&](bool ready) { seen.push_back(ready); });
    s->gate.Fire();
    // The false is the current value, delivered on subscribing; the true follows when the gate
    // fires.
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    EXPECT_EQ(SPlayers::T0Type(), std::type_index(typeid(PlayerInfo)));
    EXPECT_EQ(SPlayers::T1Type(), std::type_index(typeid(EnemyInfo)));
    EXPECT_TRUE(s->Info1List().SameListAs(EnemyInfo::GetAllInfos()));
    EXPECT_EQ(s->Info1List().size(), 1u);
    // Positions count from 0 in template argument order, and this test creates no PlayerInfo.
    EXPECT_TRUE(s->Info0List().empty());
}

TEST_F(BaseSystemTest, FailedEnableStepIsReportedAndLeavesTheSystemNotReady) {
    std::vector<std::string> errors;
    auto sub = platform::Debug::LogMessageReceived().Subscribe(
        [&](const std::string& text, const std::string&, const platform::LogType& type) {
            if (type == platform::LogType::Exception) errors.push_back(text);
        });
    auto* p = Make<PlayerInfo>("p1");
    auto* s = MakeSystem("S", [](SPlayers& s) { s.failEnable = true; });
    // The info leaves after the failed start; the empty log below shows that neither its presence
    // nor its removal was reported.
    p->SetEnabled(false);
    EXPECT_FALSE(s->IsInitialized());
    EXPECT_TRUE(g_log.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("contract missing"), std::string::npos);
}

TEST_F(BaseSystemTest, AThrowingHookIsLoggedAndOthersAreStillTold) {
    auto* first = MakeSystem("A", [](SPlayers& s) { s.throwOnRegistered = true; });
    MakeSystem("B");
    Make<PlayerInfo>("p1");
    Make<PlayerInfo>("p2");
    // A throws on p1 yet still hears of p2, so an exception does not end its listening. For each
    // info, the system created first is told first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A +player p1", "B +player p1", "A +player p2", "B +player p2"}));
    EXPECT_TRUE(first->IsInitialized());
}

TEST_F(BaseSystemTest, PerFrameCallsFollowMarkersAndReadiness) {
    auto* frames = Make<SFrames>("frames");
    auto* quiet = Make<SQuiet>("quiet");
    auto* bare = Make<SNoInfos>("bare");
    Make<PlayerInfo>("p1");
    // Equal to the tick length, so one Tick holds exactly one fixed step: 0.02 / 0.02 = 1.
    engine.time().fixedDeltaTime = 0.02f;
    engine.Tick(0.02f);
    EXPECT_EQ(frames->updates, 1);
    EXPECT_EQ(frames->fixed, 1);
    EXPECT_EQ(frames->late, 1);
    EXPECT_EQ(frames->lastCount, 1u);
    EXPECT_TRUE(frames->sameList);
    EXPECT_EQ(bare->updates, 1);
    EXPECT_EQ(quiet->calls, 0);
    // Disabled while ready: per-frame calls go on until it is enabled again or destroyed.
    frames->SetEnabled(false);
    engine.Tick(0.02f);
    EXPECT_EQ(frames->updates, 2);
    // The pointer dangles from here on, so the last tick is run without reading the counters
    // again.
    GameObject::DestroyImmediate(frames->gameObject());
    engine.Tick(0.02f);  // a destroyed system is not called (ASan would catch it)
}

// The first tick finds the step suspended and leaves updates at 0; after Fire the next tick brings
// it to 1.
TEST_F(BaseSystemTest, NoPerFrameCallsBeforeTheEnableStepCompletes) {
    class SGatedFrames : public BaseSystem<PlayerInfo>, public ISystemWithUpdate {
    public:
        platform::Signal<> gate;
        int updates = 0;

    protected:
        Task<> OnSystemEnable() override { co_await platform::FirstValue(gate.AsStream()); }
        void OnUpdate(float, InfoList<PlayerInfo>) override { ++updates; }
    };
    auto* s = Make<SGatedFrames>("s");
    engine.Tick(0.02f);
    EXPECT_EQ(s->updates, 0);
    s->gate.Fire();
    engine.Tick(0.02f);
    EXPECT_EQ(s->updates, 1);
}

TEST_F(BaseSystemTest, InfosLeavingDuringTeardownDoNotReachADestroyedSystem) {
    auto* s = MakeSystem("S");
    auto* p = Make<PlayerInfo>("p1");
    // The system must go first: its destruction logs the disable line, and p1 leaving afterwards
    // must add no "-player" line.
    GameObject::DestroyImmediate(s->gameObject());
    GameObject::DestroyImmediate(p->gameObject());
    EXPECT_EQ(g_log, (std::vector<std::string>{"S +player p1", "S disable"}));
}

}  // namespace
