/*
 * Flattens the canvases and their graphics into one item list. Build replaces the previous result:
 * the traversal supplies canvases, each with a range of graphics, and the visible ones become
 * items with their geometry, final colour and kind-specific data. Each canvas entry records its
 * own range of items.
 */
#include "platform/ui/UiDrawList.h"

#include "platform/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui {

namespace {
// Being static, the list is shared by every UiDrawList, so builds must not overlap.
std::vector<detail::TraversedCanvas>& Canvases() {
    static std::vector<detail::TraversedCanvas> list;
    return list;
}
std::vector<detail::TraversedGraphic>& Graphics() {
    static std::vector<detail::TraversedGraphic> list;
    return list;
}
}  // namespace

void UiDrawList::Build() {
    _canvases.clear();
    _items.clear();
    auto& canvases = Canvases();
    auto& graphics = Graphics();
    detail::TraverseCanvases(canvases, graphics);
    for (const auto& tc : canvases) {
        UiDrawCanvas dc;
        dc.canvas = tc.canvas;
        dc.renderMode = tc.canvas->renderMode();
        dc.sortingOrder = tc.sortingOrder;
        dc.first = _items.size();
        for (std::size_t i = tc.first; i < tc.first + tc.count; ++i) {
            const auto& tg = graphics[i];
            const Graphic* g = tg.graphic;
            RectTransform* rt = g->rectTransform();
            if (!rt) continue;
            Color color = g->color() * g->tint();
            // A colour alpha of 0.8, a tint alpha of 0.5 and a group alpha of 0.5 give 0.2. An
            // item at 0 is left out, such as the check graphic of a toggle that is off.
            color.w *= tg.groupAlpha;
            if (color.w <= 0.0f) continue;
            UiDrawItem item;
            item.graphic = g;
            item.kind = g->kind();
            const auto corners = rt->GetWorldCorners();
            for (std::size_t c = 0; c < corners.size(); ++c) item.corners[c] = glm::vec2(corners[c]);
            item.screenRect = rt->screenRect();
            item.color = color;
            item.alpha = color.w;
            item.clipped = tg.clipped;
            item.clipRect = tg.clip;
            item.scale = rt->lossyScale().x;
            if (auto* image = dynamic_cast<const Image*>(g)) {
                // The item keeps pointers into the graphic instead of copies, so the list must be
                // rebuilt before use once that graphic is changed or destroyed.
                item.image = image;
                item.sprite = &image->sprite();
                item.imageType = image->type();
                item.fillMethod = image->fillMethod();
                item.fillOrigin = image->fillOrigin();
                item.fillAmount = image->fillAmount();
                item.cornerRadius = image->cornerRadius();
            } else if (auto* text = dynamic_cast<const Text*>(g)) {
                item.text = text;
                item.runs = &text->runs();
                item.fontSize = text->effectiveFontSize();
                item.alignment = text->alignment();
                item.fontStyle = text->fontStyle();
                item.font = &text->font();
            }
            _items.push_back(item);
        }
        // Skipped graphics can make this smaller than tc.count; a canvas with nothing visible is
        // still listed, with count 0.
        dc.count = _items.size() - dc.first;
        _canvases.push_back(dc);
    }
}

}  // namespace platform::ui
