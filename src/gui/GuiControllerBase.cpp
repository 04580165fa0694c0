/*
 * Gives a window its canvas, its default open and close steps, its input switch and its hiding.
 * Setup stores the mode first, because InOwnCanvas reads it. The canvas found or added there then
 * decides how Hide makes the window vanish.
 */
#include "gui/GuiControllerBase.h"

#include "platform/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace kelvane::gui {

void GuiControllerBase::Setup(DisplayMode mode) {
    _displayMode = mode;
    if (!InOwnCanvas()) return;
    _canvas = GetComponent<platform::ui::Canvas>();
    if (!_canvas) {
        auto* canvas = gameObject()->AddComponent<platform::ui::Canvas>();
        canvas->SetAdditionalShaderChannels(1u | 2u | 4u);  // texcoord1, normal, tangent
        _canvas = canvas;
    }
}

void GuiControllerBase::AnimateOpen() {
    auto onOpen = OnOpen;
    if (onOpen) onOpen();
}

void GuiControllerBase::AnimateClose() {
    // Called through a copy, since the handler may replace OnClose while it is still running.
    auto onClose = OnClose;
    if (onClose) onClose();
}

bool GuiControllerBase::TakesInput() {
    auto* group = CanvasGroup();
    return !group || group->blocksRaycasts();
}

void GuiControllerBase::SetTakesInput(bool value) {
    auto* group = CanvasGroup();
    if (!group) {
        // Without a group the window already takes input, so a group is added only to switch input
        // off.
        if (value || !gameObject()) return;
        group = gameObject()->AddComponent<platform::ui::CanvasGroup>();
    }
    group->SetBlocksRaycasts(value);
}

void GuiControllerBase::Hide(bool hidden) {
    _isHidden = hidden;
    if (!gameObject() || gameObject()->IsDestroyRequested()) return;
    if (auto* canvas = _canvas.Get()) {
        canvas->SetEnabled(!hidden);
    } else if (auto* rect = ThisRectTransform()) {
        rect->SetAnchoredPosition(hidden ? glm::vec2(5000.0f, 0.0f) : glm::vec2(0.0f));
    }
    OnHide(hidden);
    HiddenStateChanged.Fire(hidden);
}

}  // namespace kelvane::gui
