#pragma once
// The GUI side of the managers' window requests (they do not depend on the screens):
//   GuiCollectionScreenOpener  waits for CGUI and its running manager; opens the collection
//                              screen in the Screen display mode on a page (OpenPage(page)).
//   GuiRateUsDialogOpener      waits the same way; shows the rate-us dialog in DialogHideScreen.
// Give them to MCollection::screenOpener and MRateUs::dialogOpener before those enable.
#include <memory>

#include "gui/IGuiManager.h"
#include "managers/collection/CollectionScreenOpener.h"
#include "managers/rateus/RateUsDialogOpener.h"
#include "platform/Task.h"

namespace kelvane::gui {
class CGUI;
}

namespace kelvane::hypercasual::screens {

// Completes with CGUI once its GuiManager value is set.
platform::Task<std::shared_ptr<gui::CGUI>> WaitForGuiManager();
// The running manager of a CGUI, or null.
gui::IGuiManager* RunningManager(const std::shared_ptr<gui::CGUI>& contract);

class GuiCollectionScreenOpener final : public ICollectionScreenOpener {
public:
    platform::Task<> WaitForGui() override;
    void OpenCollectionScreen(int page) override;

private:
    std::shared_ptr<gui::CGUI> _gui;
};

class GuiRateUsDialogOpener final : public IRateUsDialogOpener {
public:
    platform::Task<> WaitForGui() override;
    void OpenRateUsDialog() override;

private:
    std::shared_ptr<gui::CGUI> _gui;
};

}  // namespace kelvane::hypercasual::screens
