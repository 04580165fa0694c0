#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/FramePacer.h"

namespace {

using platform::FramePacer;

TEST(FramePacerTest, AWaitingLoopKeepsTheCadenceAndStartsLateFramesAtOnce) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(30);
    const double interval = 1.0 / 30;
    EXPECT_DOUBLE_EQ(pacer.Reserve(10.0), 10.0);                  // the first frame runs at once
    EXPECT_DOUBLE_EQ(pacer.Reserve(10.005), 10.0 + interval);     // a quick frame waits for its slot
    EXPECT_DOUBLE_EQ(pacer.Reserve(10.04), 10.0 + 2 * interval);  // slots follow the cadence, not the wake-up
    EXPECT_DOUBLE_EQ(pacer.Reserve(10.5), 10.5);                  // a late frame does not catch up
    EXPECT_DOUBLE_EQ(pacer.Reserve(10.51), 10.5 + interval);
}

TEST(FramePacerTest, WithoutATargetEveryFrameRunsAtOnce) {
    FramePacer pacer;
    for (int target : {-1, 0}) {
        pacer.SetTargetFrameRate(target);
        EXPECT_EQ(pacer.targetFrameRate(), -1);
        EXPECT_EQ(pacer.interval(), 0.0);
        EXPECT_DOUBLE_EQ(pacer.Reserve(3.0), 3.0);
        EXPECT_DOUBLE_EQ(pacer.Reserve(3.001), 3.001);
        EXPECT_TRUE(pacer.Due(3.002));
        EXPECT_TRUE(pacer.Due(3.0021));
    }
}

// Animation frames of displays of several refresh rates, each arriving early or late by up to the
// jitter: over 20 s the frames that run come to the target (or to the display's rate when it is
// slower), and no two run closer than one display frame apart.
TEST(FramePacerTest, AnimationFramesAreSkippedDownToTheTarget) {
    struct Case {
        double displayHz;
        int target;
        double expectedFps;
        double jitter = 0.001;  // seconds
    };
    const Case cases[] = {{60, 30, 30},
                          {60, 60, 60},
                          {75, 60, 60},
                          {120, 30, 30},
                          {120, 60, 60},
                          {144, 60, 60},
                          {144, 30, 30},
                          {30, 60, 30},
                          // A page under load is offered about as many frames as its target, unevenly.
                          {31, 30, 30, 0.006},
                          {33, 30, 30, 0.006},
                          {27, 30, 27, 0.006}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayHz << " Hz at target " << c.target);
        std::uniform_real_distribution<double> jitter(-c.jitter, c.jitter);
        FramePacer pacer;
        pacer.SetTargetFrameRate(c.target);
        const double seconds = 20;
        int ran = 0;
        double previous = -1;
        double shortest = 1;
        for (int frame = 0; frame < static_cast<int>(seconds * c.displayHz); ++frame) {
            const double now = 100.0 + frame / c.displayHz + jitter(random);
            if (!pacer.Due(now)) continue;
            ++ran;
            if (previous >= 0) shortest = std::min(shortest, now - previous);
            previous = now;
        }
        EXPECT_NEAR(ran / seconds, c.expectedFps, c.expectedFps * 0.02);
        EXPECT_GT(shortest, 1.0 / c.displayHz - 2 * c.jitter - 0.0005);
    }
}

TEST(FramePacerTest, AnAnimationFrameAfterALongPauseRunsAndThePaceStartsAgain) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(30);
    EXPECT_TRUE(pacer.Due(1.0));
    EXPECT_FALSE(pacer.Due(1.0 + 1.0 / 60));
    EXPECT_TRUE(pacer.Due(9.0));  // a tab hidden for seconds
    EXPECT_FALSE(pacer.Due(9.0 + 1.0 / 60));
    EXPECT_TRUE(pacer.Due(9.0 + 2.0 / 60));
}

}  // namespace
