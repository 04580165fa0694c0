#pragma once
// UiDrawList: what a renderer needs to draw the interface, read-only. Build() walks the enabled
// canvases in draw order (sorting order, then hierarchy order) and, inside each, every graphic in
// hierarchy order (back to front), skipping those that are inactive, disabled, under a disabled
// canvas, or fully transparent. Positions are screen pixels (origin bottom-left, y up).
// The pointers in the items are valid until the scene changes; build the list each frame, right
// before drawing. The lists keep their storage, so an unchanged interface does not allocate.
#include <array>
#include <string>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace platform::ui {

struct UiDrawItem {
    const Graphic* graphic = nullptr;
    GraphicKind kind = GraphicKind::Image;
    Rect screenRect;                     // bounds of the corners
    std::array<glm::vec2, 4> corners{};  // bottom-left, top-left, top-right, bottom-right
    Color color{1.0f};                   // colour x tint; alpha already multiplied by the groups
    float alpha = 1;                     // color.w, for convenience
    bool clipped = false;
    Rect clipRect;    // when clipped (rect masks above)
    float scale = 1;  // canvas units to pixels at this graphic (for radii, font sizes)
    // Images (kind Image)
    const Image* image = nullptr;
    const Sprite* sprite = nullptr;
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    float fillAmount = 1;
    float cornerRadius = 0;  // canvas units
    // Labels (kind Text)
    const Text* text = nullptr;
    const std::vector<TextRun>* runs = nullptr;
    float fontSize = 0;  // canvas units, after auto-size
    TextAnchor alignment = TextAnchor::UpperLeft;
    FontStyle fontStyle = FontStyle::Normal;
    const std::string* font = nullptr;
};

struct UiDrawCanvas {
    const Canvas* canvas = nullptr;
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    std::size_t first = 0;  // its items in items()
    std::size_t count = 0;
};

class UiDrawList {
public:
    void Build();
    const std::vector<UiDrawCanvas>& canvases() const { return _canvases; }
    const std::vector<UiDrawItem>& items() const { return _items; }

private:
    std::vector<UiDrawCanvas> _canvases;
    std::vector<UiDrawItem> _items;
};

}  // namespace platform::ui
