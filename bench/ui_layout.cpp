// Layout and hit-testing of one screen of 200 interface elements: a root canvas with a
// scale-with-screen-size scaler, a content rectangle holding five panels (canvas groups; one of them
// a nested canvas sorted above the rest, one half transparent), three rows per panel and, in every
// row, buttons with their labels, images and texts, all anchored to their parents.
// Each iteration forces a relayout, reads every element's screen rectangle and sends pointer rays
// at five points. Target: under 50 microseconds in Release.
//   BM_ScreenResize   the screen switches between 1080 x 1920 and 1080 x 2340 (new scale factor)
//   BM_ParentResize   the content rectangle's size changes (everything below follows its anchors)
//   BM_RaycastOnly    the five pointer rays alone, the layout unchanged
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace {

using platform::GameObject;
using platform::ui::RectTransform;

constexpr int kElements = 200;
constexpr int kPanels = 5;
constexpr int kRowsPerPanel = 3;
constexpr int kItemsPerRow = 12;

struct UiScreen {
    platform::Engine engine;
    RectTransform* content = nullptr;
    std::vector<RectTransform*> elements;  // every rectangle below the canvas
    std::array<glm::vec2, 5> points{};     // where the pointer rays go

    UiScreen() {
        platform::Debug::SetOutputEnabled(false);
        platform::ui::Screen::SetSize(1080, 1920);
        auto* canvasObject = GameObject::Create<RectTransform>("Canvas");
        auto* scaler = canvasObject->AddComponent<platform::ui::CanvasScaler>();
        scaler->SetUiScaleMode(platform::ui::ScaleMode::ScaleWithScreenSize);
        scaler->SetReferenceResolution({1080, 1920});
        scaler->SetMatchWidthOrHeight(0.5f);
        canvasObject->AddComponent<platform::ui::Canvas>();
        canvasObject->AddComponent<platform::ui::GraphicRaycaster>();

        content = Add("Content", canvasObject->transform(), {0, 0}, {1, 1}, {40, 60}, {-40, -60});
        for (int p = 0; p < kPanels && !Full(); ++p) {
            const float bottom = static_cast<float>(p) / kPanels, top = static_cast<float>(p + 1) / kPanels;
            RectTransform* panel = Add("Panel", content, {0, bottom}, {1, top}, {0, 8}, {0, -8});
            panel->gameObject()->AddComponent<platform::ui::Image>()->SetColor({0.1f, 0.1f, 0.2f, 1});
            auto* group = panel->gameObject()->AddComponent<platform::ui::CanvasGroup>();
            if (p == 1) group->SetAlpha(0.5f);
            if (p == 3) {  // a dialog-like panel drawn above the rest
                auto* nested = panel->gameObject()->AddComponent<platform::ui::Canvas>();
                nested->SetOverrideSorting(true);
                nested->SetSortingOrder(5);
                panel->gameObject()->AddComponent<platform::ui::GraphicRaycaster>();
            }
            for (int r = 0; r < kRowsPerPanel && !Full(); ++r) {
                const float rb = static_cast<float>(r) / kRowsPerPanel, rt = static_cast<float>(r + 1) / kRowsPerPanel;
                RectTransform* row = Add("Row", panel, {0, rb}, {1, rt}, {10, 4}, {-10, -4});
                for (int i = 0; i < kItemsPerRow && !Full(); ++i) AddItem(row, i);
            }
        }
        const std::array<glm::vec2, 5> at = {glm::vec2{540, 960}, {100, 300}, {980, 1700}, {540, 1200}, {5, 5}};
        points = at;
        engine.Tick(1.0f / 60.0f);
    }

    bool Full() const { return static_cast<int>(elements.size()) >= kElements; }

    RectTransform* Add(const char* name, platform::Transform* parent, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 offsetMin, glm::vec2 offsetMax) {
        auto* rect = static_cast<RectTransform*>(GameObject::Create<RectTransform>(name, parent)->transform());
        rect->SetLayout(anchorMin, anchorMax, {0.5f, 0.5f}, {0, 0}, {0, 0});
        rect->SetOffsetMin(offsetMin);
        rect->SetOffsetMax(offsetMax);
        elements.push_back(rect);
        return rect;
    }

    // Items alternate: a button with a label child, an image, a text.
    void AddItem(RectTransform* row, int i) {
        const float left = static_cast<float>(i) / kItemsPerRow, right = static_cast<float>(i + 1) / kItemsPerRow;
        RectTransform* item = Add("Item", row, {left, 0}, {right, 1}, {3, 3}, {-3, -3});
        GameObject* o = item->gameObject();
        switch (i % 3) {
            case 0: {
                o->AddComponent<platform::ui::Image>();
                o->AddComponent<platform::ui::Button>();
                if (!Full()) {
                    RectTransform* label = Add("Label", item, {0, 0}, {1, 1}, {2, 2}, {-2, -2});
                    auto* text = label->gameObject()->AddComponent<platform::ui::Text>();
                    text->SetText("<color=#FFCC00>Buy</color>");
                    text->SetRaycastTarget(false);
                }
                break;
            }
            case 1: o->AddComponent<platform::ui::Image>()->SetSprite("coin"); break;
            default: o->AddComponent<platform::ui::Text>()->SetText("1250"); break;
        }
    }

    // Reads every rectangle and casts the pointer rays; returns a checksum so nothing is skipped.
    float ReadAndHitTest() const {
        float sum = 0;
        for (const RectTransform* e : elements) {
            const platform::ui::Rect r = e->screenRect();
            sum += r.x + r.y + r.width + r.height;
        }
        auto& events = platform::ui::EventSystem::Current();
        for (const glm::vec2& p : points) sum += events.Raycast(p).isValid() ? 1.0f : 0.0f;
        return sum;
    }

    int Hits() const {
        int hits = 0;
        for (const glm::vec2& p : points) hits += platform::ui::EventSystem::Current().Raycast(p).isValid() ? 1 : 0;
        return hits;
    }
};

void Report(benchmark::State& state, const UiScreen& screen) {
    state.counters["elements"] = static_cast<double>(screen.elements.size());
    state.counters["hits"] = screen.Hits();
}

void BM_ScreenResize(benchmark::State& state) {
    UiScreen screen;
    bool tall = false;
    for (auto _ : state) {
        tall = !tall;
        platform::ui::Screen::SetSize(1080, tall ? 2340 : 1920);
        benchmark::DoNotOptimize(screen.ReadAndHitTest());
    }
    Report(state, screen);
}
BENCHMARK(BM_ScreenResize);

void BM_ParentResize(benchmark::State& state) {
    UiScreen screen;
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        screen.content->SetOffsetMax(wide ? glm::vec2(-20, -40) : glm::vec2(-40, -60));
        benchmark::DoNotOptimize(screen.ReadAndHitTest());
    }
    Report(state, screen);
}
BENCHMARK(BM_ParentResize);

void BM_RaycastOnly(benchmark::State& state) {
    UiScreen screen;
    for (auto _ : state) benchmark::DoNotOptimize(screen.Hits());
    Report(state, screen);
}
BENCHMARK(BM_RaycastOnly);

}  // namespace
