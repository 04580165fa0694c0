/*
 * Turns a click on the backdrop's button into a close: Awake subscribes OnClicked, Init supplies
 * the weakly held manager and dialog, and the dialog's type decides who does the closing.
 */
#include "gui/Modal.h"

#include "gui/GuiController.h"
#include "gui/GuiManager.h"
#include "platform/ui/Selectable.h"

namespace kelvane::gui {

void Modal::Awake() {
    if (auto* button = GetComponent<platform::ui::Button>()) _click = button->onClick.Subscribe([this] { OnClicked(); });
}

void Modal::Init(GuiManager* guiManager, GuiControllerBase* dialogController) {
    _guiManager = guiManager;
    _dialogController = dialogController;
}

void Modal::OnClicked() {
    GuiControllerBase* dialog = _dialogController.Get();
    // A dialog that is already closing needs no second close.
    if (!dialog || !dialog->TakesInput()) return;
    auto* controller = dynamic_cast<GuiController*>(dialog);
    if (!controller) {
        // Only a GuiController closes itself; another dialog goes through the manager, and if that
        // is gone the click does nothing.
        if (auto* manager = _guiManager.Get()) manager->Close(dialog, true);
        return;
    }
    if (!controller->IsModal()) controller->Close();
}

}  // namespace kelvane::gui
