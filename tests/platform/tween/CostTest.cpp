#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "platform/tween/Shortcuts.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenFixture.h"

using namespace platform;
using namespace platform::tween;

// A thousand tweens running together must stay a small part of a frame. The bound is loose
// (sanitized debug builds on a busy machine); the figure is printed for comparison.
TEST(TweenCost, AThousandConcurrentTweensAreCheap) {
    Engine engine;
    std::vector<float> values(500, 0.0f);
    for (int i = 0; i < 500; ++i) {
        GameObject* object = GameObject::Create("t" + std::to_string(i));
        Scale(object->transform(), 2.0f, 100.0f).SetLoops(-1, LoopType::Yoyo);
        float* slot = &values[static_cast<std::size_t>(i)];
        To<float>([slot] { return *slot; }, [slot](const float& v) { *slot = v; }, 1.0f, 100.0f)
            .SetUpdate(UpdatePhase::Late);
    }
    ASSERT_EQ(ActiveCount(), 1000);
    engine.Tick(tweentest::kFrame);
    constexpr int kFrames = 120;
    auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) engine.Tick(tweentest::kFrame);
    double perFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count() / kFrames;
    std::printf("1000 tweens: %.3f ms per frame\n", perFrameMs);
    RecordProperty("perFrameMs", std::to_string(perFrameMs));
    EXPECT_LT(perFrameMs, 16.0);
    EXPECT_EQ(ActiveCount(), 1000);
}
