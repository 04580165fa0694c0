#include "gui/BackButtonListener.h"

#include "platform/Input.h"

namespace kelvane::gui {

void BackButtonListener::Update() {
    if (DisableProcessing) return;
    if (platform::Input::GetKeyDown(platform::Input::KeyCode::Escape)) OnBackButton.Fire();
}

}  // namespace kelvane::gui
