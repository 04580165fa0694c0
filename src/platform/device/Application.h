#pragma once
// The running application and device: the platform it runs on, its package identifier, the target
// frame rate, opening addresses in the system browser or store app, the engine's named quality
// configurations, and the device's monotonic clock since boot.
// Addresses are opened only for http and https (anything else is refused with a warning), through
// the installed UrlOpener: the headless RecordingUrlOpener until a windowed backend installs its own.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Reactive.h"

namespace platform {

enum class RuntimePlatform { Desktop, Android, Web };
const char* RuntimePlatformName(RuntimePlatform platform);  // "Desktop", "Android", "Web"

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Hands the address to the system; false when it could not.
    virtual bool Open(const std::string& url) = 0;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool Open(const std::string& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<std::string> opened;
};

namespace Application {
// The platform this build runs on; SetPlatform pretends another (simulated runs and tests).
RuntimePlatform platform();
std::string platformName();
void SetPlatform(RuntimePlatform platform);

// The package identifier, e.g. "com.kelvane.hypercasual" (a setting of the build).
const std::string& identifier();
void SetIdentifier(std::string identifier);

// Frames per second the frame loop aims for; -1 lets the display decide (the default).
int targetFrameRate();
void SetTargetFrameRate(int framesPerSecond);
// Fired with the new rate on every change; the windowed backend paces its loop from it.
Signal<int>& TargetFrameRateChanged();

// Opens an http or https address; false when refused or when the opener failed.
bool OpenURL(std::string_view url);
void SetUrlOpener(std::shared_ptr<UrlOpener> opener);  // null: back to a recording one
// The opener as the recording one, or null when another is installed.
RecordingUrlOpener* RecordingOpener();

// Restores every setting above to its default (tests).
void Reset();
}  // namespace Application

// The engine's named quality configurations, in order; one is active. Names: "Low", "Medium",
// "High", "Ultra"; the highest is active at start.
namespace QualitySettings {
const std::vector<std::string>& names();
int GetQualityLevel();
// Throws OutOfRangeError for an index outside names().
void SetQualityLevel(int index);
// Fired with the new index when the active configuration changes.
Signal<int>& QualityLevelChanged();
// Vertical sync: 0 off, 1 every frame (the default).
int vSyncCount();
void SetVSyncCount(int count);
// Fired with the new count on every change; the windowed backend applies it to its swap interval.
Signal<int>& VSyncCountChanged();
// Multisample anti-aliasing of the screen and new render targets: 0 (off, the default), 2, 4 or 8
// samples; other values are rounded down to one of those.
int antiAliasing();
void SetAntiAliasing(int samples);
void Reset();
}  // namespace QualitySettings

// Seconds since the device booted, on a clock that never goes back (including time asleep where
// the platform tells it).
double SecondsSinceBoot();

}  // namespace platform
