#pragma once
// CAds: the contract an advertising module would publish. Nothing in the game fires or reads it yet
// and no module stands behind it; it fixes the shape for one that may be added.
//   AdsSettings  the module's authored settings (network keys, banner placement and size).
#include <functional>
#include <string>

#include "core/Contract.h"
#include "platform/Reactive.h"

namespace kelvane::modules {

class CAds : public tarnwick::common::Contract<CAds> {
public:
    // Show a full-screen advert for the named placement, if one is ready.
    platform::Signal<std::string> TryShowInterstitial;
    // Show a rewarded advert for the named placement.
    platform::Signal<std::string> TryShowRewarded;
    // The same, calling back whether the reward was earned.
    platform::Signal<std::string, std::function<void(bool)>> TryShowRewardedWithCallback;
    platform::Signal<> TryShowBanner;
    platform::Signal<> HideBanner;
    platform::ObservableValue<bool> CanShowInterstitial{false};
    platform::ObservableValue<bool> CanShowRewarded{false};
    platform::ObservableValue<bool> CanShowBanner{false};
    platform::ObservableValue<bool> BannerIsShown{false};
    platform::Signal<> OnInterstitialAdShown;
    platform::Signal<> OnInterstitialAdClosed;
    platform::Signal<> OnRewardedAdShown;
    // True when the reward was earned.
    platform::Signal<bool> OnRewardedAdClosed;
    platform::ObservableValue<bool> AdsEnabled{false};
    platform::Signal<> ForceLoadAds;
};

enum class BannerPosition : int { TOP = 1, BOTTOM = 2 };

struct AdsSettings {
    std::string iosAppKey;
    std::string androidAppKey;
    BannerPosition bannerPosition = BannerPosition::BOTTOM;
    int bannerWidth = 320;  // points
    int bannerHeight = 50;  // points
};

}  // namespace kelvane::modules
