/*
 * Checks the flat list that a renderer draws from: which canvases it holds, in what order, and
 * what each item carries. Build walks the live hierarchy and fills two arrays, one of items and
 * one of canvases, where a canvas names its items as a range of the first array. The tests build a
 * hierarchy, call Build once and compare names, rectangles and styles. Later changes to the
 * hierarchy would need another Build.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDrawList.h"

using namespace uitest;

namespace {

// Turns a canvas's range, from first up to but not including first + count, into object names, so
// that a wrong order shows up readably in a failure.
std::vector<std::string> Names(const UiDrawList& list, const UiDrawCanvas& canvas) {
    std::vector<std::string> names;
    for (std::size_t i = canvas.first; i < canvas.first + canvas.count; ++i)
        names.push_back(list.items()[i].graphic->gameObject()->name());
    return names;
}

TEST_F(UiTest, TheDrawListWalksCanvasesInSortingOrderAndGraphicsBackToFront) {
    // Made before the base canvas on purpose: the list must follow the sorting order, not the
    // order of creation.
    Canvas* top = MakeCanvas("top", 10);
    Canvas* base = MakeCanvas("base", 0, 2);
    MakeImage("topImage", top->transform(), {0, 0}, {10, 10});
    Image* back = MakeImage("back", base->transform(), {0, 0}, {100, 100});
    MakeImage("front", base->transform(), {0, 0}, {50, 50});
    MakeImage("child", back->transform(), {0, 0}, {20, 20});
    // A nested canvas without override draws with its parent, in hierarchy order ...
    GameObject* nested = MakeRect("nested", base->transform(), {0, 0}, {10, 10});
    nested->AddComponent<Canvas>();
    MakeImage("inNested", nested->transform(), {0, 0}, {5, 5});
    // ... one with override draws at its own order, and a disabled one hides its subtree.
    GameObject* popup = MakeRect("popup", base->transform(), {0, 0}, {10, 10});
    auto* popupCanvas = popup->AddComponent<Canvas>();
    popupCanvas->SetOverrideSorting(true);
    popupCanvas->SetSortingOrder(5);
    MakeImage("inPopup", popup->transform(), {0, 0}, {5, 5});
    GameObject* hidden = MakeRect("hidden", base->transform(), {0, 0}, {10, 10});
    hidden->AddComponent<Canvas>()->SetEnabled(false);
    MakeImage("inHidden", hidden->transform(), {0, 0}, {5, 5});

    UiDrawList list;
    list.Build();
    // The base, the popup and the top canvas. The nested canvas adds its graphics to the base's
    // range, and the disabled one adds neither an entry nor items.
    ASSERT_EQ(list.canvases().size(), 3u);
    EXPECT_EQ(list.canvases()[0].canvas, base);
    // Parents come before their children, and a whole subtree before the next sibling. That puts
    // the child of the back image before the front image, although it was made later.
    EXPECT_EQ(Names(list, list.canvases()[0]), (std::vector<std::string>{"back", "child", "front", "inNested"}));
    EXPECT_EQ(list.canvases()[1].sortingOrder, 5);
    EXPECT_EQ(Names(list, list.canvases()[1]), std::vector<std::string>{"inPopup"});
    EXPECT_EQ(Names(list, list.canvases()[2]), std::vector<std::string>{"topImage"});

    // The base canvas has the lowest order, so its first graphic is the first item of the whole
    // list. Its 100 units are 200 pixels at scale 2, from 540 - 100 to 540 + 100, and corner 2 is
    // the upper-right one.
    const UiDrawItem& backItem = list.items()[0];
    EXPECT_EQ(backItem.screenRect, (Rect{440, 860, 200, 200}));  // scale factor 2
    EXPECT_EQ(backItem.corners[2], glm::vec2(640, 1060));
    EXPECT_EQ(backItem.scale, 2.0f);
}

TEST_F(UiTest, DrawItemsCarryEffectiveAlphaStyleAndClipping) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* window = MakeRect("window", canvas->transform(), {0, 0}, {400, 400});
    window->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    window->AddComponent<RectMask2D>();
    GameObject* panel = MakeRect("panel", window->transform(), {0, 0}, {300, 300});
    // Groups multiply down the hierarchy, so graphics in the panel start from 0.5 x 0.5 = 0.25
    // before their own colour counts.
    panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);

    auto* bar = panel->AddComponent<RoundedImage>();
    bar->SetColor({1, 0, 0, 0.8f});
    bar->SetTint({0.5f, 1, 1, 1});
    bar->SetSprite(Sprite{"ui/bar", 64, 16});
    bar->SetType(ImageType::Filled);
    bar->SetFillAmount(1.5f);  // clamped
    bar->SetCornerRadius(12);

    auto* label = MakeRect("label", panel->transform(), {0, 0}, {200, 50})->AddComponent<Text>();
    label->SetText("LEVEL <color=#FF0000>3</color>");
    label->SetFontSize(36);
    label->SetAlignment(TextAnchor::MiddleCenter);
    GameObject* loose = MakeRect("loose", panel->transform(), {0, 0}, {10, 10});
    loose->AddComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
    loose->AddComponent<Image>();
    MakeImage("invisible", panel->transform(), {0, 0}, {10, 10})->SetColor(Colors::Clear);

    UiDrawList list;
    list.Build();
    ASSERT_EQ(list.items().size(), 3u);  // the transparent image is left out
    const UiDrawItem& b = list.items()[0];
    EXPECT_EQ(b.kind, GraphicKind::Image);
    // Both groups and the colour's own alpha: 0.5 x 0.5 x 0.8 = 0.2.
    EXPECT_NEAR(b.alpha, 0.2f, 1e-6f);
    // The tint multiplies the colour per channel: red 1 x 0.5.
    EXPECT_NEAR(b.color.x, 0.5f, 1e-6f);
    EXPECT_EQ(*b.sprite, (Sprite{"ui/bar", 64, 16}));
    EXPECT_EQ(b.imageType, ImageType::Filled);
    EXPECT_EQ(b.fillAmount, 1.0f);
    EXPECT_EQ(b.cornerRadius, 12.0f);
    EXPECT_TRUE(b.clipped);
    // The clip is the masked window's screen rectangle, 400 x 400 about (540, 960), not that of
    // the panel the bar sits on.
    EXPECT_EQ(b.clipRect, (Rect{340, 760, 400, 400}));

    const UiDrawItem& t = list.items()[1];
    EXPECT_EQ(t.kind, GraphicKind::Text);
    // The markup is already split: the plain start of the text is one run and the coloured digit
    // another.
    ASSERT_EQ(t.runs->size(), 2u);
    EXPECT_EQ((*t.runs)[1].text, "3");
    EXPECT_EQ(t.fontSize, 36);
    EXPECT_EQ(t.alignment, TextAnchor::MiddleCenter);

    EXPECT_EQ(list.items()[2].alpha, 1.0f);  // ignores the groups above it
}

}  // namespace
