/*
 * Runs an Animator over two small controllers and checks which state it reaches, how far the clip
 * has played and which events it raises. One controller is a looping character, the other a window
 * whose clips play once. Most tests call Step directly, while the timing test goes through Engine
 * ticks and so covers the frame update too. A trigger stays set until a transition uses it or it
 * is reset, so the order of SetTrigger and Step decides the outcome.
 */
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/scene3d/Animator.h"

using namespace platform;

namespace {
// The character: idle (looping) <-> run on triggers; "finish" from any state into a looping dance.
AnimatorControllerPtr CharacterController() {
    auto c = std::make_shared<AnimatorController>("character");
    // The values are clip name, length in seconds, loop flag and events. "DoStep" sits at 0.25 s,
    // halfway through the run clip.
    c->AddClip({"idle", 2.0f, true, {}})
        .AddClip({"run", 0.5f, true, {{0.25f, "DoStep"}}})
        .AddClip({"dance", 1.0f, true, {}})
        .AddParameter("BlendIdle", AnimatorParameterType::Float)
        .AddState({"Idle", "idle", 1.0f, ""})
        .AddState({"Run", "run", 1.0f, ""})
        .AddState({"Dance", "dance", 1.0f, ""})
        .AddTriggerTransition("Idle", "Run", "run")
        .AddTriggerTransition("Run", "Idle", "idle")
        .AddTriggerTransition("", "Dance", "finish");
    return c;
}

// A window: Open and Close play once.
AnimatorControllerPtr WindowController() {
    auto c = std::make_shared<AnimatorController>("window");
    c->AddClip({"open", 1.0f, false, {}})
        .AddClip({"close", 0.6f, false, {}})
        .AddState({"Idle", "", 1.0f, ""})
        .AddState({"Open", "open", 1.0f, ""})
        .AddState({"Close", "close", 1.0f, ""})
        .AddTriggerTransition("", "Open", "open")
        .AddTriggerTransition("", "Close", "close");
    return c;
}

struct AnimatorTest : ::testing::Test {
    Engine engine;
};
}  // namespace

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndAreConsumed) {
    auto* a = GameObject::Create("player")->AddComponent<Animator>(CharacterController());
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetTrigger("idle");  // no transition from Idle uses it: it stays set
    a->SetTrigger("run");
    // Both triggers are set, yet one Step takes only one transition; otherwise "idle" would send
    // it straight back from Run.
    a->Step(0.1f);
    EXPECT_EQ(a->currentStateName(), "Run");
    EXPECT_FALSE(a->IsTriggerSet("run"));
    EXPECT_TRUE(a->IsTriggerSet("idle"));
    a->Step(0.1f);  // the pending "idle" now applies
    EXPECT_EQ(a->currentStateName(), "Idle");

    // A reset trigger does nothing.
    a->SetTrigger("run");
    a->ResetTrigger("run");
    a->Step(0.1f);
    EXPECT_EQ(a->currentStateName(), "Idle");

    // Any-state transitions win from every state.
    a->SetTrigger("finish");
    a->Step(0.1f);
    EXPECT_EQ(a->currentStateName(), "Dance");
    a->SetFloat("BlendIdle", 0.4f);
    EXPECT_FLOAT_EQ(a->GetFloat("BlendIdle"), 0.4f);
}

TEST_F(AnimatorTest, NormalisedTimeAdvancesWithTheFrameAndTheSpeeds) {
    auto* go = GameObject::Create("window");
    auto* a = go->AddComponent<Animator>(WindowController());
    a->SetSpeed(2.0f);
    a->SetTrigger("open");
    engine.Tick(0.1f);  // enters Open and advances 0.1 s at double speed
    AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("Open"));
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Open"));
    EXPECT_FALSE(info.loop);
    // The reported speed includes the factor given to SetSpeed.
    EXPECT_FLOAT_EQ(info.speed, 2.0f);
    // 0.1 s at double speed plays 0.2 s of the 1 s clip, so the normalised time is 0.2.
    EXPECT_NEAR(info.normalizedTime, 0.2f, 1e-5f);
    // Five more ticks add 0.5 * 2 = 1.0, for a total near 1.2. Open doesn't loop, and the time
    // goes on instead of wrapping to 0.
    engine.RunFor(0.5f, 0.1f);
    EXPECT_GE(a->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.0f);  // finished: past 1

    EXPECT_TRUE(a->HasState(0, Animator::StringToHash("Close")));
    EXPECT_FALSE(a->HasState(0, Animator::StringToHash("Missing")));
    // Open exists in layer 0; asking for it in layer 1 answers false instead of throwing.
    EXPECT_FALSE(a->HasState(1, Animator::StringToHash("Open")));
    // The controller's clips answer "how long is the open animation".
    EXPECT_FLOAT_EQ(a->runtimeAnimatorController()->FindClip("close")->length, 0.6f);
}

TEST_F(AnimatorTest, ClipEventsFireOncePerLoop) {
    auto* a = GameObject::Create("player")->AddComponent<Animator>(CharacterController());
    int steps = 0;
    auto sub = a->animationEvent().Subscribe([&](Animator*, const AnimationEvent& e) {
        if (e.functionName == "DoStep") ++steps;
    });
    a->Play("Run");
    // The event falls due at 0.25 s and 0.75 s, inside the third and eighth steps. Neither lies on
    // a step boundary, so rounding can't change the count.
    for (int i = 0; i < 10; ++i) a->Step(0.1f);  // 1 s of a 0.5 s loop: two footsteps
    EXPECT_EQ(steps, 2);
}

TEST_F(AnimatorTest, UnknownNamesWarnOnlyWhenAsked) {
    auto* a = GameObject::Create("player")->AddComponent<Animator>(CharacterController());
    int warnings = 0;
    auto sub = Debug::LogMessageReceived().Subscribe([&](const std::string&, const std::string&, LogType type) {
        if (type == LogType::Warning) ++warnings;
    });
    // No such parameter was added to the controller, which costs one warning.
    a->SetTrigger("jump");
    EXPECT_EQ(warnings, 1);
    a->SetLogWarnings(false);
    a->SetTrigger("jump");
    // With warnings off, an unknown state is ignored silently and the Animator stays in Idle.
    a->Play("Nowhere");
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(a->currentStateName(), "Idle");
}
