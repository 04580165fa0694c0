#pragma once
// RateUsScreen: the rate-us dialog. Each showing binds, into ButtonBindings:
//   backButton   -> close the dialog
//   rateUsButton -> open the game's store page, then close the dialog. The page is
//                   storeHost + "/store/apps/details?id=" + the application's package identifier.
// storeHost is a setting (assets/config/store.json, see StoreSettings.h).
#include <string>

#include "gui/GuiController.h"
#include "platform/Object.h"
#include "platform/ui/Selectable.h"

namespace kelvane::hypercasual::screens {

// The app-details page of `identifier` on the store at `storeHost` (a trailing '/' is dropped).
std::string StorePageUrl(const std::string& storeHost, const std::string& identifier);

class RateUsScreen final : public gui::GuiController {
public:
    platform::Weak<platform::ui::Button> backButton;
    platform::Weak<platform::ui::Button> rateUsButton;
    std::string storeHost = "https://play.google.com";

protected:
    void Init() override;
};

}  // namespace kelvane::hypercasual::screens
