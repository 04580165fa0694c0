#pragma once
// Shared set-up for the UI tests: an engine, a known screen, and helpers that build canvases,
// rectangles and images in a line each.
#include <gtest/gtest.h>

#include "platform/Engine.h"
#include "platform/Errors.h"
#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace uitest {

using namespace platform;
using namespace platform::ui;

struct UiTest : ::testing::Test {
    Engine engine;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        Screen::SetDpi(160);  // density 1: thresholds in points equal pixels
    }

    static RectTransform* Rt(GameObject* g) { return static_cast<RectTransform*>(g->transform()); }

    // A root screen-space canvas with a pointer-ray receiver.
    static Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0, float scaleFactor = 1) {
        auto* go = GameObject::Create<RectTransform>(name);
        auto* scaler = go->AddComponent<CanvasScaler>();
        scaler->SetScaleFactor(scaleFactor);
        auto* canvas = go->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        go->AddComponent<GraphicRaycaster>();
        return canvas;
    }

    // A rectangle with both anchors at `anchor` of its parent.
    static GameObject* MakeRect(const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
                                glm::vec2 anchor = glm::vec2(0.5f), glm::vec2 pivot = glm::vec2(0.5f)) {
        auto* go = GameObject::Create<RectTransform>(name, parent);
        Rt(go)->SetLayout(anchor, anchor, pivot, position, size);
        return go;
    }

    static Image* MakeImage(const std::string& name, Transform* parent, glm::vec2 position, glm::vec2 size,
                            glm::vec2 anchor = glm::vec2(0.5f)) {
        return MakeRect(name, parent, position, size, anchor)->AddComponent<Image>();
    }

    // Pointer helpers (pointer 0 unless told).
    static void Tap(glm::vec2 p, int id = 0) {
        EventSystem::Current().PointerDown(id, p);
        EventSystem::Current().PointerUp(id, p);
    }
    // Press at `from`, move in `steps` equal steps to `to`, release there.
    static void Drag(glm::vec2 from, glm::vec2 to, int steps = 4, int id = 0) {
        auto& es = EventSystem::Current();
        es.PointerDown(id, from);
        for (int i = 1; i <= steps; ++i) es.PointerMove(id, from + (to - from) * (float(i) / float(steps)));
        es.PointerUp(id, to);
    }
};

}  // namespace uitest
