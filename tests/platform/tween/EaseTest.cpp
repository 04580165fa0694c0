/*
 * Pins the easing curves to known values at the start, middle and end of their run, and checks
 * that a curve's name parses back to the same curve. One table drives the main test, so a curve is
 * covered once it has a row there. A second test sweeps the back curves, whose results leave the 0
 * to 1 range between the ends.
 */
#include <gtest/gtest.h>

#include "platform/tween/Ease.h"

using namespace platform::tween;

namespace {
struct EaseCase {
    Ease ease;
    // An In curve and its Out partner mirror each other, so their values here add up to 1: InQuad
    // 0.25 and OutQuad 0.75.
    float atHalf;
};

// Reference values of the standard curves at t = 0.5.
const EaseCase kCases[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InQuint, 0.03125f},     {Ease::OutQuint, 0.96875f},
    {Ease::InOutQuint, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InCirc, 0.1339746f},    {Ease::OutCirc, 0.8660254f},
    {Ease::InOutCirc, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};
}  // namespace

TEST(Ease, EveryCurveRunsFromZeroToOneThroughItsMidpoint) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)));
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.atHalf, 1e-5f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        // Progress outside [0, 1] is clamped.
        EXPECT_FLOAT_EQ(Evaluate(c.ease, -0.5f), 0.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 2.0f), 1.0f);
        Ease parsed = Ease::Linear;
        ASSERT_TRUE(TryParseEase(EaseName(c.ease), parsed));
        EXPECT_EQ(parsed, c.ease);
    }
    Ease unused;
    EXPECT_FALSE(TryParseEase("Wobbly", unused));
}

TEST(Ease, BackCurvesOvershootAndTheDefaultIsOutQuad) {
    float peak = 0;
    // Only progress is clamped, not the result: a curve held at 1 would fail the 1.05 bound below.
    for (int i = 0; i <= 100; ++i) peak = std::max(peak, Evaluate(Ease::OutBack, i / 100.0f));
    EXPECT_GT(peak, 1.05f);
    float dip = 0;
    for (int i = 0; i <= 100; ++i) dip = std::min(dip, Evaluate(Ease::InBack, i / 100.0f));
    EXPECT_LT(dip, -0.05f);
    EXPECT_EQ(kDefaultEase, Ease::OutQuad);
}
