// Pointer input through the GUI: windows on the static canvas above the full-screen input surface
// the gameplay listens to (on its own canvas beneath the windows, as in the game scene).
#include "gui/GuiFixture.h"

#include <memory>

#include "gui/GentleAnimation.h"
#include "gui/Modal.h"
#include "input/InputSurface.h"
#include "platform/scene3d/Animator.h"
#include "platform/ui/Animation.h"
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
// Windows whose close animation takes a while, one per kind of animation.
class FadingButtonWindow final : public TestWindow {
public:
    FadingButtonWindow() { _animationType = AnimationType::CrossFade; }
};
class AnimatorButtonWindow final : public TestWindow {
public:
    AnimatorButtonWindow() { _animationType = AnimationType::Animator; }
};
class GentleButtonWindow final : public TestWindow {
public:
    GentleButtonWindow() { _animationType = AnimationType::GentleAnimation; }
};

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

// A legacy animation with an "open" and a 0.5 s "close" clip, stepped by a GentleAnimation.
void AddGentleAnimation(GameObject& root) {
    auto* animation = root.AddComponent<platform::ui::Animation>();
    for (auto [name, length] : {std::pair{"open", 0.3f}, std::pair{"close", 0.5f}}) {
        auto clip = std::make_shared<platform::ui::AnimationClip>(name);
        clip->SetCurve("", platform::ui::AnimatedProperty::LocalScaleX,
                       platform::ui::AnimationCurve::Linear(0, 1, length, 1));
        animation->AddClip(clip);
    }
    root.AddComponent<kelvane::utils::GentleAnimation>();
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
        RegisterWindow<FadingButtonWindow>(*rig.pool, [](FadingButtonWindow&, GameObject& root) { AddButton(root); });
        RegisterWindow<AnimatorButtonWindow>(*rig.pool, [](AnimatorButtonWindow&, GameObject& root) {
            AddButton(root);
            // Clips without trigger transitions: the window waits the clip's length, and the static
            // canvas (which blocks input during "Open"/"Close" states) stays out of it.
            root.AddComponent<platform::Animator>(OpenCloseController());
        });
        RegisterWindow<GentleButtonWindow>(*rig.pool, [](GentleButtonWindow&, GameObject& root) {
            AddButton(root);
            AddGentleAnimation(root);
        });
        auto* inputCanvas = GameObject::Create<RectTransform>("InputCanvas");
        inputCanvas->AddComponent<platform::ui::Canvas>()->SetSortingOrder(-10);
        inputCanvas->AddComponent<platform::ui::GraphicRaycaster>();
        surface = tarnwick::common::input::CreateInputSurface(inputCanvas->transform())
                      ->GetComponent<platform::ui::PointerEventTrigger>();
        ASSERT_NE(surface, nullptr);
        subscriptions.Add(
            surface->onPointerDown.Subscribe([this](const platform::ui::PointerEventData&) { ++surfaceDowns; }));
        subscriptions.Add(
            surface->onPointerClick.Subscribe([this](const platform::ui::PointerEventData&) { ++surfaceClicks; }));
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
    static bool Gone(platform::Component* window) { return !window->gameObject()->activeSelf(); }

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

// The button closes its own window, as "Rate", "Close" or "Play" do. From that moment the window
// takes no tap -- a double tap does not act twice -- and taps reach the game beneath it, while it
// is still seen until its close animation ends some frames later; its next showing takes taps
// again.
TEST_F(PointerTest, AClosingWindowTakesNoTapsUntilItsCloseAnimationEnds) {
    struct Case {
        const char* kind;
        GuiType type;
    };
    const Case cases[] = {
        {"cross-fade", GuiType::Of<FadingButtonWindow>()},
        {"animator", GuiType::Of<AnimatorButtonWindow>()},
        {"gentle animation", GuiType::Of<GentleButtonWindow>()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        surfaceDowns = 0;
        int taken = 0;
        GuiControllerBase* window = gui().ShowWindow(c.type, DisplayMode::Screen, nullptr);
        engine.RunFor(1.1f);  // opened
        auto* button = window->gameObject()->GetComponentInChildren<platform::ui::Button>();
        platform::Subscription closes = button->onClick.Subscribe([&] {
            ++taken;
            gui().Close(window);
        });

        Click(kOnButton);
        EXPECT_EQ(taken, 1);
        int framesClosing = 0;
        while (!Gone(window) && framesClosing < 600) {
            Click(kOnButton);
            Frames();
            ++framesClosing;
        }
        EXPECT_GE(framesClosing, 10);  // the animation ran over many later frames, tapped in each
        EXPECT_EQ(taken, 1);
        EXPECT_EQ(surfaceDowns, framesClosing);  // as if the window were gone already

        closes.Dispose();
        EXPECT_EQ(gui().ShowWindow(c.type, DisplayMode::Screen, nullptr), window);  // the same pooled copy
        engine.RunFor(1.1f);
        platform::Subscription counts = button->onClick.Subscribe([&] { ++taken; });
        Click(kOnButton);
        EXPECT_EQ(taken, 2);
    }
}

// A closing dialog lets taps through to its backdrop, which stays until the dialog is gone and
// does not close it a second time; the screen beneath waits for it.
TEST_F(PointerTest, AClosingDialogsButtonsAndBackdropTakeNoTapsAndTheScreenBelowWaits) {
    ShowWithButton<ButtonWindow>();
    auto* dialog = gui().Show<FadingButtonWindow>(DisplayMode::DialogAddFront);
    engine.RunFor(0.5f);
    gui().Close(dialog);
    ASSERT_FALSE(Gone(dialog));
    Click(kOnButton);      // the dialog's button, over the screen's
    Click(kBesideButton);  // the backdrop
    Frames();
    EXPECT_EQ(buttonClicks, 0);
    EXPECT_EQ(surfaceDowns, 0);
    EXPECT_FALSE(log.Has(platform::LogType::Warning, "Cannot close screen"));
    engine.RunFor(0.5f);
    ASSERT_TRUE(Gone(dialog));
    EXPECT_EQ(gui().ModalObject(), nullptr);
    Click(kOnButton);
    EXPECT_EQ(buttonClicks, 1);  // the screen's
}

}  // namespace
}  // namespace guitest
