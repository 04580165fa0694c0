#pragma once
// A headless engine with an object to tween; frames of 1/64 s so times add up exactly.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace tweentest {

inline constexpr float kFrame = 1.0f / 64.0f;

struct TweenFixture : ::testing::Test {
    platform::Engine engine;
    platform::GameObject* object = platform::GameObject::Create("tweened");
    platform::Transform* transform = object->transform();

    void Run(float seconds) { engine.RunFor(seconds, kFrame); }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Tick(kFrame);
    }
};

}  // namespace tweentest
