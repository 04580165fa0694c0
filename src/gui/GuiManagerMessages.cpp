// The message operations of the GUI manager: each takes the message overlay (opened on demand as a
// persistent window) and passes its arguments on. Without an overlay template they do nothing.
#include "gui/GuiManager.h"
#include "gui/overlay/ScreenMessage.h"

namespace kelvane::gui {

using controllers::ScreenMessage;

void GuiManager::GetScreenMessage(const std::function<void(GuiControllerBase*)>& callback) {
    auto* overlay = TryGetOrCreate<ScreenMessage>(DisplayMode::Persistent);
    if (overlay && callback) callback(overlay);
}

void GuiManager::ShowAlert(const std::string& text) {
    GetScreenMessage([&](GuiControllerBase* c) { static_cast<ScreenMessage*>(c)->ShowAlert(text); });
}
void GuiManager::ShowWarning(const std::string& text, float delay) {
    GetScreenMessage([&](GuiControllerBase* c) { static_cast<ScreenMessage*>(c)->ShowWarning(text, delay); });
}
void GuiManager::ShowMessage(const std::string& text) {
    GetScreenMessage([&](GuiControllerBase* c) { static_cast<ScreenMessage*>(c)->ShowMessage(text); });
}
void GuiManager::ShowConnection(bool connecting, const std::string& text) {
    GetScreenMessage([&](GuiControllerBase* c) { static_cast<ScreenMessage*>(c)->ShowConnection(connecting, text); });
}

}  // namespace kelvane::gui
