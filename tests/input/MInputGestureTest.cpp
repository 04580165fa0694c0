/*
 * Plays scripted touches against an MInput and checks what its contract reports for taps, holds,
 * drags and two joysticks. A signal test enables the module, subscribes to the contract, then
 * presses, moves and releases; the outcome is read straight from the collected firings and the
 * contract's values. Module settings are made before Enable, while the input object is still
 * inactive. The mapping from pointer to joystick output is also checked on its own, through a
 * static function that needs no engine.
 */
#include <cmath>

#include "InputFixture.h"
#include "platform/ui/Selectable.h"

namespace inputtest {
namespace {

// The cases bracket both limits: 15 frames are 0.25 s and fire while 21 frames are 0.35 s and do
// not, and 30 px of travel pass where 50 px fail.
struct TimedTapCase {
    int heldFrames;  // at 60 frames per second
    float moved;     // pixels between press and release
    bool fires;
};

class TimedTap : public InputTest, public ::testing::WithParamInterface<TimedTapCase> {};

TEST_P(TimedTap, NeedsAShortPressThatHardlyMoved) {
    CInput& c = Enable();
    Counter timed(c.OnTimedTap);
    Press({400, 400});
    Frame(GetParam().heldFrames);
    // No move event is sent, so the release is the first event to carry the new position.
    pointer.x += GetParam().moved;
    Release();
    EXPECT_EQ(timed.count, GetParam().fires ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimedTap,
                         ::testing::Values(TimedTapCase{15, 30, true}, TimedTapCase{21, 30, false},
                                           TimedTapCase{15, 50, false}));

struct HalfCase {
    int screenWidth;
    float x;
    bool right;
};

class TapHalves : public InputTest, public ::testing::WithParamInterface<HalfCase> {};

// The middle (half the width, rounded down) belongs to the left half.
TEST_P(TapHalves, SplitAtHalfTheWidthRoundedDown) {
    Screen::SetSize(GetParam().screenWidth, 1920);
    CInput& c = Enable();
    Counter tap(c.OnTap), left(c.OnLeftTap), right(c.OnRightTap);
    std::vector<glm::vec2> positions;
    auto withPosition = c.OnTapWithPosition.Subscribe([&](const glm::vec2& p) { positions.push_back(p); });
    // The checks follow with no release and no frame in between: tap signals fire on the press
    // itself.
    Press({GetParam().x, 300});
    EXPECT_EQ(tap.count, 1);
    EXPECT_EQ(right.count, GetParam().right ? 1 : 0);
    EXPECT_EQ(left.count, GetParam().right ? 0 : 1);
    EXPECT_EQ(positions, (std::vector<glm::vec2>{{GetParam().x, 300}}));
}

// At 1080 px the split is 540, which still counts as left. At 1081 px integer division gives 540
// again, so 540.5 is right; an unrounded half of 540.5 would have put it on the left.
INSTANTIATE_TEST_SUITE_P(Cases, TapHalves,
                         ::testing::Values(HalfCase{1080, 540, false}, HalfCase{1080, 541, true},
                                           HalfCase{1081, 540.5f, true}, HalfCase{1080, 0, false}));

TEST_F(InputTest, AHoldReportsItsDurationAndThePressedState) {
    CInput& c = Enable();
    Counter started(c.OnHoldStarted);
    std::vector<float> released;
    auto sub = c.OnHoldReleased.Subscribe([&](const float& s) { released.push_back(s); });
    Press({500, 500});
    EXPECT_EQ(started.count, 1);
    EXPECT_TRUE(c.IsPressed.Value());
    // 30 frames of 1/60 s make the 0.5 s expected below; the tolerance absorbs the rounding of the
    // summed steps.
    Frame(30);
    Release();
    EXPECT_FALSE(c.IsPressed.Value());
    ASSERT_EQ(released.size(), 1u);
    EXPECT_NEAR(released[0], 0.5f, 1e-3f);
}

TEST_F(InputTest, PointerMovementIsTheDeltaOfEachDragAndFallsToZero) {
    CInput& c = Enable();
    Press({500, 500});
    MoveBy({1, 0}, 20);  // two moves of 10 px
    // 10, not 20: the value is the last move's delta, not the travel since the press. MoveBy lets
    // a frame pass before a move and none after it, so the rest timeout cannot have cleared the
    // value yet.
    EXPECT_EQ(c.CurrentPointerMovement.Value(), glm::vec2(10, 0));
    Frame();  // one frame is longer than the 10 ms rest timeout
    Frame();
    EXPECT_EQ(c.CurrentPointerMovement.Value(), glm::vec2(0, 0));
    MoveBy({0, 1}, 10);
    EXPECT_EQ(c.CurrentPointerMovement.Value(), glm::vec2(0, 10));
    // The release clears the movement by itself, without waiting for a frame.
    Release();
    EXPECT_EQ(c.CurrentPointerMovement.Value(), glm::vec2(0, 0));
}

// The drag begins where the pointer went down, also when its one move already ends it (a flick
// that a slow frame delivers as a single move).
TEST_F(InputTest, DragSignalsCarryThePressAndThePointerPositions) {
    struct Case {
        float step;
        std::vector<glm::vec2> drags;
    };
    // Both cases cover 30 px, in three moves or in one. The first move of 10 px already counts as
    // a drag, so reaching the 10 px threshold is enough.
    const Case cases[] = {{10, {{110, 100}, {120, 100}, {130, 100}}}, {30, {{130, 100}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        CInput& input = Enable();
        std::vector<glm::vec2> begin, drags, end;
        // The subscriptions are declared after the vectors they write to and so are destroyed
        // before them at the end of the pass. The next pass finds the module still enabled and
        // gets the same contract.
        auto b = input.OnDragBegin.Subscribe([&](const glm::vec2& p) { begin.push_back(p); });
        auto d = input.OnDrag.Subscribe([&](const glm::vec2& p) { drags.push_back(p); });
        auto e = input.OnDragEnd.Subscribe([&](const glm::vec2& p) { end.push_back(p); });
        Press({100, 100});
        MoveBy({1, 0}, 30, c.step);
        Release();
        EXPECT_EQ(begin, (std::vector<glm::vec2>{{100, 100}}));
        EXPECT_EQ(drags, c.drags);
        EXPECT_EQ(end, (std::vector<glm::vec2>{{130, 100}}));
    }
}

TEST_F(InputTest, ATouchOnAButtonAboveTheSurfaceReachesNoGesture) {
    auto* buttonObject = GameObject::Create<RectTransform>("Button", canvas->transform());
    static_cast<RectTransform*>(buttonObject->transform())
        ->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    buttonObject->AddComponent<Image>();
    buttonObject->AddComponent<Button>();
    CInput& c = Enable();
    Counter tap(c.OnTap), hold(c.OnHoldStarted), right(c.OnSwipeRight);
    int drags = 0;
    auto d = c.OnDrag.Subscribe([&](const glm::vec2&) { ++drags; });
    Press({540, 960});
    // This ends at x = 940, well past the 200 px wide button, and is long enough for a swipe. The
    // surface still stays silent, because the object under the press keeps the gesture.
    MoveBy({1, 0}, 400);
    Release();
    EXPECT_EQ(tap.count + hold.count + right.count + drags, 0);

    Press({100, 100});  // beside the button: the surface
    EXPECT_EQ(tap.count, 1);
}

TEST_F(InputTest, PublishesItsContractUntilDisabledAndThenFallsSilent) {
    CInput& c = Enable();
    EXPECT_EQ(Modules::All().Resolve<CInput>().get(), &c);
    EXPECT_EQ(c.Rect.Value().Get(), static_cast<RectTransform*>(surface->transform()));
    Counter tap(c.OnTap), right(c.OnSwipeRight);
    inputObject->SetActive(false);
    EXPECT_EQ(Modules::All().Resolve<CInput>(), nullptr);
    // On an enabled module this press and stroke would give a tap and a right swipe. The counters
    // stay subscribed, so their silence comes from the module.
    Press({100, 900});
    MoveBy({1, 0}, 400);
    Release();
    EXPECT_EQ(tap.count + right.count, 0);

    // Code that kept a reference to the contract can go on using it after a disable and enable;
    // the address check below holds the module to that.
    inputObject->SetActive(true);  // the same contract again
    EXPECT_EQ(Modules::All().Resolve<CInput>().get(), &c);
}

// --- joysticks ---

struct OutputCase {
    glm::vec2 pointer;
    MInput::ActiveAxes axes;
    glm::vec2 expected;
};

class JoystickOutput : public ::testing::TestWithParam<OutputCase> {};

// Anchor (500, 500), dead zone 10, full output at 150.
TEST_P(JoystickOutput, ScalesTravelBeyondTheDeadZone) {
    const auto& c = GetParam();
    const glm::vec2 out = MInput::JoystickOutput(c.pointer, {500, 500}, c.axes, 10, 150);
    EXPECT_NEAR(out.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(out.y, c.expected.y, 1e-5f);
}

using Axes = MInput::ActiveAxes;
// Output is (distance - 10) / 140 along the direction from the anchor, held between 0 and 1. A 9
// px offset falls in the dead zone, 80 px gives 0.5, and 200 px is capped at 1. With one axis
// active the other offset must be dropped before the distance is measured: (580, 900) with OnlyX
// counts as 80 px, while its full distance of about 408 px would give full output. A pointer on
// the anchor has no direction and must yield zero.
INSTANTIATE_TEST_SUITE_P(Cases, JoystickOutput,
                         ::testing::Values(OutputCase{{509, 500}, Axes::BothXY, {0, 0}},     // inside the dead zone
                                           OutputCase{{580, 500}, Axes::BothXY, {0.5f, 0}},  // (80 - 10) / 140
                                           OutputCase{{500, 300}, Axes::BothXY, {0, -1}},    // beyond the maximum
                                           OutputCase{{580, 900}, Axes::OnlyX, {0.5f, 0}},   // y held at the anchor
                                           OutputCase{{900, 580}, Axes::OnlyY, {0, 0.5f}},   // x held at the anchor
                                           OutputCase{{500, 500}, Axes::BothXY, {0, 0}}));

// With minimum and maximum both 10 the usual formula would divide 10 by 0, so the output has to be
// settled without that division.
TEST(JoystickOutputEdge, AZeroSpanGivesFullOutputOutsideTheDeadZone) {
    const glm::vec2 out = MInput::JoystickOutput({520, 500}, {500, 500}, MInput::ActiveAxes::BothXY, 10, 10);
    EXPECT_EQ(out, glm::vec2(1, 0));
}

TEST_F(InputTest, JoystickDistancesScaleWithScreenAreaOnce) {
    Screen::SetSize(1280, 720);
    Enable();
    // 1280 x 720 over 1920 x 1080, about 0.444: 150 becomes 66.7 px, 180 becomes 80 px and 7
    // becomes 3.1 px.
    const float factor = 921600.0f / 2073600.0f;
    EXPECT_NEAR(input->ScaledStaticMinDistance(), 10 * factor, 1e-4f);  // about 4.4 px
    EXPECT_NEAR(input->ScaledStaticMaxDistance(), 150 * factor, 1e-3f);
    EXPECT_NEAR(input->ScaledDynamicMinDistance(), 10 * factor, 1e-4f);
    EXPECT_NEAR(input->ScaledAnchorPointMaxDistance(), 180 * factor, 1e-3f);
    EXPECT_NEAR(input->ScaledAnchorPointVelocity(), 7 * factor, 1e-4f);
    // Enabling again must start from the authored distance. Scaling the already scaled 4.44 px
    // once more would give about 1.98.
    inputObject->SetActive(false);
    inputObject->SetActive(true);
    EXPECT_NEAR(input->ScaledStaticMinDistance(), 10 * factor, 1e-4f);
}

// The fixture's 1080 x 1920 screen has a scale factor of exactly 1, so the expected 1 is the lower
// bound and not a scaled distance.
TEST_F(InputTest, AMaximumThatScalesToZeroBecomesOne) {
    input->_sJoystickMaxInputDistanceFromAnchor = 0;
    Enable();
    EXPECT_EQ(input->ScaledStaticMaxDistance(), 1.0f);
}

// The reference screen keeps the authored distances.
struct JoystickTest : InputTest {
    void SetUp() override {
        // The base set-up comes first because it sets its own screen size, which would otherwise
        // replace the one below.
        InputTest::SetUp();
        Screen::SetSize(1920, 1080);
    }
};

TEST_F(JoystickTest, StaticJoystickAnchorsAtThePressAndKeepsItsLastOutput) {
    CInput& c = Enable();
    EXPECT_FALSE(c.StaticJoystickInputActive.Value());
    Press({500, 500});
    EXPECT_EQ(c.StaticJoystickInputStartPoint.Value(), glm::vec2(500, 500));
    EXPECT_FALSE(c.StaticJoystickInputActive.Value());  // active from the begin of a drag
    MoveBy({1, 0}, 80);
    EXPECT_TRUE(c.StaticJoystickInputActive.Value());
    EXPECT_NEAR(c.CurrentStaticJoystickInput.Value().x, 0.5f, 1e-5f);
    Release();
    EXPECT_FALSE(c.StaticJoystickInputActive.Value());
    // Unlike the dynamic joystick, this one does not return to zero on release, so a reader has to
    // look at the active flag to know whether the value is current.
    EXPECT_NEAR(c.CurrentStaticJoystickInput.Value().x, 0.5f, 1e-5f);
}

TEST_F(JoystickTest, StaticJoystickWithAPresetAnchorIsActiveFromThePress) {
    auto* anchor = GameObject::Create<RectTransform>("Anchor", canvas->transform());
    anchor->transform()->SetPosition({300, 200, 0});
    input->_usePresetAnchorPosition = true;
    input->_presetAnchor = static_cast<RectTransform*>(anchor->transform());
    CInput& c = Enable();
    // The preset anchor is published as the start point on enabling, before any press.
    EXPECT_EQ(c.StaticJoystickInputStartPoint.Value(), glm::vec2(300, 200));
    Press({300, 350});  // straight above the anchor, beyond full output
    EXPECT_TRUE(c.StaticJoystickInputActive.Value());
    // The press is 150 px from the anchor, so (150 - 10) / 140 gives exactly 1 with no drag
    // needed.
    EXPECT_NEAR(c.CurrentStaticJoystickInput.Value().y, 1.0f, 1e-5f);
    Release();
    EXPECT_FALSE(c.StaticJoystickInputActive.Value());
}

TEST_F(JoystickTest, DynamicAnchorJumpsAfterAFarPointerWithoutSmoothing) {
    input->_useSmoothAnchorMovement = false;
    CInput& c = Enable();
    Press({500, 500});
    MoveBy({1, 0}, 200, 200);  // 200 px from the anchor, more than 180
    EXPECT_TRUE(c.DynamicJoystickInputActive.Value());
    // The anchor jumps to half the maximum behind the pointer: (610, 500), 90 px away.
    EXPECT_EQ(c.DynamicJoystickInputStartPoint.Value(), glm::vec2(610, 500));
    // The output is measured from the moved anchor: (90 - 10) / 140, about 0.57, where the old
    // anchor 200 px away would have given 1.
    EXPECT_NEAR(c.CurrentDynamicJoystickInput.Value().x, 80.0f / 140.0f, 1e-5f);
    Release();
    EXPECT_EQ(c.CurrentDynamicJoystickInput.Value(), glm::vec2(0, 0));
    EXPECT_FALSE(c.DynamicJoystickInputActive.Value());
}

TEST_F(JoystickTest, SmoothDynamicAnchorCreepsUntilItIsCloseEnough) {
    CInput& c = Enable();
    Press({500, 500});
    MoveBy({1, 0}, 200, 200);
    // The move alone leaves the anchor in place; it creeps as frames pass.
    EXPECT_EQ(c.DynamicJoystickInputStartPoint.Value(), glm::vec2(500, 500));
    // The pointer rests at x = 700, so the gap shrinks from 200 to 193, 186 and 179 px. At 179 the
    // anchor stops, and the other seven frames change nothing.
    Frame(10);  // 7 px a frame while more than 180 px behind: 507, 514, 521
    EXPECT_NEAR(c.DynamicJoystickInputStartPoint.Value().x, 521, 1e-3f);
    Release();
    const glm::vec2 stopped = c.DynamicJoystickInputStartPoint.Value();
    Frame(5);
    EXPECT_EQ(c.DynamicJoystickInputStartPoint.Value(), stopped);
}

}  // namespace
}  // namespace inputtest
