#pragma once
// The graphics quality levels and the game's preset for each. Header-only, so the game's
// configuration can use these records without linking the graphics library.
//   Quality        Low..Ultra; the name of a level is also the name of the engine configuration
//                  it activates and the key of its preset.
//   QualityData    one preset: render downsampling, anti-aliasing, target frame rate, post-processing.
//   QualityScoreLimits  the device benchmark scores that choose the level on first start.
//   QualityConfig  presets by level name and the score limits; Preset() of a level without one is a
//                  configuration error.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Errors.h"

namespace kelvane::gamegraphics {

enum class Quality : std::int32_t { Low = 0, Medium = 1, High = 2, Ultra = 3 };
enum class GeneralDownsample : std::int32_t { Native = 0, Downsample2x2 = 1, Downsample4x4 = 2 };
// The value is the sample count.
enum class AntiAliasing : std::int32_t { None = 1, Multisampling2x = 2, Multisampling4x = 4, Multisampling8x = 8 };
// The value is the frame rate.
enum class TargetFps : std::int32_t { Fps30 = 30, Fps60 = 60 };

inline constexpr std::array<std::string_view, 4> kQualityNames = {"Low", "Medium", "High", "Ultra"};

inline bool IsValidQuality(std::int64_t value) {
    return value >= 0 && value < static_cast<std::int64_t>(kQualityNames.size());
}

// "Low", "Medium", "High", "Ultra"; "Unknown" outside the range.
inline std::string_view QualityName(Quality quality) {
    const auto index = static_cast<std::int64_t>(quality);
    return IsValidQuality(index) ? kQualityNames[static_cast<std::size_t>(index)] : std::string_view("Unknown");
}

inline std::optional<Quality> ParseQuality(std::string_view name) {
    for (std::size_t i = 0; i < kQualityNames.size(); ++i)
        if (kQualityNames[i] == name) return static_cast<Quality>(i);
    return std::nullopt;
}

// "Fps30", "Fps60".
inline std::string_view TargetFpsName(TargetFps fps) { return fps == TargetFps::Fps60 ? "Fps60" : "Fps30"; }

struct QualityData {
    // The fields share their types' names, so the types are named in full.
    ::kelvane::gamegraphics::GeneralDownsample GeneralDownsample = ::kelvane::gamegraphics::GeneralDownsample::Native;
    ::kelvane::gamegraphics::AntiAliasing GeneralAntiAliasing = ::kelvane::gamegraphics::AntiAliasing::None;
    ::kelvane::gamegraphics::TargetFps GeneralTargetFps = ::kelvane::gamegraphics::TargetFps::Fps30;
    bool PostProcessEnabled = true;

    bool operator==(const QualityData&) const = default;
};

// A score s rates Low for s <= lowMaxScores, Medium for s <= mediumMaxScores, High for
// s <= highMaxScores, Ultra above.
struct QualityScoreLimits {
    float lowMaxScores = 0;
    float mediumMaxScores = 0;
    float highMaxScores = 0;

    bool operator==(const QualityScoreLimits&) const = default;
};

struct QualityConfig {
    std::map<std::string, QualityData> qualitySettingsDict;  // keyed by quality name
    QualityScoreLimits scoreLimits;

    // Throws OutOfRangeError naming the level when the configuration holds no preset for it.
    const QualityData& Preset(Quality quality) const {
        auto it = qualitySettingsDict.find(std::string(QualityName(quality)));
        if (it == qualitySettingsDict.end())
            throw platform::OutOfRangeError("QualityConfig: no preset \"" + std::string(QualityName(quality)) +
                                            "\" in qualitySettingsDict");
        return it->second;
    }
};

}  // namespace kelvane::gamegraphics
