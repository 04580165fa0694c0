/*
 * Checks how animation curves are evaluated and how an Animation component writes them to UI
 * objects. The fixture builds a window with a named child path and two clips, "open" and "close",
 * that both drive the window's alpha. Tests either set a state's time and sample by hand, or play
 * a clip and run the engine in 0.05 s frames. The resulting pose is read back from the canvas
 * group and the transforms.
 */
#include <memory>

#include "UiFixture.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CanvasGroup.h"

using namespace uitest;

namespace {

TEST(AnimationCurveTest, EvaluatesBetweenAndBeyondItsKeys) {
    const AnimationCurve line = AnimationCurve::Linear(0, 0, 2, 10);
    const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 1, 1);
    struct Case {
        const AnimationCurve* curve;
        float time, expected;
    };
    // The line rises by 10 over 2 s, so 0.5 s gives 2.5, and times outside the keys hold the
    // nearest end value. The eased values match 3t² - 2t³: at 0.25 that is 0.1875 - 0.03125 =
    // 0.15625.
    const Case cases[] = {
        {&line, -1, 0},      {&line, 0.5f, 2.5f},      {&line, 2, 10}, {&line, 5, 10},
        {&ease, 0.5f, 0.5f}, {&ease, 0.25f, 0.15625f}, {&ease, 1, 1},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.time), c.expected, 1e-5f) << c.time;
    EXPECT_EQ(AnimationCurve().Evaluate(1), 0);
}

struct AnimationTest : UiTest {
    Canvas* canvas = nullptr;
    GameObject* window = nullptr;
    GameObject* title = nullptr;
    Animation* animation = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("canvas");
        window = MakeRect("window", canvas->transform(), {0, 0}, {400, 400});
        window->AddComponent<CanvasGroup>();
        // The object names matter, because the clip below finds this title through the path
        // "Panel/Title", starting at the window.
        title =
            MakeRect("Title", MakeRect("Panel", window->transform(), {0, 0}, {300, 300})->transform(), {0, 0}, {100, 40});
        animation = window->AddComponent<Animation>();
        // "open": alpha 0 -> 1 and scale 0.5 -> 1 over 1 s, the title slides from y -100 to 0.
        auto open = std::make_shared<AnimationClip>("open");
        // An empty path targets the object that carries the Animation, here the window.
        open->SetCurve("", AnimatedProperty::CanvasGroupAlpha, AnimationCurve::Linear(0, 0, 1, 1));
        open->SetCurve("", AnimatedProperty::LocalScaleX, AnimationCurve::Linear(0, 0.5f, 1, 1));
        open->SetCurve("Panel/Title", AnimatedProperty::AnchoredPositionY, AnimationCurve::Linear(0, -100, 1, 0));
        auto close = std::make_shared<AnimationClip>("close");
        close->SetCurve("", AnimatedProperty::CanvasGroupAlpha, AnimationCurve::Linear(0, 1, 0.5f, 0));
        animation->AddClip(open);
        animation->AddClip(close);
    }
    float Alpha() const { return window->GetComponent<CanvasGroup>()->alpha(); }
};

TEST_F(AnimationTest, ClipsKeepTheOrderTheyWereAddedIn) {
    ASSERT_EQ(animation->GetClipCount(), 2);
    EXPECT_EQ(animation->GetStateAt(0)->name(), "open");
    EXPECT_EQ(animation->GetStateAt(1)->name(), "close");
    // Indexes outside 0..1 give null and do not throw.
    EXPECT_EQ(animation->GetStateAt(2), nullptr);
    EXPECT_EQ(animation->GetStateAt(-1), nullptr);
    // Replacing a clip keeps its place.
    auto other = std::make_shared<AnimationClip>("open");
    animation->AddClip(other);
    EXPECT_EQ(&animation->GetStateAt(0)->clip(), other.get());
    EXPECT_THROW(animation->AddClip(nullptr), ArgumentNullError);
}

TEST_F(AnimationTest, SamplingAtANormalisedTimeAppliesEveryCurve) {
    AnimationState* open = animation->GetState("open");
    const float times[] = {0.0f, 0.25f, 1.0f};
    for (float t : times) {
        // The state is enabled at full weight just for the sample, then disabled so that nothing
        // counts as playing at the end. At t = 0.25 the pose is alpha 0.25, scale 0.625 and title
        // y -75.
        open->SetEnabled(true);
        open->SetWeight(1);
        open->SetNormalizedTime(t);
        animation->Sample();
        open->SetEnabled(false);
        EXPECT_NEAR(Alpha(), t, 1e-5f);
        EXPECT_NEAR(window->transform()->localScale().x, 0.5f + 0.5f * t, 1e-5f);
        EXPECT_NEAR(Rt(title)->anchoredPosition().y, -100 + 100 * t, 1e-4f);
    }
    EXPECT_FALSE(animation->isPlaying());
}

TEST_F(AnimationTest, PlayAdvancesWithGameTimeAndAOnceClipStopsOnItsLastPose) {
    EXPECT_FALSE(animation->Play("missing"));
    ASSERT_TRUE(animation->Play("open"));
    EXPECT_TRUE(animation->IsPlaying("open"));
    EXPECT_NEAR(Alpha(), 0, 1e-5f);  // the first pose is applied at once
    engine.RunFor(0.5f, 0.05f);
    // Alpha moves by 0.05 per frame, so the tolerance of 0.06 lets the clock be one frame off.
    EXPECT_NEAR(Alpha(), 0.5f, 0.06f);
    // 1.1 s in total passes the end at 1 s: the state stops and its time returns to 0, yet the
    // window keeps the final alpha of 1.
    engine.RunFor(0.6f, 0.05f);
    EXPECT_FALSE(animation->isPlaying());
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_EQ(animation->GetState("open")->time(), 0.0f);

    // Playing another clip on the same layer stops the first.
    animation->Play("open");
    animation->Play("close");
    EXPECT_FALSE(animation->IsPlaying("open"));
    engine.RunFor(0.6f, 0.05f);
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(AnimationTest, WrapModesShapeTheTimeLine) {
    AnimationState* close = animation->GetState("close");  // alpha 1 -> 0 over 0.5 s
    struct Case {
        WrapMode mode;
        float time, alpha;
        bool playingAfterwards;
    };
    // In a 0.5 s clip, 0.6 s loops round to 0.1 s, so alpha is 1 - 0.1 / 0.5 = 0.8. Ping-pong runs
    // back from the end to 0.4 s, alpha 0.2. Clamping holds the last pose but still counts as
    // playing.
    const Case cases[] = {
        {WrapMode::Loop, 0.6f, 0.8f, true},
        {WrapMode::PingPong, 0.6f, 0.2f, true},
        {WrapMode::ClampForever, 0.8f, 0.0f, true},
    };
    for (const auto& c : cases) {
        // The previous case is still playing here, so it is stopped to let the next one count its
        // time from the start.
        animation->Stop();
        close->SetWrapMode(c.mode);
        animation->Play("close");
        engine.RunFor(c.time, 0.05f);
        EXPECT_NEAR(Alpha(), c.alpha, 1e-3f) << int(c.mode);
        EXPECT_EQ(animation->isPlaying(), c.playingAfterwards) << int(c.mode);
    }
}

TEST_F(AnimationTest, CurvesForMissingTargetsAreSkipped) {
    auto clip = std::make_shared<AnimationClip>("broken");
    clip->SetCurve("Nope/Title", AnimatedProperty::LocalScaleY, AnimationCurve::Constant(0, 1, 3));
    clip->SetCurve("", AnimatedProperty::GraphicColorR, AnimationCurve::Constant(0, 1, 0));  // no graphic here
    // This usable curve shows that the two others are skipped one by one and do not spoil the
    // whole clip.
    clip->SetCurve("Panel", AnimatedProperty::LocalScaleY, AnimationCurve::Constant(0, 1, 2));
    animation->AddClip(clip);
    animation->Play("broken");
    EXPECT_EQ(window->FindChild("Panel")->transform()->localScale().y, 2.0f);
    EXPECT_EQ(title->transform()->localScale().y, 1.0f);
}

}  // namespace
