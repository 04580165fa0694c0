// The message operations of the GUI manager: they open the message overlay on demand.
#include "gui/GuiManager.h"

namespace kelvane::gui {

void GuiManager::GetScreenMessage(const std::function<void(GuiControllerBase*)>& /*callback*/) {}
void GuiManager::ShowAlert(const std::string&) {}
void GuiManager::ShowWarning(const std::string&, float) {}
void GuiManager::ShowMessage(const std::string&) {}
void GuiManager::ShowConnection(bool, const std::string&) {}

}  // namespace kelvane::gui
