/*
 * Builds interface pieces in code by stacking small helpers: Node creates an object with its
 * rectangle, Rounded gives an object a rounded image, Panel joins the two, and labels, buttons,
 * switches and icons are assembled from these. The order of creation matters, because later
 * siblings draw over earlier ones. Two components defined here act after building: SwitchLook
 * follows its toggle, and GridLayout places its children when Arrange is called.
 */
#include "screens/ScreenKit.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>

#include "gui/effects/PortraitColumn.h"
#include "gui/effects/SafeArea.h"
#include "gui/localization/LocalizedText.h"

namespace kelvane::hypercasual::screens {

using platform::GameObject;
using platform::ui::Color;
using platform::ui::RectTransform;

// The cast is unchecked, so the object must have been created with a RectTransform, as Node does.
RectTransform* RectOf(GameObject* object) { return static_cast<RectTransform*>(object->transform()); }

GameObject* Node(platform::Transform* parent, const std::string& name, const Box& box) {
    auto* object = GameObject::Create<RectTransform>(name, parent);
    RectOf(object)->SetLayout(box.anchorMin, box.anchorMax, box.pivot, box.position, box.size);
    return object;
}

// Two nested objects: the outer one is fitted to the safe area, and the column inside it is
// limited within that area. The caller gets the inner one, so its content obeys both.
GameObject* SafePanel(platform::Transform* parent) {
    auto* safeArea = Node(parent, "SafeArea", Box::Fill());
    safeArea->AddComponent<SafeAreaFitter>();
    auto* column = Node(safeArea->transform(), "Column", Box::Fill());
    column->AddComponent<gui::PortraitColumn>();
    return column;
}

platform::ui::RoundedImage* Rounded(GameObject* object, const Color& color, float radius, bool raycastTarget) {
    auto* image = object->AddComponent<platform::ui::RoundedImage>();
    image->SetColor(color);
    image->SetCornerRadius(radius);
    image->SetRaycastTarget(raycastTarget);
    return image;
}

platform::ui::RoundedImage* Panel(platform::Transform* parent, const std::string& name, const Box& box,
                                  const Color& color, float radius) {
    return Rounded(Node(parent, name, box), color, radius);
}

// Searching backwards from position 0 can match only at the very start, so "STR_PLAY" is a key
// while "MY_STR_PLAY" is plain text.
bool IsLocaleKey(std::string_view text) { return text.rfind("STR_", 0) == 0; }

platform::ui::Text* Label(platform::Transform* parent, const std::string& name, const Box& box, const std::string& text,
                          float fontSize, const Color& color, bool bold, platform::ui::TextAnchor alignment) {
    auto* label = Node(parent, name, box)->AddComponent<platform::ui::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->SetColor(color);
    label->SetAlignment(alignment);
    label->SetFontStyle(bold ? platform::ui::FontStyle::Bold : platform::ui::FontStyle::Normal);
    // A longer text (another language, a big number) shrinks to stay inside its box.
    label->SetAutoSize(true, fontSize * kSmallestTextShare, fontSize);
    label->SetRaycastTarget(false);
    // For a key this replaces the range set above with a wider one: at size 52 plain text may
    // shrink to 31.2, a key's text to 26. The key itself was set as the text first, and
    // LocalizedText then takes over.
    if (IsLocaleKey(text)) {
        // Another language's words may run longer: they shrink to fit rather than spill.
        label->SetAutoSize(true, std::floor(fontSize * kSmallestFitScale), fontSize);
        label->gameObject()->AddComponent<kelvane::gui::LocalizedText>()->SetKey(text);
    }
    return label;
}

namespace {
template <class TButton>
TButton* MakeButton(platform::Transform* parent, const std::string& name, const Box& box, const Color& color,
                    const std::string& caption, float fontSize) {
    // The corner radius below is measured from this rectangle once, so a stretched button needs a
    // parent that already has its layout, and a later resize does not change the radius.
    auto* object = Node(parent, name, box);
    // Round ends whatever the box: a button stretched over its parent takes the parent's height.
    const float radius = std::max(0.0f, RectOf(object)->rect().height / 2);
    // The invisible image on the button's own object takes the pointer over the full box. Shadow,
    // face and caption are not raycast targets, so they do not get in its way.
    Rounded(object, palette::Clear, radius, true);  // the pointer target
    // A soft shadow under the pill makes it read as pressable.
    Panel(object->transform(), "Shadow", Box::Span({0, 0}, {1, 1}, {0, 0}, {0, -10}), palette::Shade, radius);
    auto* face = Panel(object->transform(), "Face", Box::Fill(), color, radius);
    auto* button = object->AddComponent<TButton>();
    button->SetTargetGraphic(face);
    // An empty caption creates no label at all, which leaves the face free for an icon or for
    // labels the caller adds.
    if (!caption.empty()) Label(object->transform(), "Caption", Box::Fill(12), caption, fontSize);
    return button;
}
}  // namespace

ui::tutorial::SpecialButton* PushButton(platform::Transform* parent, const std::string& name, const Box& box,
                                        const Color& color, const std::string& caption, float fontSize) {
    return MakeButton<ui::tutorial::SpecialButton>(parent, name, box, color, caption, fontSize);
}

platform::ui::Button* PlainButton(platform::Transform* parent, const std::string& name, const Box& box,
                                  const Color& color, const std::string& caption, float fontSize) {
    return MakeButton<platform::ui::Button>(parent, name, box, color, caption, fontSize);
}

platform::ui::Toggle* SwitchRow(platform::Transform* parent, const std::string& name, const Box& box,
                                const std::string& caption) {
    constexpr glm::vec2 kSwitch{180, 96};
    constexpr float kGap = 36;  // between the caption's end and the switch
    auto* row = Node(parent, name + "Row", box);
    row->AddComponent<kelvane::gui::RightToLeftMirror>();  // caption on the right, switch on the left in Arabic
    // The caption stretches with the row but stops short of the switch: in a row 540 wide it gets
    // 540 - (180 + 36) = 324.
    Label(row->transform(), "Caption", Box{{0, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {-(kSwitch.x + kGap), 0}}, caption, 52,
          palette::Ink, true, platform::ui::TextAnchor::MiddleLeft);
    auto* object = Node(row->transform(), name, Box::At({1, 0.5f}, {1, 0.5f}, {0, 0}, kSwitch));
    auto* track = Rounded(object, palette::Clear, 48, true);
    auto* toggle = object->AddComponent<platform::ui::Toggle>();
    toggle->SetTargetGraphic(track);
    auto* off = Panel(object->transform(), "Off", Box::Fill(), palette::Grey, 48);
    // A knob of 80 in a track 96 high leaves 8 above and below, and the 8 offset gives the same
    // margin at the end. The "On" knob mirrors this with -8.
    Panel(off->transform(), "Knob", Box::At({0, 0.5f}, {0, 0.5f}, {8, 0}, {80, 80}), palette::White, 40);
    auto* on = Panel(object->transform(), "On", Box::Fill(), palette::Green, 48);
    Panel(on->transform(), "Knob", Box::At({1, 0.5f}, {1, 0.5f}, {-8, 0}, {80, 80}), palette::White, 40);
    // The references are filled in after the component is added. SwitchLook binds in OnEnable, and
    // only if toggle is set by the time that runs.
    auto* look = object->AddComponent<SwitchLook>();
    look->toggle = toggle;
    look->onFace = on->gameObject();
    look->offFace = off->gameObject();
    return toggle;
}

namespace {
// A rounded bar through the centre of `parent`, turned by `degrees`.
void Bar(platform::Transform* parent, const std::string& name, glm::vec2 position, glm::vec2 size, float degrees,
         const Color& color) {
    auto* bar = Panel(parent, name, Box::At({0.5f, 0.5f}, position, size), color, size.y / 2);
    bar->transform()->SetLocalEulerAngles({0, 0, degrees});
}
}  // namespace

GameObject* FaceIcon(platform::Transform* parent, const std::string& name, const Box& box, Mood mood, const Color& face,
                     const Color& features) {
    auto* icon = Node(parent, name, box);
    // Like the other icons, this one measures box.size and not the laid-out rectangle, so it needs
    // a fixed-size box from Box::At. A Box::Fill has a size of zero or less and leaves nothing to
    // draw with. The smaller side is used, so the disc stays round in an oblong box.
    const float d = std::min(box.size.x, box.size.y);
    auto* disc = Panel(icon->transform(), "Face", Box::At({0.5f, 0.5f}, {0, 0}, {d, d}), face, d / 2);
    auto* t = disc->transform();
    const glm::vec2 eye(d * 0.13f);
    Panel(t, "LeftEye", Box::At({0.5f, 0.5f}, {-d * 0.18f, d * 0.12f}, eye), features, eye.x / 2);
    Panel(t, "RightEye", Box::At({0.5f, 0.5f}, {d * 0.18f, d * 0.12f}, eye), features, eye.x / 2);
    // The mouth: two bars meeting above its corners (a frown) or below them (a smile).
    const glm::vec2 half(d * 0.26f, d * 0.08f);
    // Positive angles turn counter-clockwise, so +22 lifts the left bar's inner end and -22 the
    // right bar's, giving the frown. At that tilt half a bar spans about 0.12 d, just more than
    // the 0.11 d offset of its centre, so the two bars join in the middle.
    const float tilt = mood == Mood::Sad ? 22.0f : -22.0f;
    Bar(t, "MouthLeft", {-d * 0.11f, -d * 0.22f}, half, tilt, features);
    Bar(t, "MouthRight", {d * 0.11f, -d * 0.22f}, half, -tilt, features);
    return icon;
}

GameObject* CrossIcon(platform::Transform* parent, const std::string& name, const Box& box, const Color& color) {
    auto* icon = Node(parent, name, box);
    const float d = std::min(box.size.x, box.size.y);
    Bar(icon->transform(), "Stroke1", {0, 0}, {d, d * 0.2f}, 45, color);
    Bar(icon->transform(), "Stroke2", {0, 0}, {d, d * 0.2f}, -45, color);
    return icon;
}

GameObject* StarIcon(platform::Transform* parent, const std::string& name, const Box& box, const Color& color) {
    auto* icon = Node(parent, name, box);
    // Turning one of two equal squares by 45 degrees gives the eight points. A side of 0.72 makes
    // a diagonal of about 1.02 of the box, and the rounded corners bring the points back inside
    // it.
    const float d = std::min(box.size.x, box.size.y) * 0.72f;  // the square whose corners are the points
    for (int i = 0; i < 2; ++i) {
        auto* square = Panel(icon->transform(), "Points" + std::to_string(i), Box::At({0.5f, 0.5f}, {0, 0}, {d, d}),
                             color, d * 0.12f);
        square->transform()->SetLocalEulerAngles({0, 0, 45.0f * static_cast<float>(i)});
    }
    return icon;
}

GameObject* GearIcon(platform::Transform* parent, const std::string& name, const Box& box, const Color& color,
                     const Color& hole) {
    auto* icon = Node(parent, name, box);
    const float d = std::min(box.size.x, box.size.y);
    // Each bar sticks out at both ends, so 0, 45, 90 and 135 degrees are enough; 180 would repeat
    // the first.
    for (int i = 0; i < 4; ++i)  // eight teeth: four bars through the centre
        Bar(icon->transform(), "Teeth" + std::to_string(i), {0, 0}, {d, d * 0.24f}, 45.0f * static_cast<float>(i), color);
    // The wheel covers the middle of the bars and leaves (1 - 0.74) / 2 = 0.13 d of each end
    // showing as a tooth. The hole is painted on top and not cut out, so its colour has to match
    // what lies behind the icon.
    Panel(icon->transform(), "Wheel", Box::At({0.5f, 0.5f}, {0, 0}, {d * 0.74f, d * 0.74f}), color, d * 0.37f);
    Panel(icon->transform(), "Hole", Box::At({0.5f, 0.5f}, {0, 0}, {d * 0.32f, d * 0.32f}), hole, d * 0.16f);
    return icon;
}

GameObject* RestartIcon(platform::Transform* parent, const std::string& name, const Box& box, const Color& color,
                        const Color& hole) {
    auto* icon = Node(parent, name, box);
    auto* t = icon->transform();
    // For a box of 80 the stroke is 12, the ring 64 across, the hole 40 and the stroke's middle
    // radius 26.
    const float d = std::min(box.size.x, box.size.y);
    const float stroke = d * 0.15f;
    const float ring = d * 0.8f;  // outer diameter; the stroke's middle runs at radius (ring - stroke) / 2
    Panel(t, "Ring", Box::At({0.5f, 0.5f}, {0, 0}, {ring, ring}), color, ring / 2);
    const float inner = ring - 2 * stroke;
    Panel(t, "Hole", Box::At({0.5f, 0.5f}, {0, 0}, {inner, inner}), hole, inner / 2);
    // The gap at the upper right, where the arrow's head ends the ring.
    const float middle = (ring - stroke) / 2;
    const float gap = d * 0.3f;
    // Equal offsets of 0.72 put the centre about 1.02 times the middle radius out along the
    // diagonal, so on the stroke. Turned by 45 degrees, the square lies straight across the ring,
    // and at twice the stroke's width it cuts right through.
    auto* cut = Panel(t, "Gap", Box::At({0.5f, 0.5f}, {middle * 0.72f, middle * 0.72f}, {gap, gap}), hole, 0);
    cut->transform()->SetLocalEulerAngles({0, 0, 45});
    // The head: a chevron at the top end of the ring, pointing along it (clockwise, to the right).
    const glm::vec2 tip(middle * 0.55f, middle * 0.95f);
    const float length = d * 0.3f;
    // The bars have round ends of radius stroke / 2. Setting each centre back by half the length
    // less that radius puts both end caps on the same point, the tip, so the corner is smoothly
    // rounded. For a box of 80 that is (24 - 12) / 2 = 6.
    const float reach = (length - stroke) / 2;  // from the tip to a bar's centre
    // Directions from the tip back along the arms, to the upper left and the lower left, which
    // makes the chevron point right.
    for (const float degrees : {150.0f, 230.0f}) {
        const float radians = glm::radians(degrees);
        Bar(t, degrees < 180 ? "HeadUpper" : "HeadLower", tip + reach * glm::vec2(std::cos(radians), std::sin(radians)),
            {length, stroke}, degrees, color);
    }
    return icon;
}

void SwitchLook::OnEnable() {
    auto* t = toggle.Get();
    if (!t) return;
    platform::Weak<SwitchLook> self(this);
    // The handler looks up the component and both faces anew at each change, so any of them may
    // have been destroyed. One value drives both faces in opposite ways, so they never end up
    // showing together. OnDisable drops the binding, and the next OnEnable makes a new one.
    _binding = t->OnValueChangedAsStream().Subscribe([self](const bool& on) {
        auto* me = self.Get();
        if (!me) return;
        if (auto* face = me->onFace.Get()) face->SetActive(on);
        if (auto* face = me->offFace.Get()) face->SetActive(!on);
    });
}

platform::ui::Text* CoinPill(platform::Transform* parent, const std::string& name, const Box& box,
                             platform::ui::RoundedImage** background) {
    auto* pill = Panel(parent, name, box, palette::Shade, box.size.y / 2);
    if (background) *background = pill;
    // The coin keeps 12 units clear above, below and to its left. Like the icons, the pill takes
    // its measures from box.size.y, so its height must be fixed.
    const float coin = box.size.y - 24;
    auto* disc =
        Panel(pill->transform(), "Coin", Box::At({0, 0.5f}, {0, 0.5f}, {12, 0}, {coin, coin}), palette::Gold, coin / 2);
    Panel(disc->transform(), "Shine", Box::Fill(coin * 0.22f), {1, 0.9f, 0.5f, 1}, coin / 3);
    // The label runs from 24 units after the coin to 12 before the pill's right end. For a pill of
    // 300 x 110 the coin is 86, the label 300 - 134 = 166 wide and its centre moved right by 55,
    // so it spans 122 to 288.
    return Label(pill->transform(), "Value", Box::Span({0, 0}, {1, 1}, {-(coin + 48), 0}, {(coin + 24) / 2, 0}), "0",
                 box.size.y * 0.55f, palette::White, true, platform::ui::TextAnchor::MiddleCenter);
}

void GridLayout::Arrange() {
    auto* own = dynamic_cast<RectTransform*>(transform());
    // The columns check also protects the divisions by columns below.
    if (!own || columns < 1) return;
    std::vector<RectTransform*> cells;
    GameObject* go = gameObject();
    // Inactive children take no cell and the others close up, so Arrange has to be called again
    // after a child is shown, hidden, added or removed.
    for (std::size_t i = 0; i < go->ChildCount(); ++i)
        if (go->Child(i)->activeSelf())
            if (auto* rect = dynamic_cast<RectTransform*>(go->Child(i)->transform())) cells.push_back(rect);
    const int count = static_cast<int>(cells.size());
    // Division rounded up: 7 cells in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (count + columns - 1) / columns;
    // With fewer cells than columns the block is only as wide as the cells, so a short single row
    // is centred. In a longer grid an incomplete last row starts at the left edge instead.
    const int usedColumns = std::min(columns, std::max(1, count));
    const glm::vec2 used(usedColumns, rows);  // cells across and down
    // One gap fewer than cells: three cells of 320 with gaps of 30 take 1020, two take 670. The
    // clamp keeps an empty grid from counting -1 gaps between rows.
    const glm::vec2 size = used * cellSize + glm::max(used - 1.0f, 0.0f) * spacing;
    const glm::vec2 pitch = cellSize + spacing;
    for (int i = 0; i < count; ++i) {
        const glm::vec2 cell(i % columns, i / columns);  // column, row
        // Positions are cell centres measured from the middle of the object, with y growing
        // upwards, so later rows are subtracted. Two cells of 320 with a gap of 30 land at x =
        // -175 and 175.
        const glm::vec2 position(-size.x / 2 + cell.x * pitch.x + cellSize.x / 2,
                                 size.y / 2 - cell.y * pitch.y - cellSize.y / 2);
        // This overwrites the child's own anchors, pivot, position and size, so the box a cell was
        // created with does not survive the first Arrange.
        cells[static_cast<std::size_t>(i)]->SetLayout({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, position, cellSize);
    }
}

}  // namespace kelvane::hypercasual::screens
