/*
 * Installs one shutdown hook per process however often it is called; the hook also bumps the
 * raycast version, so ray candidates cached before the shutdown are rebuilt.
 */
#include "platform/ui/UiStatics.h"

#include "platform/Engine.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiTraversal.h"

namespace platform::ui::detail {

void EnsureUiShutdownHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine::AddShutdownHook([] {
        EventSystem::ResetCurrent();
        EnabledCanvases().clear();
        BumpRaycastVersion();
        Screen::Reset();
    });
}

}  // namespace platform::ui::detail
