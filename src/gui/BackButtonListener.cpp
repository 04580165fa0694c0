/*
 * Polls Escape on each update and fires two signals in order, rereading the flag between them.
 */
#include "gui/BackButtonListener.h"

#include "platform/Input.h"

namespace kelvane::gui {

void BackButtonListener::Update() {
    if (DisableProcessing) return;
    if (!platform::Input::GetKeyDown(platform::Input::KeyCode::Escape)) return;
    OnBackButton.Fire();
    if (!DisableProcessing) StackHandlers.Fire();
}

}  // namespace kelvane::gui
