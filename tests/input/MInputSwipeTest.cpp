#include "InputFixture.h"

namespace inputtest {
namespace {

const glm::vec2 kRight{1, 0}, kLeft{-1, 0}, kUp{0, 1};

struct StrokeCase {
    float distance;  // pixels moved right in one unbroken stroke
    int swipes;
};

class HorizontalStroke : public InputTest, public ::testing::WithParamInterface<StrokeCase> {};

// 1080 px wide: the first swipe needs 30 % (324 px), each further one 45 % (486 px) of the width.
TEST_P(HorizontalStroke, FiresOneSwipePerThresholdCrossed) {
    CInput& c = Enable();
    Counter right(c.OnSwipeRight), left(c.OnSwipeLeft), up(c.OnSwipeUp), down(c.OnSwipeDown);
    Press({100, 900});
    MoveBy(kRight, GetParam().distance);
    Release();
    EXPECT_EQ(right.count, GetParam().swipes);
    EXPECT_EQ(left.count + up.count + down.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, HorizontalStroke,
                         ::testing::Values(StrokeCase{300, 0}, StrokeCase{330, 1}, StrokeCase{330 + 480, 1},
                                           StrokeCase{330 + 490, 2}));

// A quick stroke right, then back left: the left swipe is measured from the turning point with the
// first-swipe distance (324 px), not the further-swipe one (486 px).
TEST_F(InputTest, AReversalStartsAFirstSwipeAtTheTurningPoint) {
    CInput& c = Enable();
    std::vector<std::string> fired;
    auto r = c.OnSwipeRight.Subscribe([&] { fired.push_back("right"); });
    auto l = c.OnSwipeLeft.Subscribe([&] { fired.push_back("left"); });
    Press({300, 900});
    MoveBy(kRight, 400, 40);  // right once; turning point at 700
    MoveBy(kLeft, 320, 40);
    EXPECT_EQ(fired, (std::vector<std::string>{"right"}));
    MoveBy(kLeft, 40, 40);  // 360 back from the turning point
    EXPECT_EQ(fired, (std::vector<std::string>{"right", "left"}));
}

struct PauseCase {
    int restFrames;  // frames without movement after the first swipe
    int swipes;      // after a further 430 px
};

class PauseMidStroke : public InputTest, public ::testing::WithParamInterface<PauseCase> {};

// 430 px is short of a further swipe (486 px) but enough once a pause has re-armed the axis.
TEST_P(PauseMidStroke, ReArmsBothAxesForTheFirstSwipeDistance) {
    CInput& c = Enable();
    Counter right(c.OnSwipeRight);
    Press({50, 900});
    MoveBy(kRight, 330);
    ASSERT_EQ(right.count, 1);
    Frame(GetParam().restFrames);
    MoveBy(kRight, 430);
    EXPECT_EQ(right.count, GetParam().swipes);
}

INSTANTIATE_TEST_SUITE_P(Rest, PauseMidStroke, ::testing::Values(PauseCase{0, 1}, PauseCase{40, 2}));

TEST_F(InputTest, ASlowDragKeepsReArmingAndNeverSwipes) {
    CInput& c = Enable();
    Counter right(c.OnSwipeRight);
    Press({50, 900});
    MoveBy(kRight, 600, 1);  // 60 px per second: under 100 px per half second
    Release();
    EXPECT_EQ(right.count, 0);
}

struct VerticalCase {
    float secondSensitivity;
    float further;  // pixels after the first swipe
    int swipes;
};

class VerticalStroke : public InputTest, public ::testing::WithParamInterface<VerticalCase> {};

// Vertical thresholds come from the width (324 px, then 486 px on 1080 x 1920); a second
// sensitivity of 0 asks for the whole height.
TEST_P(VerticalStroke, UsesTheWidthUnlessTheSecondSensitivityIsZero) {
    input->_secondVerticalSwipeSensitivity = GetParam().secondSensitivity;
    CInput& c = Enable();
    Counter up(c.OnSwipeUp), right(c.OnSwipeRight), left(c.OnSwipeLeft);
    Press({540, 100});
    MoveBy(kUp, 330);
    ASSERT_EQ(up.count, 1);
    MoveBy(kUp, GetParam().further);
    EXPECT_EQ(up.count, GetParam().swipes);
    EXPECT_EQ(right.count + left.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, VerticalStroke,
                         ::testing::Values(VerticalCase{0.55f, 480, 1}, VerticalCase{0.55f, 490, 2},
                                           VerticalCase{0.0f, 1910, 1}, VerticalCase{0.0f, 1920, 2}));

TEST_F(InputTest, ASwipeFiresBeforeTheDragEventThatCausedIt) {
    CInput& c = Enable();
    std::vector<std::string> fired;
    auto s = c.OnSwipeRight.Subscribe([&] { fired.push_back("swipe"); });
    auto d = c.OnDrag.Subscribe([&](const glm::vec2& p) { fired.push_back("drag " + std::to_string(int(p.x))); });
    Press({100, 900});
    MoveBy(kRight, 330);
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired[fired.size() - 2], "swipe");
    EXPECT_EQ(fired.back(), "drag 430");
}

}  // namespace
}  // namespace inputtest
