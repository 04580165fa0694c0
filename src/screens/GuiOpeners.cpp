/*
 * Opens the collection screen and the rate-us dialog on behalf of the managers. WaitForGui has to
 * complete first, since it stores the CGUI contract that the open calls read. The running manager
 * is looked up at each open, so a request made without one ends in a warning and is not kept for
 * later.
 */
#include "screens/GuiOpeners.h"

#include "contracts/CGUI.h"
#include "core/Container.h"
#include "gui/GuiManager.h"
#include "platform/Async.h"
#include "platform/Log.h"
#include "screens/CollectionScreen.h"
#include "screens/RateUsScreen.h"

namespace kelvane::hypercasual::screens {

platform::Task<std::shared_ptr<gui::CGUI>> WaitForGuiManager() {
    auto contract = co_await tarnwick::common::Modules::All().ResolveAsync<gui::CGUI>();
    // An already running manager is taken at once; otherwise the filter skips empty values until a
    // live one is published.
    if (!contract->GuiManager.Value())
        co_await platform::FirstValue(contract->GuiManager.AsStream().Where(
            [](const platform::Weak<gui::GuiManager>& m) { return static_cast<bool>(m); }));
    co_return contract;
}

gui::IGuiManager* RunningManager(const std::shared_ptr<gui::CGUI>& contract) {
    return contract ? contract->GuiManager.Value().Get() : nullptr;
}

platform::Task<> GuiCollectionScreenOpener::WaitForGui() { _gui = co_await WaitForGuiManager(); }

void GuiCollectionScreenOpener::OpenCollectionScreen(int page) {
    auto* manager = RunningManager(_gui);
    if (!manager) {
        platform::Debug::LogWarning("The collection screen cannot open: no GUI manager is running");
        return;
    }
    // OpenPage waits for the pages itself, so it may be called straight after Show.
    if (auto* screen = manager->Show<CollectionScreen>(gui::DisplayMode::Screen)) screen->OpenPage(page);
}

platform::Task<> GuiRateUsDialogOpener::WaitForGui() { _gui = co_await WaitForGuiManager(); }

void GuiRateUsDialogOpener::OpenRateUsDialog() {
    auto* manager = RunningManager(_gui);
    if (!manager) {
        platform::Debug::LogWarning("The rate-us dialog cannot open: no GUI manager is running");
        return;
    }
    manager->Show<RateUsScreen>(gui::DisplayMode::DialogHideScreen);
}

}  // namespace kelvane::hypercasual::screens
