/*
 * Answers lookups on the loaded configuration: the spelling of an enum value, the price of a skin,
 * the worth of bought upgrades, the vibration behind an id. The functions only read their records.
 * For the two upgrade totals, each stored level first passes through EffectiveLevel, then
 * GetUpgradedItemValue turns it into a value, and the values are summed or multiplied by effect.
 */
#include "gamedata/config/ConfigTypes.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gamedata/config/Limits.h"
#include "platform/Errors.h"

namespace kelvane::hypercasual {
namespace {

template <class E, std::size_t N>
std::string_view Find(const EnumName<E> (&names)[N], E value) {
    for (const auto& entry : names)
        if (entry.value == value) return entry.name;
    // Reached for a value that the name table does not list, such as a number cast to the enum.
    return "?";
}

}  // namespace

std::string_view NameOf(SoundType value) { return Find(kSoundTypeNames, value); }
std::string_view NameOf(MusicType value) { return Find(kMusicTypeNames, value); }
std::string_view NameOf(Quality value) { return Find(kQualityNames, value); }
std::string_view NameOf(UpgradeEffect value) { return Find(kUpgradeEffectNames, value); }
std::string_view NameOf(GeneralDownsample value) { return Find(kGeneralDownsampleNames, value); }
std::string_view NameOf(AntiAliasing value) { return Find(kAntiAliasingNames, value); }
std::string_view NameOf(TargetFps value) { return Find(kTargetFpsNames, value); }

// The min makes the last price repeat: with 3 prices and 5 unlocked items the index is 2. An empty
// list gives index -1 and a negative count stays negative, so both throw.
int CollectionConfig::GetSkinItemPrice(int unlockedSkinItemsNumber) const {
    int n = static_cast<int>(skinPrices.size());
    int index = std::min(unlockedSkinItemsNumber, n - 1);
    if (index < 0 || index >= n)
        throw platform::OutOfRangeError(
            fmt::format("Skin price index {} is out of range (the page lists {} prices)", index, n));
    return skinPrices[static_cast<std::size_t>(index)];
}

// The level is used as given; limiting it is left to EffectiveLevel.
float UpgradesConfig::GetUpgradedItemValue(int id, int level) const {
    if (id < 0 || id >= static_cast<int>(upgrades.size()))
        throw platform::OutOfRangeError(
            fmt::format("Upgrade id {} is out of range ({} upgrades configured)", id, upgrades.size()));
    const UpgradeItem& item = upgrades[static_cast<std::size_t>(id)];
    return item.baseValue + item.upgradeStep * static_cast<float>(level);
}

int UpgradesConfig::EffectiveLevel(int id, const std::vector<std::int32_t>& levels) const {
    if (id < 0 || id >= static_cast<int>(upgrades.size()) || id >= static_cast<int>(levels.size())) return 0;
    // With 3 prices, a stored level of 7 counts as 3 and a stored -1 as 0.
    const int top = static_cast<int>(upgrades[static_cast<std::size_t>(id)].upgradePrices.size());
    return std::clamp(levels[static_cast<std::size_t>(id)], 0, top);
}

// With baseValue 10, upgradeStep 2.5 and level 3 the value is 17.5, so 7.5 is added and rounds to
// 8. Fractions of several upgrades add up before the single rounding.
int UpgradesConfig::StartHitPointsBonus(const std::vector<std::int32_t>& levels) const {
    double bonus = 0;
    for (int id = 0; id < static_cast<int>(upgrades.size()); ++id)
        if (upgrades[static_cast<std::size_t>(id)].effect == UpgradeEffect::StartHitPoints)
            bonus +=
                GetUpgradedItemValue(id, EffectiveLevel(id, levels)) - upgrades[static_cast<std::size_t>(id)].baseValue;
    constexpr double kMost = limits::kMaxHitPoints;
    return static_cast<int>(std::lround(std::clamp(bonus, -kMost, kMost)));
}

// An upgrade at level 0 still multiplies by its baseValue, so only a baseValue of 1 leaves the
// product unchanged.
float UpgradesConfig::RewardMultiplier(const std::vector<std::int32_t>& levels) const {
    float multiplier = 1.0f;
    for (int id = 0; id < static_cast<int>(upgrades.size()); ++id)
        if (upgrades[static_cast<std::size_t>(id)].effect == UpgradeEffect::RewardMultiplier)
            multiplier *= GetUpgradedItemValue(id, EffectiveLevel(id, levels));
    return multiplier;
}

// The first match wins. The pointer leads into Vibrations and holds only while that vector is
// unchanged.
const VibrationInfo* VibrationsConfig::Find(std::int32_t id) const {
    for (const auto& entry : Vibrations)
        if (entry.id == id) return &entry;
    return nullptr;
}

}  // namespace kelvane::hypercasual
