#include "platform/html5/WebDevice.h"

#include <emscripten/emscripten.h>

EM_JS(int, hc_can_vibrate, (),
      { return typeof navigator != = "undefined" && typeof navigator.vibrate == = "function" ? 1 : 0; });

// Browsers refuse (and complain about) vibration before the user has interacted with the page.
EM_JS(void, hc_vibrate, (int milliseconds), {
    try {
        if (navigator.userActivation && !navigator.userActivation.hasBeenActive) return;
        navigator.vibrate(milliseconds);
    } catch (e) {
    }
});

// 1 when the page took the address (a popup blocker may still stop window.open: it returns null).
EM_JS(int, hc_open_url, (const char* address), {
    var url = UTF8ToString(address);
    try {
        if (typeof window == = "undefined") return 0;
        if (window.mraid&& typeof window.mraid.open == = "function") {
            window.mraid.open(url);
            return 1;
        }
        return window.open(url, "_blank") ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

namespace platform::html5 {

namespace {
// What a phone's default pulse lasts (as the headless backend records it).
constexpr int kDefaultVibrationMs = HeadlessHaptics::kDefaultVibrationMs;
}  // namespace

WebHaptics::WebHaptics() : _supported(hc_can_vibrate() != 0) {}

// The browser has no amplitude control: every pulse is at the device's own strength.
void WebHaptics::DoVibrate(int milliseconds, int) {
    if (_supported) hc_vibrate(milliseconds);
}

void WebHaptics::DoDefaultVibration() {
    if (_supported) hc_vibrate(kDefaultVibrationMs);
}

bool WebUrlOpener::Open(const std::string& url) { return hc_open_url(url.c_str()) != 0; }

}  // namespace platform::html5
