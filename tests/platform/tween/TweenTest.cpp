/*
 * Exercises single tweens: timing, delays, loops, pausing, callbacks, rotation, targets and
 * refused arguments. A test sets up a tween, moves time on with Run or Frames, and then compares
 * the tweened value, the recorded callbacks and the state of the handle. The fixture owns the
 * engine and the object for the length of one test, and table-driven tests call KillAll between
 * cases so that no tween leaks into the next one. The last test makes its own engines, because it
 * needs one to end while a handle is still held.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenFixture.h"

using namespace platform;
using namespace platform::tween;
using tweentest::kFrame;

namespace {
struct TweenTest : tweentest::TweenFixture {
    float value = 0;
    // Tweens the fixture's value through this, with linear easing, so that progress and elapsed
    // time are the same fraction. The tween starts from whatever value holds when it begins, not
    // when this is called.
    Tween FloatTo(float end, float duration) {
        return To<float>([this] { return value; }, [this](const float& v) { value = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};

// Notes its late update, so tests can see where the tween phases fall.
class LateProbe : public Component {
public:
    // Asks for both phases, so that one frame logs an entry on each side of the frame tweens.
    explicit LateProbe(std::vector<std::string>* log) : _log(log) { UsePhases(kPhaseUpdate | kPhaseLateUpdate); }

protected:
    void Update() override { _log->push_back("update"); }
    void LateUpdate() override { _log->push_back("late"); }

private:
    // Borrowed from the test, so no frame may run once that vector is gone.
    std::vector<std::string>* _log;
};
}  // namespace

TEST_F(TweenTest, ScaleReachesItsEndOnTimeInGameOrRealTime) {
    struct Case {
        bool realTime;
        float timeScale;
        bool doneAfterOneRealSecond;
    };
    // With a time scale of 0.5, one real second gives a game-time tween only half of its duration.
    // Real-time tweens ignore the scale and finish even at 0.
    for (Case c : {Case{false, 1.0f, true}, Case{false, 0.5f, false}, Case{true, 0.5f, true}, Case{true, 0.0f, true}}) {
        SCOPED_TRACE(testing::Message() << "realTime " << c.realTime << " timeScale " << c.timeScale);
        transform->SetLocalScale(glm::vec3(1.0f));
        engine.time().timeScale = c.timeScale;
        int completions = 0;
        Tween t = Scale(transform, 3.0f, 1.0f).SetUpdate(c.realTime).OnComplete([&] { ++completions; });
        Run(0.5f);
        EXPECT_LT(transform->localScale().x, 3.0f);
        EXPECT_GT(transform->localScale().x, 1.0f) << "the default ease has moved it on by now";
        Run(0.5f);
        EXPECT_EQ(t.IsActive(), !c.doneAfterOneRealSecond);
        if (c.doneAfterOneRealSecond) {
            EXPECT_EQ(transform->localScale(), glm::vec3(3.0f));
            EXPECT_EQ(completions, 1);
        }
        // The half-speed case is still running here and would go on writing the scale during the
        // next case.
        KillAll();
        Frames(1);
    }
}

TEST_F(TweenTest, PhasesRunAfterUpdateAndAfterLateUpdate) {
    std::vector<std::string> log;
    object->AddComponent<LateProbe>(&log);
    // The setters do nothing but log, so one frame shows when each tween is applied relative to
    // the component's two phases.
    To<float>([] { return 0.0f; }, [&](const float&) { log.push_back("frame tween"); }, 1.0f, 10.0f);
    To<float>([] { return 0.0f; }, [&](const float&) { log.push_back("late tween"); }, 1.0f, 10.0f)
        .SetUpdate(UpdatePhase::Late);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "frame tween", "late", "late tween"}));
}

TEST_F(TweenTest, DelayHoldsTheTweenAndItStartsFromTheValueAtThatMoment) {
    std::vector<std::string> events;
    FloatTo(10.0f, 1.0f).SetDelay(0.5f).OnStart([&] { events.push_back("start"); });
    Run(0.25f);
    value = 4.0f;  // changed during the delay: the tween starts from here
    // The delay ends exactly here: the start callback fires, but no time has been spent on the
    // movement yet, so value is still 4.
    Run(0.25f);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    EXPECT_FLOAT_EQ(value, 4.0f);
    // Half of the run from 4 to 10 gives 4 + 6 * 0.5 = 7; a start value taken at creation would
    // give 5.
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 7.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 10.0f);
}

TEST_F(TweenTest, CallbacksFireInOrderAndCompleteFiresOnce) {
    std::vector<std::string> events;
    int updates = 0;
    Tween t = FloatTo(1.0f, 0.25f)
                  .OnStart([&] { events.push_back("start"); })
                  .OnUpdate([&] { ++updates; })
                  .OnComplete([&] { events.push_back("complete"); })
                  .OnKill([&] { events.push_back("kill"); });
    Run(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"start", "complete", "kill"}));
    // 0.25 s at 64 frames per second is 16 updates, the completing frame included; the frames
    // after it add none.
    EXPECT_EQ(updates, 16);
    // The handle outlives the tween: every call is harmless.
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
    t.Complete();
    t.Pause();
    // A callback added to an ended tween must never fire, which the unchanged event count shows.
    t.SetEase(Ease::InBack).OnComplete([&] { events.push_back("late"); });
    Run(0.1f);
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItStandsAndCompleteJumpsToTheEnd) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*stop)(Tween&);
        float expected;
        int completions;
    };
    const Case cases[] = {
        {"Kill()", [](Tween& t) { t.Kill(); }, 5.0f, 0},
        {"Kill(true)", [](Tween& t) { t.Kill(true); }, 10.0f, 1},
        {"Complete()", [](Tween& t) { t.Complete(); }, 10.0f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        value = 0;
        int completions = 0, kills = 0;
        Tween t = FloatTo(10.0f, 1.0f).OnComplete([&] { ++completions; }).OnKill([&] { ++kills; });
        Run(0.5f);
        c.stop(t);
        EXPECT_FLOAT_EQ(value, c.expected);
        // Another second shows that nothing moves the value after the stop and that no callback
        // fires twice. The kill callback is expected once in each case, completion included.
        Run(1.0f);
        EXPECT_FLOAT_EQ(value, c.expected);
        EXPECT_EQ(completions, c.completions);
        EXPECT_EQ(kills, 1);
        EXPECT_FALSE(t.IsActive());
    }
}

TEST_F(TweenTest, PauseHoldsAndPlayResumes) {
    Tween t = FloatTo(1.0f, 1.0f);
    Run(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // The paused second must not count: after Play, the remaining 0.75 s completes the tween from
    // 0.25.
    Run(1.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    t.Play();
    Run(0.75f);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(TweenTest, LoopsRestartYoyoAndIncrementalAddUp) {
    struct Case {
        LoopType type;
        int loops;
        float at;
        float expected;
    };
    // At 1.25 s the second loop is a quarter done: Restart gives 0.25, Yoyo gives 1 - 0.25 = 0.75.
    // A finished Yoyo of two loops rests at its start, 0, while three Incremental loops add up to
    // 3.
    const Case cases[] = {
        {LoopType::Restart, 3, 1.25f, 0.25f},      {LoopType::Restart, 3, 5.0f, 1.0f},
        {LoopType::Yoyo, 2, 1.25f, 0.75f},         {LoopType::Yoyo, 2, 5.0f, 0.0f},
        {LoopType::Incremental, 3, 2.5f, 2.5f},    {LoopType::Incremental, 3, 5.0f, 3.0f},
        {LoopType::Incremental, -1, 7.25f, 7.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " loops " << c.loops << " at " << c.at);
        value = 0;
        Tween t = FloatTo(1.0f, 1.0f).SetLoops(c.loops, c.type);
        Run(c.at);
        EXPECT_NEAR(value, c.expected, 1e-4f);
        // Each loop lasts one second, so the loop count is also the total time in seconds; a
        // negative count never ends.
        EXPECT_EQ(t.IsActive(), c.loops < 0 || c.at < static_cast<float>(c.loops));
        KillAll();
    }
    EXPECT_THROW(FloatTo(1.0f, 1.0f).SetLoops(0), OutOfRangeError);
}

TEST_F(TweenTest, RelativeEndsAreOffsetsAndIntegersRoundOnTheWay) {
    value = 2.0f;
    // The end is an offset here: 2 + 3 = 5, not 3.
    FloatTo(3.0f, 0.5f).SetRelative();
    int hp = 30;
    std::vector<int> seen;
    To<int>([&] { return hp; },
            [&](const int& v) {
                hp = v;
                seen.push_back(v);
            },
            18, 0.5f)
        .SetEase(Ease::Linear);
    Run(0.5f);
    EXPECT_FLOAT_EQ(value, 5.0f);
    EXPECT_EQ(hp, 18);
    // Going from 30 down to 18, rounding may repeat a number but must not step back up.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i], seen[i - 1]);
    EXPECT_EQ(seen.front(), 30);  // rounds: the first 1/32 of 12 points is still 30
}

TEST_F(TweenTest, VectorSettersTakeCustomCurves) {
    // An anchored position behind a setter, eased by an authored curve.
    glm::vec2 anchored(10, 20);
    Tween t = To<glm::vec2>([&] { return anchored; }, [&](const glm::vec2& v) { anchored = v; }, glm::vec2(30, 0), 1.0f)
                  .SetEase([](float x) { return x * x * x; });
    // The curve gives 0.5 cubed = 0.125 at half time, so x is 10 + 20 * 0.125 = 12.5 and y is 20 -
    // 20 * 0.125 = 17.5.
    Run(0.5f);
    EXPECT_FLOAT_EQ(anchored.x, 12.5f);
    EXPECT_FLOAT_EQ(anchored.y, 17.5f);
    Run(0.5f);
    EXPECT_EQ(anchored, glm::vec2(30, 0));
}

TEST_F(TweenTest, EndlessIncrementalSpinTurnsAFullCircleEachLoop) {
    // Yaw at a quarter of the second loop: a 360-degree step that collapsed to 0 would stay at 0,
    // and a restarting 90-degree step would be at 22.5.
    struct Case {
        float step;
        RotateMode mode;
        float expectedYaw;
    };
    // After 1.25 loops a step of 360 has turned 450 degrees, which reads as 90, and a step of 90
    // has turned 112.5. In Fast mode a full circle is no turn at all, so the yaw stays 0.
    for (Case c : {Case{360.0f, RotateMode::FastBeyond360, 90.0f}, Case{90.0f, RotateMode::FastBeyond360, 112.5f},
                   Case{360.0f, RotateMode::Fast, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " mode " << static_cast<int>(c.mode));
        transform->SetLocalEulerAngles(glm::vec3(0.0f));
        float lastYaw = -1;
        int loopsDone = 0;
        LocalRotate(transform, glm::vec3(0, c.step, 0), 1.0f, c.mode)
            .SetRelative()
            .SetEase(Ease::Linear)
            .SetLoops(-1, LoopType::Incremental)
            .OnStepComplete([&] { ++loopsDone; });
        Run(0.25f);
        // Read a quarter into the first loop, where the yaw should be a quarter of the step: 90 or
        // 22.5 degrees.
        if (c.mode == RotateMode::FastBeyond360) lastYaw = transform->localEulerAngles().y;
        Run(1.0f);
        EXPECT_NEAR(transform->localEulerAngles().y, c.expectedYaw, 1e-3f);
        EXPECT_EQ(loopsDone, 1);
        if (c.mode == RotateMode::FastBeyond360) {
            EXPECT_NEAR(lastYaw, c.step / 4.0f, 1e-3f);
        }
        KillAll();
    }
}

TEST_F(TweenTest, ShortestRotationTurnsToTheTargetWithinItsDuration) {
    transform->SetLocalEulerAngles(glm::vec3(0.0f));
    bool done = false;
    LocalRotate(transform, glm::vec3(0, -180, 0), 0.1f).OnComplete([&] { done = true; });
    // Eight frames, just past the 0.1 s duration, which falls between two frames.
    Run(0.125f);
    EXPECT_TRUE(done);
    glm::quat expected = EulerToQuat(glm::vec3(0, -180, 0));
    // A quaternion and its negative describe the same rotation, so the dot product may be 1 or -1
    // and its sign is dropped.
    EXPECT_NEAR(std::abs(glm::dot(transform->localRotation(), expected)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, AxisMoveKeepsTheOtherAxesAsTheyAre) {
    transform->SetPosition(glm::vec3(1, 2, 3));
    MoveZ(transform, 7.0f, 0.5f);
    Run(0.25f);
    transform->SetPosition(glm::vec3(5, 6, transform->position().z));  // someone else moves x and y
    Run(0.25f);
    // x and y keep the values set halfway, so the tween must not write back the ones it saw at its
    // start.
    EXPECT_EQ(transform->position(), glm::vec3(5, 6, 7));
}

TEST_F(TweenTest, KillByTargetFindsTweensOfTheTransformOrItsObject) {
    Scale(transform, 2.0f, 1.0f);
    LocalMove(transform, glm::vec3(1.0f), 1.0f);
    FloatTo(1.0f, 1.0f).SetTarget(object);
    FloatTo(1.0f, 1.0f).SetId("other");
    EXPECT_TRUE(IsTweening(transform));
    // Killing by object also reaches the two tweens aimed at its transform. The tween that has
    // only an id is left for KillById.
    EXPECT_EQ(Kill(object), 3);
    EXPECT_FALSE(IsTweening(object));
    EXPECT_EQ(ActiveCount(), 1);
    EXPECT_EQ(KillById("other"), 1);
    EXPECT_EQ(ActiveCount(), 0);
}

TEST_F(TweenTest, DestroyingTheTargetEndsItsTweensWithoutCallbacks) {
    int calls = 0;
    Tween scale =
        Scale(transform, 2.0f, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] { ++calls; }).OnKill([&] { ++calls; });
    GameObject* other = GameObject::Create("other");
    Tween linked = FloatTo(5.0f, 1.0f).SetLink(object);  // the value is elsewhere, the lifetime is the object's
    Tween untouched = Scale(other->transform(), 2.0f, 1.0f);
    Run(0.25f);
    GameObject::Destroy(object);
    Frames(1);  // destruction happens at the end of this frame
    // Sampled after the frame that carries out the destruction, as updates up to then are allowed.
    int before = calls;
    Run(0.25f);
    EXPECT_EQ(calls, before);
    EXPECT_FALSE(scale.IsActive());
    EXPECT_FALSE(linked.IsActive());
    EXPECT_TRUE(untouched.IsActive());
    float valueAtDestroy = value;
    Run(1.0f);
    EXPECT_FLOAT_EQ(value, valueAtDestroy);
    // The tween on the other object has had more than its one second by now and must have finished
    // undisturbed.
    EXPECT_EQ(other->transform()->localScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, CallbacksMayKillOrStartTweensAndAThrowingOneIsLogged) {
    std::vector<std::string> logged;
    auto sub = Debug::LogMessageReceived().Subscribe(
        [&](const std::string& message, const std::string&, LogType) { logged.push_back(message); });
    // Declared before the tween is made, so that the callback can capture the handle by reference;
    // it is assigned before the first frame runs.
    Tween self;
    self = FloatTo(1.0f, 1.0f).OnUpdate([&] { self.Kill(); });
    float chained = 0;
    // The follow-up starts at about 0.25 s and lasts as long again, well within the second that is
    // run below.
    FloatTo(1.0f, 0.25f).OnComplete([&] { Value<float>(0.0f, 2.0f, 0.25f, [&](const float& v) { chained = v; }); });
    float survivor = 0;
    // The exception must neither leave the engine's frame nor keep the tween created after it from
    // reaching its end.
    Value<float>(0.0f, 1.0f, 0.5f, [](const float&) { throw std::runtime_error("broken setter"); });
    Value<float>(0.0f, 1.0f, 0.5f, [&](const float& v) { survivor = v; });
    Run(1.0f);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FLOAT_EQ(chained, 2.0f);
    EXPECT_FLOAT_EQ(survivor, 1.0f);
    ASSERT_FALSE(logged.empty());
    EXPECT_NE(logged.front().find("broken setter"), std::string::npos);
}

TEST_F(TweenTest, BadArgumentsAreRefused) {
    // No frame is run in this test, so the errors must come from the calls themselves.
    EXPECT_THROW(Scale(nullptr, 1.0f, 1.0f), ArgumentNullError);
    EXPECT_THROW(FloatTo(1.0f, -1.0f), OutOfRangeError);
    EXPECT_THROW(FloatTo(1.0f, 1.0f).SetDelay(-0.5f), OutOfRangeError);
    EXPECT_THROW(To<float>(
                     nullptr, [](const float&) {}, 1.0f, 1.0f),
                 ArgumentNullError);
    EXPECT_THROW(MaterialColor(nullptr, Color::red(), "_Color", 1.0f), ArgumentNullError);
}

TEST(TweenEngines, TweensEndWithTheirEngine) {
    Tween survivor;
    {
        Engine first;
        // The tween lasts 10 s and no frame is run, so only the end of its engine can make the
        // handle inactive.
        survivor = Value<float>(0.0f, 1.0f, 10.0f, [](const float&) {});
        EXPECT_EQ(ActiveCount(), 1);
    }
    EXPECT_FALSE(survivor.IsActive());
    // A new engine must start with no tweens carried over from the one before.
    Engine second;
    EXPECT_EQ(ActiveCount(), 0);
}
