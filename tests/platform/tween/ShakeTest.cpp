/*
 * Shakes a transform's position and checks the offsets frame by frame. A shake must stay within
 * its strength on each axis, return exactly to where it began, and keep to whole units when
 * snapping is on. Completion is noticed through a callback that sets a flag, which the frame loops
 * watch.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenFixture.h"

using namespace platform;
using namespace platform::tween;

namespace {
struct ShakeTest : tweentest::TweenFixture {
    // Runs a shake frame by frame; returns the largest offset seen on each axis.
    glm::vec3 ShakeAndTrack(const ShakeDef& def) {
        // Taken before the shake is created, as both the offsets and the final comparison are
        // measured from it.
        glm::vec3 start = transform->localPosition();
        glm::vec3 largest(0.0f);
        bool done = false;
        ShakePosition(transform, def).OnComplete([&] { done = true; });
        // The limit of 1000 frames, about 15.6 s, makes a shake that never completes fail the
        // check below instead of hanging.
        for (int i = 0; i < 1000 && !done; ++i) {
            Frames(1);
            largest = glm::max(largest, glm::abs(transform->localPosition() - start));
        }
        EXPECT_TRUE(done);
        EXPECT_EQ(transform->localPosition(), start) << "a shake ends where it began";
        return largest;
    }
};
}  // namespace

TEST_F(ShakeTest, ReturnsToItsStartAndStaysWithinItsStrength) {
    // A fixed seed makes the random directions the same on each run.
    Random::InitState(7);
    struct Case {
        ShakeDef def;
        glm::vec3 position;
    };
    const Case cases[] = {
        {{0.5f, glm::vec3(1.0f, 2.0f, 0.5f), 10, 90.0f, false, true}, glm::vec3(3, 1, -2)},
        {{1.0f, glm::vec3(0.4f, 0.4f, 0.0f), 30, 180.0f, false, false}, glm::vec3(0.5f)},
        {{0.5f, glm::vec3(2.0f), 10, 45.0f, true, true}, glm::vec3(1, 1, 1)},
    };
    for (const Case& c : cases) {
        transform->SetLocalPosition(c.position);
        glm::vec3 largest = ShakeAndTrack(c.def);
        // The margin allows for float rounding when the start is subtracted from the position.
        for (int axis = 0; axis < 3; ++axis) EXPECT_LE(largest[axis], c.def.strength[axis] + 1e-5f) << "axis " << axis;
        EXPECT_GT(largest.x, 0.0f) << "it did shake";
    }
}

TEST_F(ShakeTest, StraightShakeMovesOnlyAlongItsStrength) {
    // A wall-hit camera shake: along x only, the fewest oscillations, no randomness, fading out.
    transform->SetLocalPosition(glm::vec3(0, 5, -10));
    float mostPositive = 0;
    bool done = false;
    ShakePosition(transform, 0.1f, glm::vec3(0.3f, 0, 0), 0, 0.0f, false, true).OnComplete([&] { done = true; });
    while (!done) {
        Frames(1);
        mostPositive = std::max(mostPositive, transform->localPosition().x);
        EXPECT_FLOAT_EQ(transform->localPosition().y, 5.0f);
        EXPECT_FLOAT_EQ(transform->localPosition().z, -10.0f);
    }
    // The 0.1 s shake spans only about seven frames, so the sampled peak may miss the true one
    // slightly.
    EXPECT_NEAR(mostPositive, 0.3f, 0.05f);
    EXPECT_EQ(transform->localPosition(), glm::vec3(0, 5, -10));
}

TEST_F(ShakeTest, SnappingKeepsWholeUnits) {
    transform->SetLocalPosition(glm::vec3(2, 0, 0));
    ShakePosition(transform, 0.5f, glm::vec3(3.0f), 10, 90.0f, true);
    // 40 frames are 0.625 s, so the check covers the whole 0.5 s shake and the rest after it.
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        glm::vec3 p = transform->localPosition();
        EXPECT_EQ(p, glm::round(p));
    }
}
