/*
 * Exercises buttons, toggles, toggle groups and the paged scroll view through simulated touches.
 * Each fixture builds its controls on one canvas. Touches go through the current EventSystem, so
 * hit testing and event routing take part in the results. Tests compare callback counts, recorded
 * values, tints and screen rectangles with what the gesture should cause. The paging tests also
 * run engine frames, because snapping and late layout need time to pass.
 */
#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/PageScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"

using namespace uitest;

namespace {

// Controls placed at {0, 0} on the canvas are centred on this screen point, so a tap here hits
// them.
const glm::vec2 kCentre{540, 960};

struct ControlsTest : UiTest {
    Canvas* canvas = nullptr;
    void SetUp() override {
        UiTest::SetUp();
        canvas = MakeCanvas("canvas");
    }
    // The button sits on an Image, which gives it both a surface for rays to hit and a graphic
    // whose tint shows its state.
    Button* MakeButton(glm::vec2 position = {0, 0}) {
        return MakeImage("button", canvas->transform(), position, {200, 100})->gameObject()->AddComponent<Button>();
    }
};

TEST_F(ControlsTest, AButtonClicksOnlyWhileInteractableAndTintsItsState) {
    Button* button = MakeButton();
    auto* image = button->GetComponent<Image>();
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    int clicks = 0;
    auto sub = button->onClick.Subscribe([&] { ++clicks; });
    // A default ColorBlock supplies the expected tints, so the test relies on the button keeping
    // its default colours.
    const ColorBlock colors;

    EventSystem::Current().PointerDown(0, kCentre);
    EXPECT_EQ(image->tint(), colors.pressedColor);
    EventSystem::Current().PointerUp(0, kCentre);
    EXPECT_EQ(image->tint(), colors.normalColor);  // the lifted touch left the button
    EXPECT_EQ(clicks, 1);

    struct Case {
        const char* name;
        std::function<void(bool)> block;
    };
    // Each entry blocks the button when called with true and releases it with false, which leaves
    // it ready for the next entry.
    const Case blockers[] = {
        {"own flag", [&](bool on) { button->SetInteractable(!on); }},
        {"canvas group", [&](bool on) { group->SetInteractable(!on); }},
        {"component disabled", [&](bool on) { button->SetEnabled(!on); }},
    };
    for (const auto& b : blockers) {
        b.block(true);
        EXPECT_EQ(image->tint(), colors.disabledColor) << b.name;
        // Both routes to a click are tried, the touch and the direct Press() call, and neither may
        // raise the count while the button is blocked.
        Tap(kCentre);
        button->Press();
        EXPECT_EQ(clicks, 1) << b.name;
        b.block(false);
        EXPECT_EQ(image->tint(), colors.normalColor) << b.name;
    }
    Tap(kCentre);
    EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, ANonInteractableButtonStillShieldsWhatIsBelow) {
    auto* below = MakeButton();
    // Created second at the same place, this button is the later sibling and lies on top. It takes
    // the tap and drops it, and the tap does not fall through.
    Button* above = MakeButton();
    above->SetInteractable(false);
    int belowClicks = 0;
    auto sub = below->onClick.Subscribe([&] { ++belowClicks; });
    Tap(kCentre);
    EXPECT_EQ(belowClicks, 0);
}

TEST_F(ControlsTest, AToggleStreamGivesTheCurrentStateOnSubscribeThenEveryChange) {
    auto* toggle = MakeImage("toggle", canvas->transform(), {0, 0}, {100, 100})->gameObject()->AddComponent<Toggle>();
    auto* check = MakeImage("check", toggle->transform(), {0, 0}, {50, 50});
    // The mark covers the middle of the toggle. With its raycast target off, the tap at the centre
    // lands on the toggle's own image.
    check->SetRaycastTarget(false);
    toggle->SetGraphic(check);
    // Setting the state without notifying still has to refresh the check graphic, which the alpha
    // of 1 confirms.
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(check->tint().w, 1.0f);

    std::vector<bool> seen;
    auto sub = toggle->OnValueChangedAsStream().Subscribe([&](const bool& v) { seen.push_back(v); });
    EXPECT_EQ(seen, std::vector<bool>{true});
    // The subscription has already delivered the current true. This tap adds false, the repeated
    // false adds nothing and the last call adds true.
    Tap(kCentre);
    toggle->SetIsOn(false);  // already off: no news
    toggle->SetIsOn(true);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
    toggle->SetInteractable(false);
    Tap(kCentre);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(check->tint().w, 1.0f);
}

TEST_F(ControlsTest, AToggleGroupKeepsOneOn) {
    auto* group = canvas->gameObject()->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    // The toggles end up centred at screen x 240, 540 and 840, which the taps below aim at.
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeImage("t", canvas->transform(), {-300.0f + 300.0f * float(i), 0}, {100, 100})
                      ->gameObject()
                      ->AddComponent<Toggle>();
        t->SetGroup(group);
        toggles.push_back(t);
    }
    Tap({240, 960});
    Tap({840, 960});
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{toggles[2]});
    Tap({840, 960});  // switching the last one off is refused
    EXPECT_TRUE(toggles[2]->isOn());
    // Once switching off is allowed, the same tap that was refused above leaves the group with
    // none on.
    group->SetAllowSwitchOff(true);
    Tap({840, 960});
    EXPECT_FALSE(group->AnyTogglesOn());
}

// Adds a three-page scroll view to the canvas of the base fixture and records each reported page
// change in order.
struct PageScrollTest : ControlsTest {
    PageScrollView* view = nullptr;
    RectTransform* content = nullptr;
    std::vector<int> changes;
    Subscription changed;
    Button* buttonOnFirstPage = nullptr;

    void SetUp() override {
        ControlsTest::SetUp();
        // Viewport 600 x 400 in the middle of the screen: x 240..840.
        Image* viewport = MakeImage("viewport", canvas->transform(), {0, 0}, {600, 400});
        viewport->gameObject()->AddComponent<RectMask2D>();
        view = viewport->gameObject()->AddComponent<PageScrollView>();
        content = Rt(GameObject::Create<RectTransform>("content", viewport->transform()));
        for (int i = 0; i < 3; ++i) {
            // The 10 x 10 size is only a placeholder, since the view resizes its pages to the
            // viewport.
            auto* page = MakeImage("page" + std::to_string(i), content, {0, 0}, {10, 10});
            // Rays go through the pages to the viewport image, apart from the cell on the first
            // page. That cell spans x 490..590, so drags starting at x 700 miss it.
            page->SetRaycastTarget(false);
            if (i == 0)
                buttonOnFirstPage =
                    MakeImage("cell", page->transform(), {0, 0}, {100, 100})->gameObject()->AddComponent<Button>();
        }
        view->SetContent(content);
        changed = view->OnPageChanged.Subscribe([this](const int& p) { changes.push_back(p); });
    }
    Rect PageRect(int i) const { return Rt(content->gameObject()->Child(std::size_t(i)))->screenRect(); }
    // A drag that takes `seconds` of real time, one frame per step.
    void SlowDrag(glm::vec2 from, glm::vec2 to, float seconds) {
        auto& es = EventSystem::Current();
        const int steps = 10;
        es.PointerDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            // Time advances before each move, so the pointer's speed is the distance divided by
            // `seconds`. The tenth move reaches `to`, and the release follows there without a
            // further frame.
            engine.Tick(seconds / steps);
            es.PointerMove(0, from + (to - from) * (float(i) / steps));
        }
        es.PointerUp(0, to);
    }
};

TEST_F(PageScrollTest, PagesAreViewportWideAndSideBySide) {
    EXPECT_EQ(view->pageCount(), 3);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(PageRect(0), (Rect{240, 760, 600, 400}));
    // Page 2 starts two viewport widths after page 0: 240 + 2 * 600 = 1440.
    EXPECT_EQ(PageRect(2), (Rect{1440, 760, 600, 400}));
}

TEST_F(PageScrollTest, ADragSnapsToTheNextPageOrBackAndReportsTheChange) {
    struct Case {
        const char* name;
        float dx, seconds;
        int expectedPage;
    };
    // The cases build on each other: the page goes 0, 1, 1, 2, 2, 1. The two 60-pixel drags differ
    // only in speed, about 120 against 3600 pixels per second, and only the fast one turns the
    // page.
    const Case cases[] = {
        {"far enough to the left", -200, 0.5f, 1},   {"short and slow: back", -60, 0.5f, 1},
        {"short quick flick", -60, 1.0f / 60.0f, 2}, {"past the last page", -400, 0.5f, 2},
        {"far enough to the right", 200, 0.5f, 1},
    };
    std::vector<int> expectedChanges;
    for (const auto& c : cases) {
        const int before = view->currentPage();
        SlowDrag({700, 960}, {700 + c.dx, 960}, c.seconds);
        // The extra 0.05 s lets the snap finish, so the page can be compared with its exact
        // resting place.
        engine.RunFor(view->snapDuration + 0.05f);
        EXPECT_EQ(view->currentPage(), c.expectedPage) << c.name;
        // Snapping back to the same page must not be reported, so the expected list grows only
        // when the page differs.
        if (c.expectedPage != before) expectedChanges.push_back(c.expectedPage);
        EXPECT_EQ(changes, expectedChanges) << c.name;
        EXPECT_FALSE(view->isMoving()) << c.name;
        EXPECT_EQ(PageRect(c.expectedPage), (Rect{240, 760, 600, 400})) << c.name;
    }
}

TEST_F(PageScrollTest, ScrollToPageAnimatesOrJumpsAndRefusesMissingPages) {
    view->ScrollToPage(2);
    // The change is reported when the scroll starts, before any frame has moved the content.
    EXPECT_EQ(changes, std::vector<int>{2});
    EXPECT_TRUE(view->isMoving());
    engine.Tick(view->snapDuration / 2);
    const float midway = PageRect(2).x;
    // Only the range is checked: page 2 travels from x 1440 to 240, and its exact midpoint would
    // depend on the easing.
    EXPECT_GT(midway, 240.0f);
    EXPECT_LT(midway, 1440.0f);
    engine.RunFor(view->snapDuration);
    EXPECT_EQ(PageRect(2).x, 240.0f);

    // Without animation the content is in place at once, so no frame is run before the check.
    view->ScrollToPage(0, false);
    EXPECT_EQ(PageRect(0).x, 240.0f);
    EXPECT_EQ(changes, (std::vector<int>{2, 0}));
    EXPECT_THROW(view->ScrollToPage(3), OutOfRangeError);
    EXPECT_THROW(view->ScrollToPage(-1), OutOfRangeError);
}

TEST_F(PageScrollTest, WithHorizontalScrollingOffDragsMoveNothingButTapsStillClick) {
    int clicks = 0;
    auto sub = buttonOnFirstPage->onClick.Subscribe([&] { ++clicks; });
    view->SetHorizontal(false);
    // This 400-pixel drag is twice as long as one that turns the page when horizontal scrolling is
    // on.
    SlowDrag({700, 960}, {300, 960}, 0.5f);
    engine.RunFor(0.5f);
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_EQ(PageRect(0).x, 240.0f);
    EXPECT_TRUE(changes.empty());
    Tap(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PageScrollTest, PagesAddedLaterAreLaidOutOnTheNextFrame) {
    MakeImage("page3", content, {0, 0}, {10, 10});
    // The new page gets its size and place during this frame: x = 240 + 3 * 600 = 2040.
    engine.Tick(1.0f / 60.0f);
    EXPECT_EQ(view->pageCount(), 4);
    EXPECT_EQ(PageRect(3), (Rect{2040, 760, 600, 400}));
}

}  // namespace
