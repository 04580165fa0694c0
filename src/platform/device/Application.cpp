/*
 * Keeps the process-wide application and quality settings in two static objects that the free
 * functions read and change. The setters for frame rate, quality level and vertical sync first
 * bring the value into range or refuse it, return early when nothing changes, and otherwise store
 * it before firing their signal, so a listener that asks for the setting sees the new value.
 * OpenURL filters addresses before they reach the installed opener, and SecondsSinceBoot stands
 * apart from this state.
 */
#include "platform/device/Application.h"

#include <time.h>

#include <chrono>
#include <fmt/format.h>

#include "platform/Errors.h"
#include "platform/Log.h"
#include "platform/web/WebRequest.h"

namespace platform {
namespace {

RuntimePlatform BuildPlatform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__EMSCRIPTEN__)
    return RuntimePlatform::Web;
#else
    return RuntimePlatform::Desktop;
#endif
}

struct AppState {
    RuntimePlatform platform = BuildPlatform();
    std::string identifier = "com.kelvane.hypercasual";
    int targetFrameRate = -1;
    Signal<int> frameRateChanged;
    std::shared_ptr<UrlOpener> opener = std::make_shared<RecordingUrlOpener>();
};
// A local static is built on first use, so the settings also work when called from another file's
// static initializers.
AppState& App() {
    static AppState state;
    return state;
}

struct QualityState {
    std::vector<std::string> names = {"Low", "Medium", "High", "Ultra"};
    // An index into names: 3 is "Ultra", the last one. Reset derives the same level from the size
    // of the list, so a changed list needs this number changed too.
    int level = 3;
    int vSync = 1;
    int antiAliasing = 0;
    Signal<int> changed;
    Signal<int> vSyncChanged;
};
QualityState& Quality() {
    static QualityState state;
    return state;
}

}  // namespace

const char* RuntimePlatformName(RuntimePlatform platform) {
    switch (platform) {
        case RuntimePlatform::Desktop: return "Desktop";
        case RuntimePlatform::Android: return "Android";
        case RuntimePlatform::Web: return "Web";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return "Desktop";
}

namespace Application {
RuntimePlatform platform() { return App().platform; }
std::string platformName() { return RuntimePlatformName(App().platform); }
void SetPlatform(RuntimePlatform platform) { App().platform = platform; }

const std::string& identifier() { return App().identifier; }
void SetIdentifier(std::string identifier) { App().identifier = std::move(identifier); }

int targetFrameRate() { return App().targetFrameRate; }
void SetTargetFrameRate(int framesPerSecond) {
    auto& app = App();
    // Done before the comparison, so that 0 or -7 counts as -1 and fires nothing when the display
    // already decides.
    if (framesPerSecond <= 0) framesPerSecond = -1;
    if (framesPerSecond == app.targetFrameRate) return;
    app.targetFrameRate = framesPerSecond;
    app.frameRateChanged.Fire(framesPerSecond);
}
Signal<int>& TargetFrameRateChanged() { return App().frameRateChanged; }

// False covers both a refused address and an opener that reports failure; only the refusal logs a
// warning here.
bool OpenURL(std::string_view url) {
    // Only web addresses: other schemes could start arbitrary handlers on the device.
    if (!web::IsWebAddress(url)) {
        Debug::LogWarning(
            fmt::format("[Application] refusing to open '{}': only http and https addresses are opened", url));
        return false;
    }
    return App().opener->Open(std::string(url));
}
void SetUrlOpener(std::shared_ptr<UrlOpener> opener) {
    // The opener is never null, which lets OpenURL call it without a check.
    App().opener = opener ? std::move(opener) : std::make_shared<RecordingUrlOpener>();
}
// The pointer does not share ownership: once SetUrlOpener or Reset replaces the opener, it may
// dangle.
RecordingUrlOpener* RecordingOpener() { return dynamic_cast<RecordingUrlOpener*>(App().opener.get()); }

void Reset() {
    auto& app = App();
    app.platform = BuildPlatform();
    app.identifier = "com.kelvane.hypercasual";
    app.targetFrameRate = -1;
    // A fresh recorder starts with an empty list, so addresses recorded before the reset are not
    // carried over.
    app.opener = std::make_shared<RecordingUrlOpener>();
}
}  // namespace Application

namespace QualitySettings {
const std::vector<std::string>& names() { return Quality().names; }
int GetQualityLevel() { return Quality().level; }
void SetQualityLevel(int index) {
    auto& q = Quality();
    // The check comes before any change, so a throw leaves the active level as it was. The cast
    // avoids comparing a signed index with an unsigned size.
    if (index < 0 || index >= static_cast<int>(q.names.size()))
        throw OutOfRangeError(fmt::format("quality level {} is outside 0..{}", index, q.names.size() - 1));
    if (index == q.level) return;
    q.level = index;
    q.changed.Fire(index);
}
Signal<int>& QualityLevelChanged() { return Quality().changed; }
int vSyncCount() { return Quality().vSync; }
void SetVSyncCount(int count) {
    auto& q = Quality();
    if (count < 0) count = 0;
    if (count == q.vSync) return;
    q.vSync = count;
    q.vSyncChanged.Fire(count);
}
Signal<int>& VSyncCountChanged() { return Quality().vSyncChanged; }
int antiAliasing() { return Quality().antiAliasing; }
// Tests from the top down: 6 becomes 4, 16 becomes 8, and 1 or a negative number becomes 0.
void SetAntiAliasing(int samples) { Quality().antiAliasing = samples >= 8 ? 8 : samples >= 4 ? 4 : samples >= 2 ? 2 : 0; }
void Reset() {
    Quality().level = static_cast<int>(Quality().names.size()) - 1;
    Quality().vSync = 1;
    Quality().antiAliasing = 0;
}
}  // namespace QualitySettings

double SecondsSinceBoot() {
#if defined(CLOCK_BOOTTIME)
    timespec now{};
    // A failed call falls through to the steady clock.
    if (clock_gettime(CLOCK_BOOTTIME, &now) == 0)
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
    using namespace std::chrono;
    // This clock's starting point is up to the implementation, so the difference between two
    // readings is what carries meaning.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace platform
