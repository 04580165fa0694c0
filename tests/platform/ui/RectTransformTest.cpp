/*
 * Checks how UI rectangles turn anchors, pivot, offsets and canvas scale into screen pixels, and
 * that later changes reach the next read. Each test builds a small hierarchy under a canvas on the
 * fixture's 1080 x 1920 screen, changes it through setters, then compares screen rectangles, hit
 * tests or pointer rays with values worked out by hand. No frame is ticked between a change and
 * its check, so results must be brought up to date by the setter or by the read itself. Screen
 * coordinates start at the lower left with y upwards.
 */
#include "UiFixture.h"

using namespace uitest;

namespace {

// The tolerance of a thousandth of a pixel absorbs float rounding from scaling and rotation. Exact
// edge behaviour therefore needs its own hit tests and can't be proved through this helper.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// Positions and sizes are in canvas units, while the expected rectangle is in pixels, so the two
// differ by scaleFactor. The name becomes part of the test's name and must be unique and made of
// letters, digits or underscores.
struct LayoutCase {
    const char* name;
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    float scaleFactor;
    Rect expected;  // screen pixels on 1080 x 1920
};

struct RectMathTest : UiTest, ::testing::WithParamInterface<LayoutCase> {};

// The size is the anchor span plus sizeDelta, and the pivot sits at anchoredPosition from the
// anchors. For horizontalStretch the width is 1080 - 100 = 980, centred on 540, so x is 50. For
// offCentrePivot the pivot is the right edge at 540 + 100 = 640, so x is 640 - 200 = 440.
TEST_P(RectMathTest, AnchorsPivotAndOffsetsGiveTheScreenRectangle) {
    const auto& c = GetParam();
    Canvas* canvas = MakeCanvas("canvas", 0, c.scaleFactor);
    auto* go = GameObject::Create<RectTransform>("box", canvas->transform());
    Rt(go)->SetLayout(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);
    ExpectRect(Rt(go)->screenRect(), c.expected);
}

// At scale 2 a 100 x 50 box covers 200 x 100 pixels, so centredScaled starts at 540 - 100 = 440
// and 960 - 50 = 910. At scale 0.5 the canvas measures 2160 x 3840 units, which is why a full
// stretch still ends at 1080 x 1920 pixels.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectMathTest,
    ::testing::Values(
        LayoutCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 1, {490, 935, 100, 50}},
        LayoutCase{"centredScaled", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 2, {440, 910, 200, 100}},
        LayoutCase{"bottomLeftScaled", {0, 0}, {0, 0}, {0, 0}, {15, 25}, {100, 100}, 2, {30, 50, 200, 200}},
        LayoutCase{"topRightInset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, 1, {1020, 1860, 50, 50}},
        LayoutCase{"horizontalStretch", {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 0}, {-100, 80}, 1, {50, 960, 980, 80}},
        LayoutCase{"fullStretchHalfScale", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 0.5f, {0, 0, 1080, 1920}},
        LayoutCase{"offCentrePivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {100, 0}, {200, 100}, 1, {440, 960, 200, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// With stretched anchors the lower-left corner is offsetMin from anchorMin and the upper-right
// corner is offsetMax from anchorMax, so insets at the top and right are negative. The width is
// 1080 - 10 - 30 = 1040.
TEST_F(UiTest, OffsetsAreTheCornersDistancesFromTheirAnchors) {
    Canvas* canvas = MakeCanvas("canvas");
    auto* rt = Rt(GameObject::Create<RectTransform>("panel", canvas->transform()));
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    ExpectRect(rt->screenRect(), {10, 20, 1040, 1860});
    EXPECT_EQ(rt->offsetMin(), glm::vec2(10, 20));
    EXPECT_EQ(rt->offsetMax(), glm::vec2(-30, -40));
    // sizeDelta is offsetMax minus offsetMin: -30 - 10 = -40 and -40 - 20 = -60. All three are
    // views of one layout, so setting the offsets must also move this one.
    EXPECT_EQ(rt->sizeDelta(), glm::vec2(-40, -60));
}

// Every case reuses one canvas and scaler, so each case sets every property it depends on; a value
// left over from the case before would otherwise change the result.
TEST_F(UiTest, ScalerModesPickTheScaleFactor) {
    struct Case {
        ScaleMode mode;
        glm::vec2 reference;
        float match;
        int width, height;
        float expected;
        // Last and defaulted, so that cases can leave it out and get the blend by match.
        ScreenMatchMode matchMode = ScreenMatchMode::MatchWidthOrHeight;
    };
    // Match 0 takes the width ratio (540 / 1080 = 0.5) and match 1 the height ratio (3840 / 1920 =
    // 2). In between, the ratios blend by powers rather than linearly: 2160 / 1080 = 2 and 1920 /
    // 1920 = 1 at 0.5 give the square root of 2, not 1.5. Expand ignores match: the last case has
    // match 1, yet takes 0.5 over 2340 / 1920.
    const Case cases[] = {
        {ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0, 540, 960, 0.5f},
        {ScaleMode::ScaleWithScreenSize, {1080, 1920}, 1, 1080, 3840, 2.0f},
        {ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0.5f, 2160, 1920, std::sqrt(2.0f)},
        {ScaleMode::ConstantPixelSize, {1080, 1920}, 0, 400, 400, 1.0f},
        // Expand: the smaller ratio, so the whole reference fits (landscape goes by the height).
        {ScaleMode::ScaleWithScreenSize, {1080, 1920}, 0, 1920, 1080, 0.5625f, ScreenMatchMode::Expand},
        {ScaleMode::ScaleWithScreenSize, {1080, 1920}, 1, 540, 2340, 0.5f, ScreenMatchMode::Expand},
    };
    Canvas* canvas = MakeCanvas("canvas");
    auto* scaler = canvas->GetComponent<CanvasScaler>();
    for (const auto& c : cases) {
        scaler->SetUiScaleMode(c.mode);
        scaler->SetReferenceResolution(c.reference);
        scaler->SetMatchWidthOrHeight(c.match);
        scaler->SetScreenMatchMode(c.matchMode);
        Screen::SetSize(c.width, c.height);
        EXPECT_NEAR(canvas->scaleFactor(), c.expected, 1e-4f) << c.width << "x" << c.height;
        // The canvas always covers the whole screen, whatever its scale.
        ExpectRect(canvas->rectTransform()->screenRect(), {0, 0, float(c.width), float(c.height)});
    }
    // A scale factor of zero, or a reference with a zero side, would make the scale or its ratios
    // meaningless, so the setters throw instead of storing it.
    EXPECT_THROW(scaler->SetScaleFactor(0), OutOfRangeError);
    EXPECT_THROW(scaler->SetReferenceResolution({0, 10}), OutOfRangeError);
}

TEST_F(UiTest, ChildrenFollowTheirAnchorsWhenTheParentOrTheScreenChanges) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* panel = MakeRect("panel", canvas->transform(), {0, 0}, {400, 300});
    auto* stretched = Rt(GameObject::Create<RectTransform>("fill", panel->transform()));
    stretched->SetAnchors({0, 0}, {1, 1});
    stretched->SetOffsetMin({10, 10});
    stretched->SetOffsetMax({-10, -10});
    GameObject* corner = MakeRect("corner", panel->transform(), {-5, -5}, {20, 20}, {1, 1}, {1, 1});
    // Taken while the panel is 400 x 300. Growing the panel moves its upper-right corner away from
    // its pivot, so the local position has to change although the anchored position doesn't.
    const glm::vec3 cornerLocalBefore = Rt(corner)->localPosition();

    Rt(panel)->SetSizeDelta({600, 500});
    // The panel now spans 240 to 840 and 710 to 1210. The fill keeps its inset of 10 on each side,
    // and the corner box ends 5 short of the upper-right corner, at 835 and 1205.
    ExpectRect(stretched->screenRect(), {250, 720, 580, 480});
    ExpectRect(Rt(corner)->screenRect(), {815, 1185, 20, 20});
    EXPECT_EQ(Rt(corner)->anchoredPosition(), glm::vec2(-5, -5));
    // The push after the setter already moved the plain transform too.
    EXPECT_NE(Rt(corner)->localPosition(), cornerLocalBefore);
    // The transform's position is that of the pivot, here the box's upper-right corner: 840 - 5 =
    // 835.
    EXPECT_NEAR(corner->transform()->position().x, 835, 1e-3f);

    Screen::SetSize(720, 1280);
    // The new screen centre is (360, 640), so the panel's upper-right corner is at (660, 890). The
    // box ends at 655 and 885, and its size is unchanged because the scaler keeps a constant
    // factor.
    ExpectRect(Rt(corner)->screenRect(), {635, 865, 20, 20});
}

TEST_F(UiTest, ReparentingKeepsAnchoredPositionOrWorldPosition) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* left = MakeRect("left", canvas->transform(), {-200, 0}, {300, 300});
    GameObject* right = MakeRect("right", canvas->transform(), {200, 0}, {300, 300});

    GameObject* kept = MakeRect("keptLocal", left->transform(), {10, 20}, {50, 50});
    // With false the anchored position is kept and applied against the new parent, so the box
    // jumps 400 pixels to the right along with the parent's centre.
    Rt(kept)->SetParent(right->transform(), false);
    EXPECT_EQ(Rt(kept)->anchoredPosition(), glm::vec2(10, 20));
    ExpectRect(Rt(kept)->screenRect(), {540 + 200 + 10 - 25, 960 + 20 - 25, 50, 50});

    GameObject* stays = MakeRect("keptWorld", left->transform(), {10, 20}, {50, 50});
    const Rect before = Rt(stays)->screenRect();
    Rt(stays)->SetParent(right->transform(), true);
    ExpectRect(Rt(stays)->screenRect(), before);
    // The box's centre is at -200 + 10 = -190 from the canvas centre. Seen from the new parent's
    // centre at 200, that is -390.
    EXPECT_NEAR(Rt(stays)->anchoredPosition().x, -390, 1e-3f);
}

TEST_F(UiTest, SettingTheLocalPositionMovesTheAnchoredPosition) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* box = MakeRect("box", canvas->transform(), {0, 0}, {100, 100}, {0, 0});
    // Anchored at the canvas's lower-left corner, which is (-540, -960) from the canvas pivot.
    Rt(box)->SetLocalPosition({0, 0, 0});
    EXPECT_EQ(Rt(box)->anchoredPosition(), glm::vec2(540, 960));
    // Scaling works about the pivot, here the box's centre, so the 100 x 100 box grows to 200 x
    // 200 around (540, 960).
    Rt(box)->SetLocalScale({2, 2, 1});  // scale alone leaves it where it is
    EXPECT_EQ(Rt(box)->anchoredPosition(), glm::vec2(540, 960));
    ExpectRect(Rt(box)->screenRect(), {440, 860, 200, 200});
}

TEST_F(UiTest, RotatedRectanglesHitTestTheirOwnShape) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* bar = MakeRect("bar", canvas->transform(), {0, 0}, {400, 20});
    // A quarter turn makes the 400 x 20 bar 20 wide and 400 high. A point 150 above the centre is
    // then inside and one 150 to the right is outside, the reverse of the unrotated bar.
    // screenRect is the upright box around the turned corners.
    Rt(bar)->SetLocalEulerAngles({0, 0, 90});
    EXPECT_TRUE(Rt(bar)->ContainsScreenPoint({540, 960 + 150}));
    EXPECT_FALSE(Rt(bar)->ContainsScreenPoint({540 + 150, 960}));
    ExpectRect(Rt(bar)->screenRect(), {530, 760, 20, 400});
}

// Hit tests reuse the inverse world matrix; every kind of move must still be seen.
TEST_F(UiTest, HitTestsFollowMovesOfTheRectangleAndItsAncestors) {
    Canvas* canvas = MakeCanvas("canvas");
    GameObject* panel = MakeRect("panel", canvas->transform(), {0, 0}, {400, 400});
    GameObject* box = MakeRect("box", panel->transform(), {0, 0}, {20, 20});
    // This first hit test gives later ones something to reuse; without it the checks below could
    // pass even if a move left stale data behind.
    ASSERT_TRUE(Rt(box)->ContainsScreenPoint({540, 960}));

    Rt(box)->SetAnchoredPosition({100, 0});  // its own position
    EXPECT_FALSE(Rt(box)->ContainsScreenPoint({540, 960}));
    EXPECT_TRUE(Rt(box)->ContainsScreenPoint({640, 960}));

    Rt(panel)->SetAnchoredPosition({0, 200});  // an ancestor's position
    EXPECT_FALSE(Rt(box)->ContainsScreenPoint({640, 960}));
    EXPECT_TRUE(Rt(box)->ContainsScreenPoint({640, 1160}));

    // The scale doubles the box's offset from the panel as well as its size, so its centre goes
    // from 540 + 100 to 540 + 200 and it spans 720 to 760. The former centre at 640 now misses.
    Rt(panel)->SetLocalScale({2, 2, 1});  // an ancestor's scale
    EXPECT_TRUE(Rt(box)->ContainsScreenPoint({740, 1160}));
    EXPECT_FALSE(Rt(box)->ContainsScreenPoint({640, 1160}));

    Screen::SetSize(720, 1280);  // the canvas follows the screen
    EXPECT_TRUE(Rt(box)->ContainsScreenPoint({360 + 200, 640 + 200}));
}

// Layouts and hit tests are cached between changes; every kind of change must show in the very next
// read and pointer ray, without a frame in between. A canvas holds panel > row > item (an image).
struct LayoutChangeFixture {
    Canvas* canvas;
    GameObject* panel;
    RectTransform* row;
    GameObject* item;
};

struct LayoutChangeCase {
    const char* name;
    // A plain function pointer, so the lambdas in the case list can't capture; they reach what
    // they change through the fixture argument.
    void (*change)(LayoutChangeFixture&);
    Rect expected;  // the item's screen rectangle afterwards
};

struct LayoutChangeTest : UiTest, ::testing::WithParamInterface<LayoutChangeCase> {};

TEST_P(LayoutChangeTest, TheNextReadAndPointerRayShowTheChange) {
    LayoutChangeFixture f{};
    f.canvas = MakeCanvas("canvas");
    f.panel = MakeRect("panel", f.canvas->transform(), {0, 0}, {400, 400});
    f.row = Rt(GameObject::Create<RectTransform>("row", f.panel->transform()));
    f.row->SetAnchors({0, 0}, {1, 1});
    f.row->SetOffsetMin({10, 10});
    f.row->SetOffsetMax({-10, -10});
    f.item = GameObject::Create<RectTransform>("item", f.row);
    // The item fills the left half of the row and its full height. The row spans 350 to 730 and
    // 770 to 1150, so the item starts at (350, 770) and measures 190 x 380.
    Rt(f.item)->SetLayout({0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    f.item->AddComponent<Image>();
    // Warm every cache first.
    ExpectRect(Rt(f.item)->screenRect(), {350, 770, 190, 380});
    // Fatal on failure: if the ray misses before the change, the checks after it would say nothing
    // about the change.
    ASSERT_EQ(EventSystem::Current().Raycast({445, 960}).gameObject.Get(), f.item);

    GetParam().change(f);

    const Rect& e = GetParam().expected;
    ExpectRect(Rt(f.item)->screenRect(), e);
    const glm::vec2 centre = e.center();
    // The probes lie half a pixel to either side of the expected edges, so a stale rectangle that
    // is off by a pixel or more fails at least one of them. The panel and the row carry no
    // graphic, so the points outside can't be checked against a hit on them.
    const glm::vec2 inside[] = {centre, {e.xMin() + 0.5f, e.yMin() + 0.5f}, {e.xMax() - 0.5f, e.yMax() - 0.5f}};
    const glm::vec2 outside[] = {{e.xMin() - 0.5f, centre.y},
                                 {e.xMax() + 0.5f, centre.y},
                                 {centre.x, e.yMin() - 0.5f},
                                 {centre.x, e.yMax() + 0.5f}};
    for (const glm::vec2& p : inside)
        EXPECT_EQ(EventSystem::Current().Raycast(p).gameObject.Get(), f.item) << p.x << "," << p.y;
    for (const glm::vec2& p : outside)
        EXPECT_NE(EventSystem::Current().Raycast(p).gameObject.Get(), f.item) << p.x << "," << p.y;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayoutChangeTest,
    ::testing::Values(
        LayoutChangeCase{"grandparentSize",
                         [](LayoutChangeFixture& f) {
                             // The panel now spans 240 to 840 and the row 250 to 830, so half of
                             // the row's 580 is 290.
                             UiTest::Rt(f.panel)->SetSizeDelta({600, 400});
                         },
                         {250, 770, 290, 380}},
        LayoutChangeCase{"parentAnchors",
                         [](LayoutChangeFixture& f) {
                             // Anchors change while the position and sizeDelta stay. The row's
                             // anchor span is 540 to 740, less 20 in sizeDelta, which leaves 550
                             // to 730, and the item takes half of those 180.
                             f.row->SetAnchors({0.5f, 0}, {1, 1});
                         },
                         {550, 770, 90, 380}},
        LayoutChangeCase{"parentPosition",
                         [](LayoutChangeFixture& f) {
                             f.row->SetAnchoredPosition({30, 0});
                         },
                         {380, 770, 190, 380}},
        LayoutChangeCase{"ownSize",
                         [](LayoutChangeFixture& f) {
                             // The size grows about the item's centre at (445, 960): 190 + 20 =
                             // 210 wide and 380 - 80 = 300 high.
                             UiTest::Rt(f.item)->SetSizeDelta({20, -80});
                         },
                         {340, 810, 210, 300}},
        LayoutChangeCase{"grandparentPivot",
                         [](LayoutChangeFixture& f) {
                             // The anchored position now places the panel's lower-left corner at
                             // the screen centre, so everything below it shifts by (200, 200).
                             UiTest::Rt(f.panel)->SetPivot({0, 0});
                         },
                         {550, 970, 190, 380}},
        LayoutChangeCase{"newParent",
                         [](LayoutChangeFixture& f) { UiTest::Rt(f.item)->SetParent(f.panel->transform(), false); },
                         {340, 760, 200, 400}},
        LayoutChangeCase{"screenSize", [](LayoutChangeFixture&) { Screen::SetSize(720, 1280); }, {170, 450, 190, 380}},
        LayoutChangeCase{"canvasScale",
                         [](LayoutChangeFixture& f) { f.canvas->GetComponent<CanvasScaler>()->SetScaleFactor(2); },
                         {160, 580, 380, 760}},
        LayoutChangeCase{"parentRotation",
                         [](LayoutChangeFixture& f) {
                             // The row turns about its centre at (540, 960), which carries the
                             // item from the left half to the lower half: 380 wide and 190 high.
                             f.row->SetLocalEulerAngles({0, 0, 90});
                         },
                         {350, 770, 380, 190}}),
    [](const auto& info) { return std::string(info.param.name); });

// Scaled canvases map screen points without an inverse matrix: the edges must stay exact (lower and
// left inclusive, upper and right exclusive).
TEST_F(UiTest, HitTestEdgesStayExactOnScaledCanvases) {
    for (float scale : {0.5f, 1.0f, 2.0f}) {
        Canvas* canvas = MakeCanvas("canvas", 0, scale);
        // With anchor and pivot both at the lower left, the edges are plain products of the scale.
        // At scale 0.5 the box runs from (50, 100) to (75, 120), values that floats hold exactly.
        GameObject* box = MakeRect("box", canvas->transform(), {0, 0}, {0, 0}, {0, 0}, {0, 0});
        Rt(box)->SetAnchoredPosition({100, 200});
        Rt(box)->SetSizeDelta({50, 40});
        const glm::vec2 lo = glm::vec2(100, 200) * scale, hi = glm::vec2(150, 240) * scale;
        EXPECT_TRUE(Rt(box)->ContainsScreenPoint(lo)) << scale;
        EXPECT_TRUE(Rt(box)->ContainsScreenPoint({lo.x, hi.y - 0.25f})) << scale;
        EXPECT_FALSE(Rt(box)->ContainsScreenPoint({hi.x, lo.y})) << scale;
        EXPECT_FALSE(Rt(box)->ContainsScreenPoint({lo.x, hi.y})) << scale;
        // Local points are measured from the pivot in canvas units, so the upper-right corner
        // gives the box's size at each scale.
        EXPECT_EQ(Rt(box)->ScreenPointToLocalPoint(hi), glm::vec2(50, 40)) << scale;
        // Removed at once so that each scale is tested with its own canvas alone.
        GameObject::DestroyImmediate(canvas->gameObject());
    }
}

}  // namespace

namespace {

TEST_F(UiTest, TheScreenRefusesEmptySizesAndANewSizeResetsTheSafeArea) {
    int changes = 0;
    auto sub = Screen::OnChanged().Subscribe([&] { ++changes; });
    Screen::SetSize(1080, 2340);
    Screen::SetSafeArea({0, 80, 1080, 2180});
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 80, 1080, 2180}));
    // The size, the safe area and the orientation each notify once. The fixture's own SetSize ran
    // before the subscription and isn't counted.
    EXPECT_EQ(changes, 3);
    Screen::SetSize(2340, 1080);
    EXPECT_EQ(Screen::safeArea(), (Rect{0, 0, 2340, 1080}));
    EXPECT_THROW(Screen::SetSize(0, 100), OutOfRangeError);
    // The refused size is not stored in part: the previous width is still in force.
    EXPECT_EQ(Screen::width(), 2340);
    Screen::SetDpi(0);
    EXPECT_EQ(Screen::density(), 1.0f);  // unknown dpi counts as density 1
}

}  // namespace
