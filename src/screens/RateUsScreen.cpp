/*
 * Builds the store address and, at each Init, subscribes the dialog's two buttons to handlers that
 * act on the screen through a weak reference.
 */
#include "screens/RateUsScreen.h"

#include "platform/device/Application.h"

namespace kelvane::hypercasual::screens {

std::string StorePageUrl(const std::string& storeHost, const std::string& identifier) {
    // The loop strips a whole run of trailing slashes, so the path's own leading slash is the only
    // one at the join.
    std::string host = storeHost;
    while (!host.empty() && host.back() == '/') host.pop_back();
    return host + "/store/apps/details?id=" + identifier;
}

void RateUsScreen::Init() {
    GuiController::Init();
    // Weak, so a click after the screen is gone does nothing.
    platform::Weak<RateUsScreen> self(this);
    if (auto* back = backButton.Get())
        ButtonBindings().Add(back->onClick.Subscribe([self] {
            if (auto* me = self.Get()) me->Close();
        }));
    if (auto* rate = rateUsButton.Get())
        ButtonBindings().Add(rate->onClick.Subscribe([self] {
            auto* me = self.Get();
            if (!me) return;
            platform::Application::OpenURL(StorePageUrl(me->storeHost, platform::Application::identifier()));
            me->Close();
        }));
}

}  // namespace kelvane::hypercasual::screens
