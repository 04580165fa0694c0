/*
 * Checks how contracts are published in a container by type and how other code gets hold of them.
 * Most tests register a contract, look it up through an immediate call, a stream or an awaiting
 * coroutine, and then withdraw it through the handle that registration returned. Fixture tests use
 * a container of their own, so their entries do not meet. The process-wide containers outlive an
 * engine, so the last test ends one engine and starts another to see what carries over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/Container.h"
#include "core/Contract.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Reactive.h"
#include "platform/Task.h"
#include "platform/pool/SpawnPool.h"

using namespace tarnwick::common;
using platform::DisposableBag;
using platform::Engine;
using platform::GameObject;
using platform::Task;

namespace {

// Counts runs of Initialize, so that a test can tell a newly made contract from one that was
// looked up again.
struct CData : Contract<CData> {
    int initialized = 0;
    void Initialize() override { ++initialized; }
};
struct CGame : Contract<CGame> {};
// A subclass of a contract: found by the waiting paths of CData, never by its exact key.
struct CDataEx : CData {};

class Manager : public platform::Component {};

// Member order matters: engine is built first because the initializer of manager already creates a
// game object, and it is destroyed last, after container.
struct ContainerTest : ::testing::Test {
    Engine engine;
    Container container;
    Manager* manager = GameObject::Create("MData")->AddComponent<Manager>();
};

TEST_F(ContainerTest, ResolveIsNullBeforeAndTheManagersContractAfterRegistration) {
    EXPECT_EQ(container.Resolve<CData>(), nullptr);
    auto contract = ContractExtension::Get<CData>(manager, "");
    auto handle = container.Register(contract);
    // A second Get for the same owner and identifier yields the same contract, so equal pointers
    // show that the registered object itself came back.
    EXPECT_EQ(container.Resolve<CData>(), ContractExtension::Get<CData>(manager, ""));
    handle.Clear();
    EXPECT_EQ(container.Resolve<CData>(), nullptr);
}

TEST_F(ContainerTest, DuplicateTypeOrObjectIsRefusedAndChangesNothing) {
    auto first = std::make_shared<CData>();
    auto handle = container.Register(first);
    auto second = std::make_shared<CData>();
    // Caught by hand because the message is checked too; without a throw, control reaches FAIL,
    // which leaves the test.
    try {
        (void)container.Register(second);
        FAIL() << "expected InvalidOperationError";
    } catch (const platform::InvalidOperationError& e) {
        EXPECT_STREQ(e.what(), "Current type (anonymous namespace)::CData of contract is exists in container");
    }
    EXPECT_EQ(container.Resolve<CData>(), first);
    // One object under a second key.
    EXPECT_THROW((void)container.RegisterAs<CGame>(first), platform::InvalidOperationError);
    EXPECT_EQ(container.Resolve<CGame>(), nullptr);
    // Neither refusal may leave a trace under any key, so only the entry made for first is
    // counted.
    EXPECT_EQ(container.Count(), 1u);
}

TEST_F(ContainerTest, NullArgumentsNameTheArgument) {
    try {
        (void)container.Register(nullptr);
        FAIL();
    } catch (const platform::ArgumentNullError& e) {
        EXPECT_EQ(e.ArgumentName(), "contract");
    }
    // The cast selects the component overload; a bare nullptr would not say whether a component or
    // a game object is meant.
    try {
        (void)Contract<CData>::Get(static_cast<const platform::Component*>(nullptr));
        FAIL();
    } catch (const platform::ArgumentNullError& e) {
        EXPECT_EQ(e.ArgumentName(), "component");
    }
    EXPECT_THROW((void)Contract<CData>::TryGet(static_cast<const GameObject*>(nullptr)), platform::ArgumentNullError);
}

TEST_F(ContainerTest, HandleUnregistersOnceAndALaterRegistrationReachesStreams) {
    auto first = std::make_shared<CData>();
    // The key is passed as a run-time type here. It equals the one Register deduces for second, so
    // that call collides until the handle is disposed.
    auto handle = container.RegisterLocal(first, typeid(CData));
    std::vector<std::shared_ptr<CData>> streamed;
    auto sub =
        container.ResolveStream<CData>().Subscribe([&](const std::shared_ptr<CData>& c) { streamed.push_back(c); });
    ASSERT_EQ(streamed.size(), 1u);  // the stored one first
    auto second = std::make_shared<CData>();
    // This object is refused now and accepted below. The stream must show it once, so a refused
    // registration must not be published.
    EXPECT_THROW((void)container.Register(second), platform::InvalidOperationError);
    handle.Dispose();
    auto secondHandle = container.Register(second);
    handle.Dispose();  // a second disposal must not remove the new entry
    EXPECT_EQ(container.Resolve<CData>(), second);
    EXPECT_EQ(streamed, (std::vector<std::shared_ptr<CData>>{first, second}));
}

TEST_F(ContainerTest, ExactKeyForImmediatePathsSubclassForWaitingPaths) {
    auto derived = std::make_shared<CDataEx>();
    auto handle = container.Register(derived);  // stored under CDataEx
    // The immediate lookup compares the key exactly, so the stored CDataEx is not found although
    // it is a CData.
    EXPECT_EQ(container.Resolve<CData>(), nullptr);
    int firstValues = 0, completions = 0;
    // Subscribing delivers nothing even though a subclass object is already stored: the check of
    // existing entries goes by exact key, and only registrations made from now on match by
    // subclass.
    auto pending = container.ResolveFirst<CData>().Subscribe([&](const auto&) { ++firstValues; }, [&] { ++completions; });
    EXPECT_EQ(firstValues, 0);
    // The key CDataEx must be free again, or the next registration would be refused as a
    // duplicate.
    handle.Clear();
    auto again = container.Register(std::make_shared<CDataEx>());
    EXPECT_EQ(firstValues, 1);
    EXPECT_EQ(completions, 1);
    again.Clear();
    (void)container.Register(std::make_shared<CDataEx>());  // the first-value stream has ended
    EXPECT_EQ(firstValues, 1);
    container.Dispose();
}

// Both parameters are references, so the container and the result variable must outlive the
// routine. While it is suspended, out keeps its old value, which lets tests see whether it has
// resumed.
Task<> AwaitInto(Container& container, std::shared_ptr<CData>& out) { out = co_await container.ResolveAsync<CData>(); }

TEST_F(ContainerTest, ResolveAsyncWaitersShareTheContractAndLateOnesDoNotSuspend) {
    std::shared_ptr<CData> a, b, late;
    auto ra = platform::StartRoutine(AwaitInto(container, a));
    auto rb = platform::StartRoutine(AwaitInto(container, b));
    EXPECT_EQ(a, nullptr);
    auto contract = ContractExtension::Get<CData>(manager);
    // Register resumes the waiters before it returns, so a and b can be read on the next lines
    // without ticking the engine.
    auto handle = container.Register(contract);
    EXPECT_EQ(a, contract);
    EXPECT_EQ(b, contract);
    auto rl = platform::StartRoutine(AwaitInto(container, late));
    EXPECT_EQ(late, contract);  // completed inside StartRoutine
    EXPECT_FALSE(rl.IsActive());
}

// Three managers that wait for each other in a chain, as configuration, storage and the collection
// do: storage registers once configuration is there and then waits for the collection, which waits
// for configuration and storage. Every order of starting them publishes all three, and storage
// always hears of the collection -- also when both resume inside configuration's registration.
struct CConfig : Contract<CConfig> {};
struct CCollection : Contract<CCollection> {};

// The routines are member coroutines and use this object after each resumption, so it must outlive
// them. The container is declared first and is therefore destroyed after the handles in
// registrations.
struct ChainOfManagers {
    Container container;
    std::vector<DisposableBag> registrations;
    // Set only after the second wait in Data, so false means that the routine is still suspended
    // or was never started.
    bool dataHeardCollection = false;

    Task<> Config() {
        // Waiting routines may resume inside Register, before push_back runs here. Their handles
        // then enter registrations ahead of this one, so the position in the vector does not tell
        // who registered first.
        registrations.push_back(container.Register(std::make_shared<CConfig>()));
        // There is nothing to wait for; co_return is what makes this function a coroutine.
        co_return;
    }
    Task<> Data() {
        co_await container.ResolveAsync<CConfig>();
        registrations.push_back(container.Register(std::make_shared<CData>()));
        co_await container.ResolveAsync<CCollection>();
        dataHeardCollection = true;
    }
    Task<> Collection() {
        co_await container.ResolveAsync<CConfig>();
        // If Data has already registered by the time this line is reached, the wait completes at
        // once; otherwise Data's registration resumes it.
        co_await container.ResolveAsync<CData>();
        registrations.push_back(container.Register(std::make_shared<CCollection>()));
    }
};

TEST_F(ContainerTest, ManagersWaitingInAChainComeUpInEveryStartOrder) {
    // Must start sorted: next_permutation returns false once it wraps round to the sorted order,
    // so starting from 0, 1, 2 the loop covers all six orders.
    std::vector<int> order{0, 1, 2};
    do {
        // Declared before routines, so in each round the subscriptions are destroyed before the
        // object their coroutines run on.
        ChainOfManagers managers;
        std::vector<platform::Subscription> routines;
        for (int which : order)
            routines.push_back(platform::StartRoutine(which == 0   ? managers.Config()
                                                      : which == 1 ? managers.Data()
                                                                   : managers.Collection()));
        const std::string name = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
        // The engine is never ticked, so all three contracts must have been published inside the
        // StartRoutine calls.
        EXPECT_EQ(managers.container.Count(), 3u) << "start order " << name;
        EXPECT_TRUE(managers.dataHeardCollection) << "start order " << name;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ContainerTest, CancelledWaiterIsNeverResumed) {
    std::shared_ptr<CData> got;
    auto routine = platform::StartRoutine(AwaitInto(container, got));
    // Disposed while suspended. Were the wait still pending, the registration below would resume
    // it and write to got.
    routine.Dispose();
    auto handle = container.Register(std::make_shared<CData>());
    EXPECT_EQ(got, nullptr);
}

TEST_F(ContainerTest, GetReturnsOneContractPerOwnerAndIdentifier) {
    auto c = Contract<CData>::Get(manager);
    EXPECT_EQ(c->initialized, 1);
    EXPECT_EQ(c->Target(), manager->gameObject());
    // The game object is the owner, not the component, so both ways of asking lead to the same
    // contract.
    EXPECT_EQ(Contract<CData>::Get(manager->gameObject()), c);
    EXPECT_EQ(ContractExtension::TryGet<CData>(manager), c);
    auto sub = c->GetSub("other");
    EXPECT_NE(sub, c);
    EXPECT_EQ(Contract<CData>::Get(manager, "other"), sub);
    // A contract made with a bare target has no identifier, so Get never hands it out.
    auto bare = Contract<CData>::Create(manager->gameObject());
    EXPECT_FALSE(bare->Identifier().has_value());
    EXPECT_EQ(Contract<CData>::Get(manager), c);
    // Disposal takes the contract out of the lookup. The next Get builds another one, whose own
    // count of Initialize starts again and reaches 1.
    c->Dispose();
    auto fresh = Contract<CData>::Get(manager);
    EXPECT_NE(fresh, c);
    EXPECT_EQ(fresh->initialized, 1);
    for (auto& x : {fresh, sub, bare}) x->Dispose();
}

TEST_F(ContainerTest, ADestroyedOwnersContractIsNotInheritedByANewOwner) {
    auto* go = GameObject::Create("first");
    auto old = Contract<CGame>::Get(go);
    GameObject::DestroyImmediate(go);
    EXPECT_EQ(old->Target(), nullptr);
    auto* next = GameObject::Create("second");  // may reuse the freed address
    auto fresh = Contract<CGame>::Get(next);
    // The test still holds old, so a new contract cannot have the same address and the comparison
    // is conclusive even if the game object's address was reused.
    EXPECT_NE(fresh, old);
    old->Dispose();
    fresh->Dispose();
}

TEST_F(ContainerTest, AddToBindsToTheTargetsLifetime) {
    platform::Signal<> ping;
    int calls = 0;
    auto contract = Contract<CGame>::Get(manager);
    AddTo(ping.Subscribe([&] { ++calls; }), *contract);
    ping.Fire();
    // The target goes while the contract is still held, so it is the end of the game object that
    // stops the calls.
    GameObject::DestroyImmediate(manager->gameObject());
    ping.Fire();
    EXPECT_EQ(calls, 1);
    // Without a live scene object the subscription ends at once.
    AddTo(ping.Subscribe([&] { ++calls; }), *contract);
    ping.Fire();
    EXPECT_EQ(calls, 1);
    contract->Dispose();
}

TEST(AppContainersTest, CommonAndModulesAreTwoProcessWideContainers) {
    EXPECT_EQ(&App::Common(), &App::Common());
    // The casts allow the two addresses to be compared whatever the declared types are.
    EXPECT_NE(static_cast<void*>(&App::Common()), static_cast<void*>(&Modules::All()));
}

TEST(AppContainersTest, PoolsAreTheReferencesOfTheLastCreatedAppAndLapseWithThePool) {
    Engine engine;
    auto* effects = platform::SpawnPool::Create("SpawnPool");
    auto* windows = platform::SpawnPool::Create("GuiPool");
    {
        platform::ConstructionScope scene;  // references are set before the component is created
        auto* app = GameObject::Create("App")->AddComponent<App>();
        app->_mainPool = effects;
        app->_uiPool = windows;
    }
    EXPECT_EQ(App::MainPool(), effects);
    EXPECT_EQ(App::UIPool(), windows);

    // The last created app decides both pools, even with null references: the pools of the first
    // app are replaced, not kept as a fallback.
    auto* later = GameObject::Create("App2")->AddComponent<App>();  // created with no references
    EXPECT_EQ(App::MainPool(), nullptr);
    later->_mainPool = windows;  // set after creation: not copied
    EXPECT_EQ(App::MainPool(), nullptr);

    {
        platform::ConstructionScope scene;
        GameObject::Create("App3")->AddComponent<App>()->_uiPool = windows;
    }
    // App3 still refers to this pool, so the null result comes from the pool's destruction and not
    // from a newer app.
    GameObject::DestroyImmediate(windows->gameObject());
    EXPECT_EQ(App::UIPool(), nullptr);
}

}  // namespace

TEST(RunContainers, AreEmptiedWhenTheirEngineShutsDownAndOldHandlesWithdrawNothingLater) {
    // Declared outside the inner block so that the handles outlive the engine under which they
    // were made.
    DisposableBag staleCommon, staleModules;
    {
        Engine engine;
        staleCommon = App::Common().Register(std::make_shared<CData>());
        staleModules = Modules::All().Register(std::make_shared<CGame>());
        ASSERT_EQ(App::Common().Count(), 1u);
    }
    EXPECT_EQ(App::Common().Count(), 0u);
    EXPECT_EQ(Modules::All().Count(), 0u);
    Engine next;
    auto fresh = std::make_shared<CData>();
    auto handle = App::Common().Register(fresh);  // the same class: no "exists in container"
    // The old handle and the new entry share the key CData, so clearing must go by the
    // registration it came from and not by the type alone.
    staleCommon.Clear();
    staleModules.Clear();
    EXPECT_EQ(App::Common().Resolve<CData>(), fresh);
}
