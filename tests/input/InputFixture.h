#pragma once
// An engine with a screen, a canvas holding the input surface, and an MInput bound to it; helpers
// that press, move and release pointer 0 through the event system one frame at a time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Container.h"
#include "input/InputSurface.h"
#include "input/MInput.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace inputtest {

using namespace platform;
using namespace platform::ui;
using tarnwick::common::Modules;
using tarnwick::common::input::CInput;
using tarnwick::common::input::MInput;

constexpr float kFrame = 1.0f / 60.0f;

struct InputTest : ::testing::Test {
    Engine engine;
    Canvas* canvas = nullptr;
    Image* surface = nullptr;
    MInput* input = nullptr;
    GameObject* inputObject = nullptr;
    glm::vec2 pointer{0.0f};

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Screen::SetDpi(160);  // density 1: the drag threshold is 10 pixels
        auto* canvasObject = GameObject::Create<RectTransform>("Canvas");
        canvas = canvasObject->AddComponent<Canvas>();
        canvasObject->AddComponent<GraphicRaycaster>();
        surface = tarnwick::common::input::CreateInputSurface(canvasObject->transform());
        inputObject = GameObject::Create("Input");
        inputObject->SetActive(false);
        input = inputObject->AddComponent<MInput>();
        input->_inputImage = surface;
        input->_inputRectTransform = static_cast<RectTransform*>(surface->transform());
    }

    // Enables the module with the settings made so far.
    CInput& Enable() {
        inputObject->SetActive(true);
        return *input->Contract();
    }
    CInput& Contract() { return *input->Contract(); }

    static void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) Engine::Current().Tick(kFrame);
    }
    void Press(glm::vec2 p) {
        pointer = p;
        EventSystem::Current().PointerDown(0, p);
    }
    // One move per frame, `step` pixels at a time, until `distance` more has been covered.
    void MoveBy(glm::vec2 direction, float distance, float step = 10) {
        for (float done = 0; done + step <= distance + 1e-3f; done += step) {
            Frame();
            pointer += direction * step;
            EventSystem::Current().PointerMove(0, pointer);
        }
    }
    void Release() { EventSystem::Current().PointerUp(0, pointer); }
};

// Counts every firing of a signal without arguments.
struct Counter {
    int count = 0;
    Subscription sub;
    explicit Counter(Signal<>& s) : sub(s.Subscribe([this] { ++count; })) {}
};

}  // namespace inputtest
