#pragma once
// ScreenKit: the small toolkit the window templates are laid out with -- rectangles by anchor,
// rounded panels, labels, pill buttons and switches in the game's bright palette -- and
// GridLayout, which places a page's cells in rows and columns.
// Sizes are canvas units of a 1080 x 1920 portrait reference screen.
#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "gui/specialbutton/SpecialButton.h"
#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace kelvane::hypercasual::screens {

namespace palette {
using platform::ui::Color;
inline constexpr Color Green{0.30f, 0.82f, 0.40f, 1.0f};
inline constexpr Color Orange{1.0f, 0.60f, 0.16f, 1.0f};
inline constexpr Color Blue{0.25f, 0.58f, 1.0f, 1.0f};
inline constexpr Color Pink{0.96f, 0.33f, 0.42f, 1.0f};
inline constexpr Color Gold{1.0f, 0.80f, 0.18f, 1.0f};
inline constexpr Color White{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr Color Ink{0.16f, 0.18f, 0.26f, 1.0f};
inline constexpr Color Grey{0.72f, 0.74f, 0.80f, 1.0f};
inline constexpr Color Shade{0.0f, 0.0f, 0.0f, 0.35f};
inline constexpr Color Dim{0.05f, 0.06f, 0.12f, 0.62f};
inline constexpr Color Sky{0.40f, 0.46f, 0.96f, 1.0f};
inline constexpr Color Clear{1.0f, 1.0f, 1.0f, 0.0f};
}  // namespace palette

// Labels shrink down to this share of their font size when their text would not fit their box.
inline constexpr float kSmallestTextShare = 0.6f;

// Where a rectangle sits in its parent.
struct Box {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{100.0f};

    // A fixed-size rectangle whose pivot sits on `anchor` (of the parent), moved by `position`.
    static Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
        return {anchor, anchor, anchor, position, size};
    }
    // The same with the pivot chosen separately.
    static Box At(glm::vec2 anchor, glm::vec2 pivot, glm::vec2 position, glm::vec2 size) {
        return {anchor, anchor, pivot, position, size};
    }
    // Stretched over the parent, `inset` units in from every side.
    static Box Fill(float inset = 0.0f) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }
    // Stretched between two anchors, with the given extra size.
    static Box Span(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 size = {0, 0}, glm::vec2 position = {0, 0}) {
        return {anchorMin, anchorMax, {0.5f, 0.5f}, position, size};
    }
};

platform::ui::RectTransform* RectOf(platform::GameObject* object);
platform::GameObject* Node(platform::Transform* parent, const std::string& name, const Box& box);
// The panel a window's content goes in: inside the screen's safe area (kept fitted while it
// changes), as a portrait column centred on wider screens. Full-screen backdrops go on the window
// itself, beside this panel, so they still cover the whole screen.
platform::GameObject* SafePanel(platform::Transform* parent);

platform::ui::RoundedImage* Rounded(platform::GameObject* object, const platform::ui::Color& color, float radius,
                                    bool raycastTarget = false);
platform::ui::RoundedImage* Panel(platform::Transform* parent, const std::string& name, const Box& box,
                                  const platform::ui::Color& color, float radius);
// A text that is a localisation key ("STR_PLAY") shows that key's text in the player's language,
// follows every language change (LocalizedText) and shrinks, down to kSmallestFitScale of its size,
// to fit its rectangle.
inline constexpr float kSmallestFitScale = 0.5f;
bool IsLocaleKey(std::string_view text);
platform::ui::Text* Label(platform::Transform* parent, const std::string& name, const Box& box, const std::string& text,
                          float fontSize, const platform::ui::Color& color = palette::White, bool bold = true,
                          platform::ui::TextAnchor alignment = platform::ui::TextAnchor::MiddleCenter);

// A pill-shaped special button with a centred caption (`caption` may be empty).
ui::tutorial::SpecialButton* PushButton(platform::Transform* parent, const std::string& name, const Box& box,
                                        const platform::ui::Color& color, const std::string& caption,
                                        float fontSize = 64.0f);
// The same as an ordinary button.
platform::ui::Button* PlainButton(platform::Transform* parent, const std::string& name, const Box& box,
                                  const platform::ui::Color& color, const std::string& caption, float fontSize = 56.0f);
// A row with a caption on the left and an on/off switch on the right (the other way round in a
// right-to-left language); returns the switch.
platform::ui::Toggle* SwitchRow(platform::Transform* parent, const std::string& name, const Box& box,
                                const std::string& caption);
// A dark pill with a coin and a number label; returns the label.
platform::ui::Text* CoinPill(platform::Transform* parent, const std::string& name, const Box& box,
                             platform::ui::RoundedImage** background = nullptr);

// Drawn icons, built from rounded shapes so they read the same in every language.
// A round face, frowning or smiling.
enum class Mood { Sad, Happy };
platform::GameObject* FaceIcon(platform::Transform* parent, const std::string& name, const Box& box, Mood mood,
                               const platform::ui::Color& face, const platform::ui::Color& features);
// An X of two crossed bars (close).
platform::GameObject* CrossIcon(platform::Transform* parent, const std::string& name, const Box& box,
                                const platform::ui::Color& color);
// A star of eight points (a rating).
platform::GameObject* StarIcon(platform::Transform* parent, const std::string& name, const Box& box,
                               const platform::ui::Color& color);
// A cog wheel (settings); `hole` is the colour behind it.
platform::GameObject* GearIcon(platform::Transform* parent, const std::string& name, const Box& box,
                               const platform::ui::Color& color, const platform::ui::Color& hole);

// A circular arrow turning clockwise (restart); `hole` is the colour behind it.
platform::GameObject* RestartIcon(platform::Transform* parent, const std::string& name, const Box& box,
                                  const platform::ui::Color& color, const platform::ui::Color& hole);

// Shows the "on" or the "off" face of a switch as its toggle changes.
class SwitchLook : public platform::Component {
public:
    platform::Weak<platform::ui::Toggle> toggle;
    platform::Weak<platform::GameObject> onFace;
    platform::Weak<platform::GameObject> offFace;

protected:
    void OnEnable() override;
    void OnDisable() override { _binding.Dispose(); }

private:
    platform::Subscription _binding;
};

// Places the active children in rows of `columns` cells of `cellSize`, `spacing` apart, centred in
// the object's rectangle, first row at the top.
class GridLayout : public platform::Component {
public:
    int columns = 3;
    glm::vec2 cellSize{280.0f, 320.0f};
    glm::vec2 spacing{36.0f, 40.0f};

    void Arrange();
};

}  // namespace kelvane::hypercasual::screens
