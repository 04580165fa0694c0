/*
 * Turns a stored or benchmarked quality level into engine settings and announces changes to
 * listeners. OnEnable only publishes the contract; InitManager then reads the level, applies its
 * preset and finally starts or refreshes the camera's ImageEffects, which read that preset and so
 * must come last. SetQuality stores and activates a level chosen at run time. Both routes activate
 * the engine configuration before firing the signal, because listeners such as QualityDependent
 * read the active index in their handlers.
 */
#include "graphics/QualityManager.h"

#include <climits>
#include <string>

#include "core/Container.h"
#include "graphics/ImageEffects.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceBenchmark.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Screen.h"
#include "util/KelvaneLog.h"

namespace kelvane::gamegraphics {

using kelvane::utils::KelvaneLog;

namespace {
// Screens denser than this render downsampled even when their preset says Native.
constexpr float kDenseScreenDpi = 640.0f;
}  // namespace

// The limits should ascend, since QualityForScore tests them from low to high and takes the first
// that fits. While they are all at their default of 0, every positive score comes out as Ultra.
void QualityManager::SetScoreLimits(float lowMaxScores, float mediumMaxScores, float highMaxScores) {
    _lowMaxScores = lowMaxScores;
    _mediumMaxScores = mediumMaxScores;
    _highMaxScores = highMaxScores;
}

void QualityManager::OnEnable() {
    _contract = CQM::Get(this, "");
    // Filled in before registration, so whoever resolves the contract finds the manager already
    // set.
    _contract->QualityManager.Set(platform::Weak<IQualityManager>(this));
    _lifetimeDisposables.Add(tarnwick::common::Modules::All().Register(_contract));
}

void QualityManager::OnDisable() { _lifetimeDisposables.Clear(); }

void QualityManager::InitManager() {
    ReadQuality();
    ApplyPreset();
    KelvaneLog::Log("Quality level: " + std::string(QualityName(_quality)));
    if (auto* camera = _qualityCamera.Get()) {
        // A new or re-enabled component initialises itself once CQM resolves.
        if (auto* effects = camera->GetComponent<ImageEffects>()) {
            // Enabling a component that is already active would not start it again, so it is
            // rebuilt directly.
            if (effects->isActiveAndEnabled())
                effects->Initialize();
            else
                effects->SetEnabled(true);
        } else {
            camera->AddComponent<ImageEffects>();
        }
    }
}

void QualityManager::ReadQuality() {
    bool stored = false;
    if (platform::PlayerPrefs::HasKey(QualityFileName)) {
        // A value that is not an integer reads as the default, which no level has.
        const int value = platform::PlayerPrefs::GetInt(QualityFileName, INT_MIN);
        if (IsValidQuality(value)) {
            _quality = static_cast<::kelvane::gamegraphics::Quality>(value);
            stored = true;
        } else {
            KelvaneLog::LogWarning(
                "[QualityManager]: stored \"qualitySettings\" is not a quality level; choosing the level again");
        }
    }
    // Storing the recommendation means the benchmark is not run again on later starts, as long as
    // the stored value stays valid.
    if (!stored) {
        _quality = GetRecommendedQuality();
        StoreQuality();
    }
    ActivateEngineConfiguration(QualityName(_quality));
    _onQualityChanged.Fire();
}

::kelvane::gamegraphics::Quality QualityManager::QualityForScore(float score) const {
    using Q = ::kelvane::gamegraphics::Quality;
    // Each limit belongs to the lower level: with limits 10, 20 and 30, a score of 10 is Low, 10.5
    // is Medium, 30 is High and 31 is Ultra.
    if (score <= _lowMaxScores) return Q::Low;
    if (score <= _mediumMaxScores) return Q::Medium;
    if (score <= _highMaxScores) return Q::High;
    return Q::Ultra;
}

::kelvane::gamegraphics::Quality QualityManager::GetRecommendedQuality() const {
    const float score = _benchmark ? _benchmark() : platform::DeviceBenchmark().RunToEnd();
    if (score == 0.0f) {
        KelvaneLog::Log("Can't calculate Device Rating");
        return ::kelvane::gamegraphics::Quality::Low;
    }
    KelvaneLog::LogFormat("Device Rating: {0}", score);
    return QualityForScore(score);
}

void QualityManager::ApplyPreset() {
    // Works on a copy, so the downsampling override below changes only the current data and not
    // the authored configuration.
    QualityData preset = _qualityConfig.Preset(_quality);
    KelvaneLog::LogFormat("Target frame rate: {0}", TargetFpsName(preset.GeneralTargetFps));
    // The enumerator's number is used directly as the frame rate, and the anti-aliasing enumerator
    // below likewise as the sample setting.
    platform::Application::SetTargetFrameRate(static_cast<int>(preset.GeneralTargetFps));
    platform::QualitySettings::SetVSyncCount(0);
    // The engine's named configurations carry no anti-aliasing of their own, so the preset sets it.
    platform::QualitySettings::SetAntiAliasing(static_cast<int>(preset.GeneralAntiAliasing));
    // Only Native is replaced, so a preset that already downsamples 4x4 is not raised to 2x2. The
    // comparison is strict: a screen of exactly 640 dpi keeps Native.
    if (platform::Application::platform() == platform::RuntimePlatform::Android &&
        platform::ui::Screen::dpi() > kDenseScreenDpi && preset.GeneralDownsample == GeneralDownsample::Native)
        preset.GeneralDownsample = GeneralDownsample::Downsample2x2;
    _currentQualityData = preset;
}

void QualityManager::SetQuality(::kelvane::gamegraphics::Quality quality) {
    // Checked before anything is changed, so a rejected value leaves the level, the store and the
    // listeners untouched.
    if (!IsValidQuality(static_cast<std::int64_t>(quality)))
        throw platform::OutOfRangeError("quality " + std::to_string(static_cast<int>(quality)) + " is no level");
    _quality = quality;
    StoreQuality();
    ActivateEngineConfiguration(QualityName(_quality));
    _onQualityChanged.Fire();
}

void QualityManager::StoreQuality() const {
    platform::PlayerPrefs::SetInt(QualityFileName, static_cast<int>(_quality));
    platform::PlayerPrefs::Save();
}

// The engine's level is the position of the name in its list, so the names must match QualityName
// exactly. An unknown name is logged and the active configuration stays as it was.
void QualityManager::ActivateEngineConfiguration(std::string_view name) {
    const auto& names = platform::QualitySettings::names();
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            platform::QualitySettings::SetQualityLevel(static_cast<int>(i));
            return;
        }
    }
    KelvaneLog::LogErrorFormat("[QualityManager]: quality configuration \"{0}\" doesn't exist: no such configuration",
                               name);
}

}  // namespace kelvane::gamegraphics
