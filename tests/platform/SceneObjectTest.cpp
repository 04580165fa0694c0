/*
 * Drives an Engine by hand with Tick and RunFor and checks what scene objects, coroutine routines,
 * timers and scene loads have done by then. Probe components write tagged lifecycle events into a
 * log owned by the fixture, so a test can compare whole sequences and their order. Deferred work
 * such as Destroy shows up only after a further tick, which is why several tests check the state
 * on both sides of one. Routines report through pointers to locals of the test, so those locals
 * have to outlive the routine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"

using namespace platform;

namespace {
// Points at the running fixture's log and is null outside SetUp and TearDown. Probe reaches the
// log through it because components are built by AddComponent and get no reference to the fixture.
std::vector<std::string>* g_log = nullptr;

// Records one-off lifecycle callbacks as "tag:event" strings and only counts the per-frame ones,
// so that frames don't flood the sequences the tests compare.
class Probe : public Component {
public:
    explicit Probe(std::string tag = "p", unsigned phases = kPhaseUpdate | kPhaseFixedUpdate | kPhaseLateUpdate)
        : _tag(std::move(tag)) {
        UsePhases(phases);
    }
    // Read when an event is noted, not when the component is made. A tag changed before Awake
    // therefore shows in the awake entry too.
    std::string _tag;
    int updates = 0, fixed = 0, late = 0;

protected:
    void Awake() override { Note("awake"); }
    void OnEnable() override { Note("enable"); }
    void Start() override { Note("start"); }
    void Update() override { ++updates; }
    void FixedUpdate() override { ++fixed; }
    void LateUpdate() override { ++late; }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }

private:
    void Note(const char* what) {
        // Without a fixture log the event is dropped, so a callback that arrives after TearDown
        // does nothing.
        if (g_log) g_log->push_back(_tag + ":" + what);
    }
};

// Members are destroyed in reverse order, so log goes before engine. TearDown clears g_log first;
// otherwise a Probe callback during the engine's destruction would write to a dead vector.
struct SceneObjectTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};
}  // namespace

TEST_F(SceneObjectTest, LifecycleRunsInOrderAndStartPrecedesTheFirstFrame) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    EXPECT_EQ(log, (std::vector<std::string>{"p:awake", "p:enable"}));
    // One tick of 0.02 s is as long as one fixed step, so update, fixed update and late update are
    // each expected exactly once.
    engine.Tick(0.02f);
    EXPECT_EQ(log.back(), "p:start");
    EXPECT_EQ(p->updates, 1);
    EXPECT_EQ(p->fixed, 1);
    EXPECT_EQ(p->late, 1);
    GameObject::Destroy(go);
    EXPECT_EQ(log.back(), "p:start");  // deferred to the end of the frame
    engine.Tick(0.02f);
    EXPECT_EQ(log, (std::vector<std::string>{"p:awake", "p:enable", "p:start", "p:disable", "p:destroy"}));
}

TEST_F(SceneObjectTest, DeactivatingASubtreeDisablesChildrenFirstAndReactivationEnablesParentFirst) {
    auto* parent = GameObject::Create("parent");
    parent->AddComponent<Probe>("parent");
    auto* child = GameObject::Create("child", parent->transform());
    child->AddComponent<Probe>("child");
    log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays set while the parent is off. That is why switching the parent
    // back on enables the child without a call on the child itself.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_EQ(log, (std::vector<std::string>{"child:disable", "parent:disable"}));
    log.clear();
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"parent:enable", "child:enable"}));
}

TEST_F(SceneObjectTest, ComponentOnInactiveObjectAwakesOnFirstActivation) {
    auto* go = GameObject::Create("a");
    // Switched off before the component is added, so AddComponent has to hold back awake and
    // enable until the activation below.
    go->SetActive(false);
    go->AddComponent<Probe>();
    EXPECT_TRUE(log.empty());
    go->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"p:awake", "p:enable"}));
}

TEST_F(SceneObjectTest, ConstructionScopeHoldsLifecycleUntilTheTreeIsBuilt) {
    Probe* probe = nullptr;
    {
        // Closing the braces destroys the scope, and that is the moment the held awake and enable
        // callbacks run. The probe can be configured in between, as a tag changed after
        // AddComponent but logged from awake on shows.
        ConstructionScope scope;
        auto* root = GameObject::Create("root");
        probe = root->AddComponent<Probe>();
        probe->_tag = "configured";
        EXPECT_TRUE(log.empty());
    }
    EXPECT_EQ(log, (std::vector<std::string>{"configured:awake", "configured:enable"}));
}

TEST_F(SceneObjectTest, AfterCloseRunsOnceTheOutermostScopeHasEnabledItsObjects) {
    // No scope is open here, so the callback runs within the call and "now" is logged first.
    ConstructionScope::AfterClose([&] { log.push_back("now"); });
    {
        ConstructionScope outer;
        GameObject::Create("root")->AddComponent<Probe>();
        {
            ConstructionScope inner;
            // Registered in the inner scope but tied to the outermost one: when inner closes the
            // log still holds only "now", and "after" follows the enable of the root's probe.
            ConstructionScope::AfterClose([&] { log.push_back("after"); });
        }
        EXPECT_EQ(log, (std::vector<std::string>{"now"}));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"now", "p:awake", "p:enable", "after"}));
}

TEST_F(SceneObjectTest, WeakHandleReadsNullAfterDestruction) {
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    Weak<GameObject> weakGo(go);
    Weak<Probe> weakProbe(p);
    GameObject::Destroy(go);
    // Destroy only marks the object until the frame ends, so the handle still reads as live here.
    // The tick then expires the handles to both the object and its component.
    EXPECT_TRUE(weakGo);
    engine.Tick(0.02f);
    EXPECT_FALSE(weakGo);
    EXPECT_FALSE(weakProbe);
}

#ifndef NDEBUG
// Built only without NDEBUG, where the dereference is expected to abort. EXPECT_DEATH runs its
// statement in a child process, so the first abort doesn't keep the second check, on a handle that
// was empty from the start, from running.
TEST_F(SceneObjectTest, DereferencingAnExpiredWeakHandleAssertsInDebugBuilds) {
    auto* go = GameObject::Create("a");
    Weak<GameObject> handle(go);
    GameObject::DestroyImmediate(go);
    EXPECT_DEATH((void)handle->name(), "expired or empty Weak");
    EXPECT_DEATH((void)*Weak<GameObject>(), "expired or empty Weak");
}
#endif

TEST_F(SceneObjectTest, WeakHandlesStayNullWhenLaterObjectsReuseTheirSlots) {
    std::vector<Weak<GameObject>> gone;
    for (int i = 0; i < 50; ++i) gone.emplace_back(GameObject::Create("old"));
    // The loop goes by reference and destroys the objects while their handles stay in the vector.
    // The 50 new objects can then take over the freed storage, and an old handle must not come
    // alive with them.
    for (auto& weak : gone) GameObject::DestroyImmediate(weak.Get());
    std::vector<Weak<GameObject>> fresh;
    for (int i = 0; i < 50; ++i) fresh.emplace_back(GameObject::Create("new"));
    for (auto& weak : gone) EXPECT_FALSE(weak);
    for (auto& weak : fresh) EXPECT_EQ(weak->name(), "new");
    EXPECT_FALSE(gone[0] == fresh[0]);  // both empty would compare equal; an expired and a live one do not
}

namespace {
// Takes a handle to itself while it is being destroyed, and reads its transform in its destructor.
class LateLooker : public Component {
public:
    // Both pointers lead to locals of the test, so what the component saw can still be read once
    // the component is gone.
    Weak<LateLooker>* takenInOnDestroy = nullptr;
    glm::vec3* seenInDestructor = nullptr;
    ~LateLooker() override {
        // Runs while the component is being destroyed, so the owner's transform must still exist
        // at this point.
        if (seenInDestructor) *seenInDestructor = transform()->localPosition();
    }

protected:
    void OnDestroy() override {
        if (takenInOnDestroy) *takenInOnDestroy = this;
    }
};
}  // namespace

TEST_F(SceneObjectTest, DestructionOutlivesNoHandleAndKeepsTheTransformForComponents) {
    auto* parent = GameObject::Create("parent");
    auto* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({1, 2, 3});
    Weak<LateLooker> taken;
    glm::vec3 seen(0.0f);
    auto* looker = child->AddComponent<LateLooker>();
    looker->takenInOnDestroy = &taken;
    looker->seenInDestructor = &seen;
    // Takes the child and its component down with the parent before it returns, so the results can
    // be read without a tick. Seen starts at zero, so (1, 2, 3) proves that the destructor ran and
    // read a live transform.
    GameObject::DestroyImmediate(parent);
    EXPECT_FALSE(taken);  // made during destruction, null once it is over
    EXPECT_EQ(seen, glm::vec3(1, 2, 3));
}

TEST_F(SceneObjectTest, ConstructionScopeWakesOnlyWhatEndsUpActive) {
    GameObject* asleep = nullptr;
    GameObject* switchedOff = GameObject::Create("off");
    switchedOff->AddComponent<Probe>("off");
    log.clear();
    {
        ConstructionScope scope;
        auto* root = GameObject::Create("root");
        asleep = GameObject::Create("asleep", root->transform());
        asleep->AddComponent<Probe>("asleep");
        asleep->SetActive(false);
        GameObject::Create("awake", root->transform())->AddComponent<Probe>("awake");
        // This object was awake before the scope opened. Its disable is held back as well: it is
        // logged last, after the awake and enable that run when the scope closes.
        switchedOff->SetActive(false);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"awake:awake", "awake:enable", "off:disable"}));
    log.clear();
    // Switched off before the scope closed, this probe got no callback at all, so its first
    // activation still brings awake and then enable.
    asleep->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"asleep:awake", "asleep:enable"}));
}

TEST_F(SceneObjectTest, TransformWorldPoseFollowsParentAndReparentingKeepsWorldPosition) {
    auto* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({1, 0, 0});
    parent->transform()->SetLocalEulerAngles({0, 90, 0});
    auto* child = GameObject::Create("child", parent->transform());
    child->transform()->SetLocalPosition({0, 0, 1});
    // The parent's 90 degree yaw turns the local offset (0, 0, 1) into (1, 0, 0), and adding the
    // parent's position (1, 0, 0) gives (2, 0, 0).
    glm::vec3 p = child->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(p.z, 0, 1e-5);
    // Without a parent, local and world pose are the same, so the local values have to be
    // rewritten to keep x at 2 and to take over the parent's yaw of 90.
    child->transform()->SetParent(nullptr);
    p = child->transform()->position();
    EXPECT_NEAR(p.x, 2, 1e-5);
    EXPECT_NEAR(child->transform()->eulerAngles().y, 90, 1e-3);
}

TEST_F(SceneObjectTest, SiblingIndexOrdersChildren) {
    auto* parent = GameObject::Create("parent");
    auto* a = GameObject::Create("a", parent->transform());
    auto* b = GameObject::Create("b", parent->transform());
    // Moving b to index 0 pushes a from 0 to 1; SetAsFirstSibling below swaps them back.
    b->transform()->SetSiblingIndex(0);
    EXPECT_EQ(parent->Child(0), b);
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1u);
    a->transform()->SetAsFirstSibling();
    EXPECT_EQ(parent->Child(0), a);
}

TEST(EulerAngles, TableOfYawsRoundTrip) {
    struct Case {
        float yaw;
        float expected;
    } cases[] = {{0, 0}, {90, 90}, {-90, 270}, {-180, 180}, {450, 90}};
    for (auto c : cases) {
        // Yaw comes back between 0 and 360 for these cases: -90 + 360 = 270 and 450 - 360 = 90.
        // The comparison has a tolerance because the trip through a quaternion rounds.
        auto e = QuatToEuler(EulerToQuat({0, c.yaw, 0}));
        EXPECT_NEAR(e.y, c.expected, 1e-3) << c.yaw;
    }
}

TEST_F(SceneObjectTest, FixedStepsComeFromTheAccumulator) {
    auto* p = GameObject::Create("a")->AddComponent<Probe>();
    for (int i = 0; i < 60; ++i) engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(p->updates, 60);
    // Sixty ticks of 1/60 s make one second, which holds 50 steps of 0.02 s. Rounding in the
    // accumulated time can leave the last step just short, hence the tolerance of one.
    EXPECT_NEAR(p->fixed, 50, 1);
    // With a time scale of 0 no game time reaches the accumulator, so a further second adds no
    // fixed step.
    engine.time().timeScale = 0;
    int fixedBefore = p->fixed;
    engine.RunFor(1.0f);
    EXPECT_EQ(p->fixed, fixedBefore);
}

TEST_F(SceneObjectTest, FixedTickPhasesRunInPhaseOrderWhateverTheSubscriptionOrder) {
    std::vector<std::string> order;
    // Subscribed as 2, 1, 0, 2 on purpose. The phase number decides the order, with the plain
    // overload ahead of phase 1, and within phase 2 the earlier subscriber goes first.
    auto late = engine.OnFixedTick(2).Subscribe([&] { order.push_back("2"); });
    auto early = engine.OnFixedTick(1).Subscribe([&] { order.push_back("1"); });
    auto plain = engine.OnFixedTick().Subscribe([&] { order.push_back("0"); });
    auto alsoLate = engine.OnFixedTick(2).Subscribe([&] { order.push_back("2b"); });
    // A fault in one phase is reported; the later phases of the step still run.
    auto faulty = engine.OnFixedTick(1).Subscribe([] { throw std::runtime_error("phase fault"); });
    engine.Tick(engine.time().fixedDeltaTime);
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1", "2", "2b"}));
}

namespace {
// Has no end of its own and stops only by being cancelled. It waits before it counts, so the
// counter equals the number of frames it was resumed in.
Task<> CountFrames(int* counter) {
    for (;;) {
        co_await NextFrame();
        ++*counter;
    }
}

Task<int> Answer() { co_return 42; }
Task<> AwaitAnswer(int* out) { *out = co_await Answer(); }
Task<> Throws() {
    // The wait moves the throw out of StartRoutine and into a later Tick, so the error arises
    // while the frame loop resumes the routine.
    co_await NextFrame();
    throw std::runtime_error("bad routine");
}
}  // namespace

TEST_F(SceneObjectTest, RoutineOfDestroyedComponentIsNeverResumed) {
    int frames = 0;
    auto* go = GameObject::Create("a");
    auto* p = go->AddComponent<Probe>();
    // Started through the component, not the free function, which ties the routine to the
    // component's life.
    p->StartRoutine(CountFrames(&frames));
    engine.Tick(0.02f);
    engine.Tick(0.02f);
    EXPECT_EQ(frames, 2);
    GameObject::Destroy(go);
    engine.Tick(0.02f);  // destroyed at the end of this frame
    // Read after the destroying frame, so the test holds whether or not the routine still got its
    // turn in that frame.
    int after = frames;
    engine.RunFor(0.5f);
    EXPECT_EQ(frames, after);
}

TEST_F(SceneObjectTest, RoutineIsCancelledWhenItsObjectIsDeactivated) {
    int frames = 0;
    auto* go = GameObject::Create("a");
    go->AddComponent<Probe>()->StartRoutine(CountFrames(&frames));
    engine.Tick(0.02f);
    go->SetActive(false);
    engine.RunFor(0.2f);
    EXPECT_EQ(frames, 1);
}

TEST_F(SceneObjectTest, TaskChainWithoutWaitsCompletesSynchronously) {
    int out = 0;
    // No tick follows: the whole chain of awaits finishes inside this call because no task in it
    // has to wait.
    auto sub = StartRoutine(AwaitAnswer(&out));
    EXPECT_EQ(out, 42);
}

TEST_F(SceneObjectTest, ErrorInRoutineIsLoggedAsUnhandledAndEndsIt) {
    std::vector<std::string> messages;
    auto logSub = Debug::LogMessageReceived().Subscribe([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception) messages.push_back(m);
    });
    // Keeps the expected error out of the test output. The subscriber still receives the message,
    // as the count below shows.
    Debug::SetOutputEnabled(false);
    auto sub = StartRoutine(Throws());
    engine.Tick(0.02f);
    // A second tick shows that the routine ended with its error: had it been resumed and failed
    // again, there would be two messages.
    engine.Tick(0.02f);
    Debug::SetOutputEnabled(true);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("bad routine"), std::string::npos);
}

TEST_F(SceneObjectTest, DelaysRunInGameOrRealTime) {
    bool game = false, real = false;
    // The flag is passed as a parameter instead of being captured. Parameters are copied into the
    // coroutine frame, while captures live in the lambda object, a temporary that is gone before
    // the delay ends.
    auto a = StartRoutine([](bool* f) -> Task<> {
        co_await Delay(1.0);
        *f = true;
    }(&game));
    auto b = StartRoutine([](bool* f) -> Task<> {
        co_await DelayRealtime(1.0);
        *f = true;
    }(&real));
    engine.time().timeScale = 0;
    // Runs slightly longer than the delay, so rounding in the 0.05 s steps can't leave it
    // unfinished. Game time stands still meanwhile, so only the realtime delay ends.
    engine.RunFor(1.1f, 0.05f);
    EXPECT_FALSE(game);
    EXPECT_TRUE(real);
    engine.time().timeScale = 1;
    engine.RunFor(1.1f, 0.05f);
    EXPECT_TRUE(game);
}

TEST_F(SceneObjectTest, FirstValueResumesWithoutSuspendingWhenTheValueIsThere) {
    ObservableValue<int> v(5);
    Signal<int> later;
    int a = 0, b = 0;
    auto s1 = StartRoutine(
        [](ObservableValue<int>* v, int* out) -> Task<> { *out = co_await FirstValue(v->AsStream()); }(&v, &a));
    auto s2 =
        StartRoutine([](Signal<int>* s, int* out) -> Task<> { *out = co_await FirstValue(s->AsStream()); }(&later, &b));
    EXPECT_EQ(a, 5);
    EXPECT_EQ(b, 0);
    // Resumes the second routine within the call, without a tick. FirstValue also lets go of the
    // signal, which leaves it with no subscriber.
    later.Fire(9);
    EXPECT_EQ(b, 9);
    EXPECT_EQ(later.SubscriberCount(), 0u);
}

TEST_F(SceneObjectTest, CancellingARoutineFromInsideItselfIsSafe) {
    Subscription self;
    int steps = 0;
    self = StartRoutine([](Subscription* me, int* steps) -> Task<> {
        // This wait is needed: StartRoutine runs the body at once, and self is assigned only when
        // it returns. By the next frame, Dispose finds the handle of this very routine.
        co_await NextFrame();
        ++*steps;
        me->Dispose();
        co_await NextFrame();
        ++*steps;
    }(&self, &steps));
    engine.RunFor(0.1f);
    EXPECT_EQ(steps, 1);
}

TEST_F(SceneObjectTest, TimersFireOnceOrRepeatUntilStopped) {
    int once = 0, repeat = 0;
    auto a = engine.After(0.5f, [&] { ++once; });
    auto b = engine.Every(0.25f, [&] { ++repeat; });
    engine.RunFor(1.0f, 0.05f);
    EXPECT_EQ(once, 1);
    // One second holds four periods of 0.25 s, each made of five 0.05 s steps. After Dispose the
    // count has to stay at 4.
    EXPECT_EQ(repeat, 4);
    b.Dispose();
    engine.RunFor(1.0f, 0.05f);
    EXPECT_EQ(repeat, 4);
}

TEST_F(SceneObjectTest, AsyncLoadHoldsAtPointNineUntilActivationIsAllowed) {
    bool built = false;
    engine.scenes().SetBuildList({{"loading", nullptr}, {"prod", [&](Scene&) {
                                                             built = true;
                                                             GameObject::Create("x");
                                                         }}});
    auto op = engine.scenes().LoadSceneAsync(1, true);
    op->allowSceneActivation = false;
    int completed = 0;
    auto sub = op->completed.Subscribe([&](AsyncOperation*) { ++completed; });
    // However many ticks pass, the load parks at 0.9 and the scene's builder isn't run until
    // activation is allowed; one tick then builds the scene and fires completed once.
    for (int i = 0; i < 10; ++i) engine.Tick(0.02f);
    EXPECT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_FALSE(built);
    op->allowSceneActivation = true;
    engine.Tick(0.02f);
    EXPECT_TRUE(op->isDone());
    EXPECT_TRUE(built);
    EXPECT_EQ(completed, 1);
    ASSERT_NE(engine.scenes().GetSceneByName("prod"), nullptr);
    engine.scenes().UnloadSceneAsync(1);
    engine.Tick(0.02f);
    EXPECT_EQ(engine.scenes().GetSceneByName("prod"), nullptr);
}

TEST_F(SceneObjectTest, DontDestroyOnLoadSurvivesANonAdditiveLoad) {
    engine.scenes().SetBuildList({{"a", [](Scene&) { GameObject::Create("inA"); }}, {"b", nullptr}});
    engine.scenes().LoadScene(0);
    auto* keep = GameObject::Create("keep");
    // The object is made after scene "a" is loaded and moved to the persistent scene here, so
    // replacing "a" with "b" leaves it alive.
    GameObject::DontDestroyOnLoad(keep);
    Weak<GameObject> weak(keep);
    engine.scenes().LoadScene(1);
    EXPECT_TRUE(weak);
    EXPECT_EQ(keep->scene(), &engine.scenes().PersistentScene());
}
