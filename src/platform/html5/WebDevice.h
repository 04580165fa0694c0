#pragma once
// The browser's device services: vibration through navigator.vibrate (unsupported where the
// browser has none), and addresses opened through mraid.open in an ad container (window.mraid),
// else window.open(url, "_blank"). Application::OpenURL has already refused anything but http(s).
#include <string>

#include "platform/device/Application.h"
#include "platform/haptics/Haptics.h"

namespace platform::html5 {

class WebHaptics final : public Haptics {
public:
    WebHaptics();
    bool IsSupported() const override { return _supported; }

protected:
    void DoVibrate(int milliseconds, int amplitude) override;
    void DoDefaultVibration() override;

private:
    bool _supported = false;
};

class WebUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override;
};

}  // namespace platform::html5
