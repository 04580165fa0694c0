/*
 * Places tweens, gaps and callbacks on a sequence's timeline and checks values at chosen moments
 * while the fixture's engine runs. A sequence is built first and then played by Run or Frames;
 * once it has started, it takes no more tweens. The tests also cover loops, killing, a destroyed
 * target and refused input.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/tween/Tween.h"
#include "platform/tween/TweenFixture.h"

using namespace platform;
using namespace platform::tween;

namespace {
struct SequenceTest : tweentest::TweenFixture {
    float a = 0, b = 0;
    // The getter and setter hold a reference to the slot, so it must outlive the tween. The
    // fixture's own a and b meet this. Linear easing keeps the expected values simple fractions.
    Tween Linear(float& slot, float end, float duration) {
        return To<float>([&slot] { return slot; }, [&slot](const float& v) { slot = v; }, end, duration)
            .SetEase(Ease::Linear);
    }
};
}  // namespace

TEST_F(SequenceTest, AppendJoinInsertIntervalAndCallbacksKeepTheirTimes) {
    std::vector<std::string> events;
    float callbackAt = -1;
    Sequence seq = NewSequence();
    seq.Append(Linear(a, 1.0f, 1.0f))  // a: 0..1 s
        .Join(Linear(b, 2.0f, 0.5f))   // b: 0..0.5 s
        .AppendInterval(0.5f)          // nothing until 1.5 s
        .AppendCallback([&] {
            callbackAt = engine.time().time;
            events.push_back("callback");
        })
        .Append(Linear(a, 0.0f, 0.5f))                         // a: back to 0 over 1.5..2 s
        .Insert(0.25f, Linear(b, 4.0f, 0.25f).SetDelay(0.5f))  // b: 2..4 over 0.75..1 s
        .OnComplete([&] { events.push_back("complete"); });
    // 1 s of a, 0.5 s of gap and 0.5 s back make 2 s; the joined and inserted tweens end earlier
    // and add nothing.
    EXPECT_FLOAT_EQ(seq.Duration(), 2.0f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 2.0f);
    // Now at 0.875 s. The inserted tween began at 0.25 + 0.5 = 0.75 s from b = 2 and is halfway to
    // 4.
    Run(0.375f);
    EXPECT_FLOAT_EQ(b, 3.0f);
    // At 1.375 s the gap still holds, so the callback due at 1.5 s must not have fired.
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_FLOAT_EQ(b, 4.0f);
    EXPECT_TRUE(events.empty());
    // At 1.75 s the callback has fired and a is halfway through its 0.5 s return.
    Run(0.375f);
    EXPECT_FLOAT_EQ(callbackAt, 1.5f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(a, 0.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"callback", "complete"}));
    EXPECT_FALSE(seq.IsActive());
}

TEST_F(SequenceTest, ChainedTweensStartFromWhereTheOneBeforeEnded) {
    // A blend-shape bounce: 50 -> 67 in 0.13 s, then back to 50 in 0.1 s.
    a = 50;
    std::vector<float> seen;
    Sequence seq = NewSequence();
    seq.Append(Linear(a, 67.0f, 0.13f)).Append(Linear(a, 50.0f, 0.1f).OnUpdate([&] { seen.push_back(a); }));
    Run(0.5f);
    EXPECT_FLOAT_EQ(a, 50.0f);
    ASSERT_FALSE(seen.empty());
    // The first update falls in the frame ending at 9/64 s, about 0.01 s into the return, so a is
    // still near 65.
    EXPECT_GT(seen.front(), 60.0f) << "the second tween began at the first one's end, not at 50";
}

TEST_F(SequenceTest, LoopsReplayTheTimelineAndKillStopsEverything) {
    int calls = 0;
    Sequence seq = NewSequence();
    seq.Append(Linear(a, 1.0f, 0.5f)).AppendCallback([&] { ++calls; }).SetLoops(3);
    // 1.25 s is two full loops of 0.5 s, with one callback each, and half of the third.
    Run(1.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_FLOAT_EQ(a, 0.5f) << "the third loop restarted from the start value";
    seq.Kill();
    Run(1.0f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    EXPECT_EQ(calls, 2);

    a = 0;
    Sequence yoyo = NewSequence();
    yoyo.Append(Linear(a, 1.0f, 0.5f)).SetLoops(2, LoopType::Yoyo);
    // A quarter second into the backward loop, a has come halfway down from 1.
    Run(0.75f);
    EXPECT_FLOAT_EQ(a, 0.5f);
    Run(0.25f);
    EXPECT_FLOAT_EQ(a, 0.0f);
}

TEST_F(SequenceTest, TweensInsideASequenceAreDrivenByItAlone) {
    Tween inner = Linear(a, 1.0f, 1.0f);
    Sequence seq = NewSequence();
    seq.AppendInterval(0.5f).Append(inner);
    inner.Kill();  // ignored: the sequence controls it
    Run(0.75f);
    EXPECT_FLOAT_EQ(a, 0.25f);
    // The inner tween is not counted beside the sequence that holds it.
    EXPECT_EQ(ActiveCount(), 1);
    seq.Kill();
    EXPECT_FALSE(inner.IsActive());
}

TEST_F(SequenceTest, DestroyedTargetInsideASequenceStopsOnlyThatTween) {
    GameObject* other = GameObject::Create("other");
    Sequence seq = NewSequence();
    seq.Append(Linear(a, 1.0f, 1.0f).SetTarget(other)).Join(Linear(b, 1.0f, 1.0f));
    Run(0.25f);
    GameObject::Destroy(other);
    Frames(1);  // destroyed at the end of this frame
    // Read only after the frame that carries out the destruction, since the tween could still move
    // a until then.
    float stoppedAt = a;
    Run(1.0f);
    EXPECT_FLOAT_EQ(a, stoppedAt);
    EXPECT_LT(a, 0.5f);
    EXPECT_FLOAT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, BadInputIsRefused) {
    Sequence seq = NewSequence();
    Tween ended = Linear(a, 1.0f, 1.0f);
    ended.Kill();
    EXPECT_THROW(seq.Append(Tween()), ArgumentNullError);
    EXPECT_THROW(seq.Append(ended), ArgumentNullError);
    // Endless loops would leave the sequence without a length to place later items after.
    EXPECT_THROW(seq.Append(Linear(a, 1.0f, 1.0f).SetLoops(-1)), InvalidOperationError);
    EXPECT_THROW(seq.AppendInterval(-1.0f), OutOfRangeError);
    EXPECT_THROW(seq.Insert(-1.0f, Linear(a, 1.0f, 1.0f)), OutOfRangeError);
    EXPECT_THROW(seq.Append(seq), InvalidOperationError);
    Tween once = Linear(b, 1.0f, 1.0f);
    seq.Append(once);
    EXPECT_THROW(seq.Append(once), InvalidOperationError);
    Tween running = Linear(b, 1.0f, 1.0f);
    // One frame starts both the sequence, which already holds a tween, and the separate running
    // tween, so neither can be combined any more.
    Frames(1);
    EXPECT_THROW(seq.Append(Linear(a, 1.0f, 1.0f)), InvalidOperationError) << "the sequence has started";
    EXPECT_THROW(NewSequence().Append(running), InvalidOperationError) << "the tween has started";
}
