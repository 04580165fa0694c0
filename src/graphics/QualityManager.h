#pragma once
// QualityManager: chooses the graphics quality level and applies its preset.
//
// Enabling publishes CQM (bound to this object, identifier "") in Modules::All() with
// CQM.QualityManager set to this; nothing else happens until InitManager():
//   1. the level: the integer under "qualitySettings" in the player store, or -- on first start --
//      the recommended level, which is stored and flushed at once. The engine configuration of the
//      level's name is activated and OnQualityChanged raised.
//   2. the preset of that level: target frame rate (vertical sync off) and anti-aliasing; on
//      Android screens above 640 dpi a Native preset renders downsampled 2x2 instead.
//   3. "Quality level: <name>" is logged and the quality camera gets its ImageEffects.
// Recommended level: the device benchmark's average score s -- Low when it cannot rate the device
// (s = 0), else Low for s <= lowMaxScores, Medium for s <= mediumMaxScores, High for
// s <= highMaxScores, Ultra above.
// A stored value that is no level (out of range, or not an integer) is logged as a warning and
// replaced by the recommended level. A level without a preset throws OutOfRangeError (a
// configuration error). Main thread only.
#include <functional>
#include <optional>

#include "contracts/IQualityManager.h"
#include "platform/GameObject.h"

namespace kelvane::gamegraphics {

class QualityManager final : public IQualityManager {
public:
    static constexpr const char* QualityFileName = "qualitySettings";

    // Authored settings; set them before InitManager.
    void SetScoreLimits(float lowMaxScores, float mediumMaxScores, float highMaxScores);
    void SetQualityCamera(platform::GameObject* camera) { _qualityCamera = camera; }
    void SetQualityConfig(QualityConfig config) { _qualityConfig = std::move(config); }
    // The score source; by default the platform's DeviceBenchmark, run to its end.
    void SetBenchmark(std::function<float()> benchmark) { _benchmark = std::move(benchmark); }

    ::kelvane::gamegraphics::Quality Quality() const override { return _quality; }
    const QualityData* CurrentQualityData() const override {
        return _currentQualityData ? &*_currentQualityData : nullptr;
    }
    void InitManager() override;
    void SetQuality(::kelvane::gamegraphics::Quality quality) override;
    platform::Signal<>& OnQualityChanged() override { return _onQualityChanged; }

    // The level the score band gives (no benchmark, no log).
    ::kelvane::gamegraphics::Quality QualityForScore(float score) const;
    // Runs the benchmark and logs the rating.
    ::kelvane::gamegraphics::Quality GetRecommendedQuality() const;

    const std::shared_ptr<CQM>& Contract() const { return _contract; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ReadQuality();
    void ApplyPreset();
    static void ActivateEngineConfiguration(std::string_view name);
    void StoreQuality() const;

    float _lowMaxScores = 0;
    float _mediumMaxScores = 0;
    float _highMaxScores = 0;
    platform::Weak<platform::GameObject> _qualityCamera;
    QualityConfig _qualityConfig;
    std::function<float()> _benchmark;

    ::kelvane::gamegraphics::Quality _quality = ::kelvane::gamegraphics::Quality::Low;
    std::optional<QualityData> _currentQualityData;
    platform::Signal<> _onQualityChanged;
    std::shared_ptr<CQM> _contract;
    platform::DisposableBag _lifetimeDisposables;
};

}  // namespace kelvane::gamegraphics
