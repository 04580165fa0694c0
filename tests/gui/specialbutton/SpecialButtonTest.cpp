/*
 * Drives a button through real pointer events and checks its press animation, click, long press,
 * locks, and sound and vibration requests. The fixture makes a canvas; a test then calls
 * MakeButton and, where it needs sound and vibration, PublishServices, in either order. Down and
 * Up go through the event system at the middle of the screen, where the button lies, and Frames
 * lets the animation and timers run. Clicks and long presses are logged in order in one list, so a
 * test can compare both what happened and in which sequence.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contracts/CSound.h"
#include "contracts/CVibrationsManager.h"
#include "core/Container.h"
#include "gui/specialbutton/SpecialButton.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/device/Application.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

namespace {

using kelvane::hypercasual::CSound;
using kelvane::hypercasual::SoundType;
using kelvane::modules::CVibrationsManager;
using kelvane::ui::tutorial::SpecialButton;
using platform::GameObject;
using platform::ui::EventSystem;
using platform::ui::RectTransform;
using tarnwick::common::App;
using tarnwick::common::Modules;

constexpr float kFrame = 1.0f / 60.0f;

struct SpecialButtonTest : ::testing::Test {
    platform::Engine engine;
    GameObject* canvas = nullptr;
    SpecialButton* button = nullptr;
    std::shared_ptr<CSound> sound;
    std::shared_ptr<CVibrationsManager> vibro;
    platform::DisposableBag registrations;
    std::vector<SoundType> sounds;
    std::vector<int> vibrations;
    std::vector<std::string> events;
    // Holds the button and service subscriptions, whose callbacks write into the lists above;
    // being declared last, it is destroyed before them.
    platform::DisposableBag taps;

    void SetUp() override {
        platform::ui::Screen::SetSize(1080, 1920);
        platform::QualitySettings::Reset();
        canvas = GameObject::Create<RectTransform>("Canvas");
        canvas->AddComponent<platform::ui::CanvasScaler>();
        canvas->AddComponent<platform::ui::Canvas>();
        canvas->AddComponent<platform::ui::GraphicRaycaster>();
    }
    void TearDown() override {
        // The service containers are reached through static calls and outlive the fixture, so a
        // registration left behind would give services to a later test that expects none.
        registrations.Clear();
        platform::QualitySettings::Reset();
    }

    // A 400 x 200 button in the middle of the screen; `configure` runs before it wakes.
    SpecialButton* MakeButton(const std::function<void(SpecialButton&)>& configure = nullptr) {
        auto* go = GameObject::Create<RectTransform>("playBtn", canvas->transform());
        // Kept inactive while the components are added, so that the button wakes at
        // SetActive(true) with its configuration already in place.
        go->SetActive(false);
        static_cast<RectTransform*>(go->transform())
            ->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
        go->AddComponent<platform::ui::Image>();
        button = go->AddComponent<SpecialButton>();
        if (configure) configure(*button);
        go->SetActive(true);
        taps.Add(button->onClick.Subscribe([this] { events.push_back("click"); }));
        taps.Add(button->onLongPress.Subscribe([this] { events.push_back("long"); }));
        return button;
    }
    // Sound and vibration go into two different containers, and the button has to find both by
    // itself. A test that skips this call runs without services.
    void PublishServices() {
        auto* owner = GameObject::Create("Services");
        sound = CSound::Get(owner, "");
        vibro = CVibrationsManager::Get(owner, "");
        registrations.Add(App::Common().Register(sound));
        registrations.Add(Modules::All().Register(vibro));
        taps.Add(sound->PlaySound.Subscribe([this](const SoundType& s) { sounds.push_back(s); }));
        taps.Add(vibro->PlayVibration.Subscribe([this](const std::int32_t& v) { vibrations.push_back(v); }));
    }
    RectTransform* Target() const { return static_cast<RectTransform*>(button->transform()); }
    // Half of the 1080 x 1920 screen set in SetUp; the two have to change together or the presses
    // miss the button.
    static glm::vec2 Centre() { return {540, 960}; }
    // Takes seconds, not a number of frames.
    void Frames(float seconds) { engine.RunFor(seconds, kFrame); }
    static void Down() { EventSystem::Current().PointerDown(0, Centre()); }
    static void Up() { EventSystem::Current().PointerUp(0, Centre()); }
};

TEST_F(SpecialButtonTest, PressShrinksThenReleaseOvershootsAndSettlesWithoutMoving) {
    PublishServices();
    MakeButton();
    engine.Tick(kFrame);
    const glm::vec2 start = Target()->anchoredPosition();

    Down();
    // Long enough for the shrink to finish, so the scale rests at 0.95. After release it peaks at
    // 1.05 and then returns to 1, and the button counts as pressed until that last part is over.
    Frames(0.1f);
    EXPECT_FLOAT_EQ(Target()->localScale().x, 0.95f);
    EXPECT_TRUE(button->PointerPressed());
    Up();
    Frames(0.06f);
    EXPECT_FLOAT_EQ(Target()->localScale().x, 1.05f);
    EXPECT_TRUE(button->PointerPressed());
    Frames(0.1f);
    EXPECT_FLOAT_EQ(Target()->localScale().y, 1.0f);
    EXPECT_FALSE(button->PointerPressed());
    EXPECT_EQ(Target()->anchoredPosition(), start);
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
    EXPECT_EQ(sounds, (std::vector<SoundType>{SoundType::ButtonClick}));
    EXPECT_EQ(vibrations, (std::vector<int>{5}));
}

TEST_F(SpecialButtonTest, WorkingScalesComeFromTheFirstPressAndKeepTheAnimationPivotInPlace) {
    MakeButton([](SpecialButton& b) { b.AnimationPivot = {0.0f, 0.0f}; });
    // Set after the button woke but before its first press, so the working scales must be taken
    // from 2: 2 * 0.95 = 1.9 and 2 * 1.05 = 2.1.
    Target()->SetLocalScale(glm::vec3(2.0f));
    engine.Tick(kFrame);
    const glm::vec3 corner = Target()->GetWorldCorners()[0];

    Down();
    Frames(0.1f);
    EXPECT_FLOAT_EQ(button->NormalAnimationScale().x, 2.0f);
    EXPECT_FLOAT_EQ(button->MinAnimationScale().x, 1.9f);
    EXPECT_FLOAT_EQ(button->MaxAnimationScale().x, 2.1f);
    EXPECT_FLOAT_EQ(Target()->localScale().x, 1.9f);
    // The rect is 400 x 200 around its centre, so going from scale 2 to 1.9 would move this corner
    // by 20 and 10 canvas units. The animation has to shift the button by as much to hold the
    // corner within 0.01.
    const glm::vec3 pressed = Target()->GetWorldCorners()[0];
    EXPECT_NEAR(pressed.x, corner.x, 0.01f);
    EXPECT_NEAR(pressed.y, corner.y, 0.01f);
    Up();
    Frames(0.2f);
    const glm::vec3 settled = Target()->GetWorldCorners()[0];
    EXPECT_NEAR(settled.x, corner.x, 0.01f);
    EXPECT_FLOAT_EQ(Target()->localScale().x, 2.0f);
}

TEST_F(SpecialButtonTest, LongPressFiresAndSwallowsTheClickButStillSoundsAndVibrates) {
    PublishServices();
    MakeButton([](SpecialButton& b) { b.HandlesLongPress = true; });
    engine.Tick(kFrame);
    Down();
    // The long press fires while the pointer is still down, and the release that follows must not
    // add a click.
    Frames(1.05f);
    EXPECT_EQ(events, (std::vector<std::string>{"long"}));
    Up();
    EXPECT_EQ(events, (std::vector<std::string>{"long"}));
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(vibrations.size(), 1u);

    // A short press afterwards clicks normally.
    Down();
    Frames(0.2f);
    Up();
    EXPECT_EQ(events, (std::vector<std::string>{"long", "click"}));
}

TEST_F(SpecialButtonTest, ReleasingBeforeTheTimeoutCancelsTheLongPress) {
    MakeButton([](SpecialButton& b) { b.HandlesLongPress = true; });
    engine.Tick(kFrame);
    Down();
    Frames(0.5f);
    Up();
    // Together with the 0.5 s hold this is 1.5 s since the press, longer than the 1.05 s after
    // which a held press has fired, so a timer left running would show up as "long".
    Frames(1.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
}

TEST_F(SpecialButtonTest, StaysOffUntilEveryLockOwnerHasUnlocked) {
    MakeButton();
    int a = 0, b = 0;
    struct Step {
        bool locked;
        const void* owner;
        bool enabledAfter;
    };
    // Owners are told apart by address; the values of a and b are not used. Owner a locks twice
    // and unlocks once, yet the unlock by b switches the button on, so a repeated lock by one
    // owner counts once. Unlocking again without a lock changes nothing.
    const Step steps[] = {{true, &a, false},  {true, &b, false}, {true, &a, false},
                          {false, &a, false}, {false, &b, true}, {false, &b, true}};
    for (const auto& step : steps) {
        button->Lock(step.locked, step.owner);
        EXPECT_EQ(button->enabled(), step.enabledAfter);
    }
    button->Lock(true, &a);
    Down();
    Up();
    EXPECT_TRUE(events.empty());
}

TEST_F(SpecialButtonTest, AtTheLowestQualityItClicksWithoutAnimating) {
    PublishServices();
    // Set before the button is made, so that it finds the low level when it wakes and turns its
    // animation off.
    platform::QualitySettings::SetQualityLevel(0);
    MakeButton();
    engine.Tick(kFrame);
    EXPECT_FALSE(button->EnableAnimation);
    Down();
    Frames(0.1f);
    EXPECT_FLOAT_EQ(Target()->localScale().x, 1.0f);
    EXPECT_FALSE(button->PointerPressed());
    Up();
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
    EXPECT_EQ(sounds.size(), 1u);
    EXPECT_EQ(vibrations.size(), 1u);
}

TEST_F(SpecialButtonTest, ClicksBeforeTheServicesExistRequestNothingAndPickThemUpLater) {
    MakeButton();
    engine.Tick(kFrame);
    Down();
    Up();
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
    EXPECT_FALSE(button->HasServices());

    PublishServices();
    engine.Tick(kFrame);
    EXPECT_TRUE(button->HasServices());
    Down();
    Up();
    // One sound for two clicks: the click made before the services existed is not kept and played
    // later.
    EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(SpecialButtonTest, BeforeClickCallbacksRunFirstAndCanBeRemoved) {
    MakeButton();
    engine.Tick(kFrame);
    // There are two ways to register: this one returns an id for the remove call, the other a
    // subscription to dispose. Both run in the order they were added, ahead of onClick.
    const int id = button->AddBeforeClickListner([this] { events.push_back("before"); });
    auto sub = button->beforeClick([this] { events.push_back("before2"); });
    Down();
    Up();
    EXPECT_EQ(events, (std::vector<std::string>{"before", "before2", "click"}));
    button->RemoveBeforeClickListner(id);
    sub.Dispose();
    events.clear();
    Down();
    Up();
    EXPECT_EQ(events, (std::vector<std::string>{"click"}));
}

// The button's interactable state changes during a press (a window that stops taking input, a
// purchase that becomes affordable); whatever the order, it ends at its normal scale.
TEST_F(SpecialButtonTest, APressAcrossAChangeOfInteractableEndsAtTheNormalScale) {
    struct Case {
        const char* name;
        bool pressedBefore;  // working scales already taken by an earlier press
        bool atDown, atUp;   // interactable
    };
    const Case cases[] = {
        {"first press starts off, ends on", false, false, true},
        {"a later press starts off, ends on", true, false, true},
        {"starts on, ends off", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeButton();
        engine.Tick(kFrame);
        if (c.pressedBefore) {
            Down();
            Up();
            Frames(0.2f);
        }
        button->SetInteractable(c.atDown);
        Down();
        Frames(0.1f);
        button->SetInteractable(c.atUp);
        Up();
        // Covers the whole release animation, which the first test sees finished after 0.16 s.
        Frames(0.2f);
        EXPECT_EQ(Target()->localScale(), glm::vec3(1.0f));
        EXPECT_FALSE(button->PointerPressed());
        // The next case puts its button in the same place, so the old one is destroyed and a frame
        // run before it is made.
        GameObject::Destroy(button->gameObject());
        engine.Tick(kFrame);
    }
}

TEST_F(SpecialButtonTest, DisablingMidPressPutsTheTargetBack) {
    MakeButton();
    engine.Tick(kFrame);
    Down();
    Frames(0.1f);
    button->gameObject()->SetActive(false);
    // Checked without running a frame: an inactive button gets no more updates to finish its
    // animation, so the scale must be restored during the deactivation itself.
    EXPECT_FLOAT_EQ(Target()->localScale().x, 1.0f);
    EXPECT_FALSE(button->PointerPressed());
}

}  // namespace
