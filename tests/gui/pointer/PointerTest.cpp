// Pointer input through the GUI: windows on the static canvas above the full-screen input surface
// the gameplay listens to (on its own canvas beneath the windows, as in the game scene).
#include "gui/GuiFixture.h"

#include <memory>

#include "input/InputSurface.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventTrigger.h"
#include "platform/ui/Selectable.h"

namespace guitest {
namespace {

using platform::ui::RectTransform;

constexpr glm::vec2 kOnButton{540, 960};  // the button sits in the middle of the screen
constexpr glm::vec2 kBesideButton{100, 100};

class ButtonWindow final : public TestWindow {};
class AnimatedButtonWindow final : public TestWindow {};

// A 300 x 150 button in the middle of the window.
void AddButton(GameObject& root) {
    auto* object = GameObject::Create<RectTransform>("Button", root.transform());
    static_cast<RectTransform*>(object->transform())
        ->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 150});
    object->AddComponent<platform::ui::Image>();
    object->AddComponent<platform::ui::Button>();
}

platform::AnimatorControllerPtr OpenCloseController() {
    auto c = std::make_shared<platform::AnimatorController>();
    c->AddClip({"open", 1.0f, false, {}});
    c->AddClip({"close", 1.0f, false, {}});
    c->AddState({"Open", "open", 1.0f, ""});
    c->AddState({"Close", "close", 1.0f, ""});
    return c;
}

struct PointerTest : GuiTest {
    platform::ui::PointerEventTrigger* surface = nullptr;
    int surfaceDowns = 0, surfaceClicks = 0, buttonClicks = 0;
    platform::DisposableBag subscriptions;

    void SetUp() override {
        GuiTest::SetUp();
        RegisterWindow<ButtonWindow>(*rig.pool, [](ButtonWindow&, GameObject& root) { AddButton(root); });
        RegisterWindow<AnimatedButtonWindow>(*rig.pool, [](AnimatedButtonWindow&, GameObject& root) {
            AddButton(root);
            root.AddComponent<platform::Animator>(OpenCloseController());
        });
        auto* inputCanvas = GameObject::Create<RectTransform>("InputCanvas");
        inputCanvas->AddComponent<platform::ui::Canvas>()->SetSortingOrder(-10);
        inputCanvas->AddComponent<platform::ui::GraphicRaycaster>();
        surface = tarnwick::common::input::CreateInputSurface(inputCanvas->transform())
                      ->GetComponent<platform::ui::PointerEventTrigger>();
        ASSERT_NE(surface, nullptr);
        subscriptions.Add(surface->onPointerDown.Subscribe([this](const platform::ui::PointerEventData&) { ++surfaceDowns; }));
        subscriptions.Add(surface->onPointerClick.Subscribe([this](const platform::ui::PointerEventData&) { ++surfaceClicks; }));
    }

    // Shows the window and counts its button's clicks.
    template <class W>
    W* ShowWithButton() {
        W* window = gui().template Show<W>(DisplayMode::Screen);
        EXPECT_NE(window, nullptr);
        auto* button = window->gameObject()->template GetComponentInChildren<platform::ui::Button>();
        EXPECT_NE(button, nullptr);
        subscriptions.Add(button->onClick.Subscribe([this] { ++buttonClicks; }));
        Frames(2);  // opened, and the static canvas has listed the window's animators
        return window;
    }

    static void Click(glm::vec2 at) {
        auto& events = platform::ui::EventSystem::Current();
        events.PointerDown(0, at);
        events.PointerUp(0, at);
    }
};

TEST_F(PointerTest, AClickOnAButtonAboveTheSurfaceReachesTheButtonOnly) {
    ShowWithButton<ButtonWindow>();
    struct Case {
        glm::vec2 at;
        int buttonClicks, surfaceDowns, surfaceClicks;  // totals after the click
    };
    const Case cases[] = {
        {kOnButton, 1, 0, 0},
        {kBesideButton, 1, 1, 1},  // the window itself does not stop rays: the surface gets it
        {kOnButton, 2, 1, 1},
    };
    for (const Case& c : cases) {
        Click(c.at);
        EXPECT_EQ(buttonClicks, c.buttonClicks) << c.at.x << "," << c.at.y;
        EXPECT_EQ(surfaceDowns, c.surfaceDowns) << c.at.x << "," << c.at.y;
        EXPECT_EQ(surfaceClicks, c.surfaceClicks) << c.at.x << "," << c.at.y;
    }
}

TEST_F(PointerTest, AWindowAnimatorHalfwayThroughOpenMakesTheInterfaceNonInteractiveForThatFrame) {
    auto* window = ShowWithButton<AnimatedButtonWindow>();
    auto* animator = window->gameObject()->GetComponent<platform::Animator>();
    ASSERT_NE(animator, nullptr);

    animator->Play("Open", 0, 0.5f);  // one frame later still about halfway
    Frames();
    Click(kOnButton);
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(surfaceDowns, 0);  // the blocked button still covers the surface

    animator->Play("Open", 0, 1.0f);  // finished: the next frame gives the interface back
    Frames();
    Click(kOnButton);
    EXPECT_EQ(buttonClicks, 1);
    EXPECT_EQ(surfaceDowns, 0);
}

}  // namespace
}  // namespace guitest
