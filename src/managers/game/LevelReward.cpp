/*
 * Computes the coins a won level pays. CurrentLevelReward collects the inputs from the contracts,
 * and LevelReward does the arithmetic on plain values.
 */
#include "managers/game/LevelReward.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "contracts/CConfig.h"
#include "contracts/CData.h"
#include "contracts/CGame.h"
#include "gameplay/infos/LevelInfo.h"
#include "platform/Errors.h"

namespace kelvane::hypercasual {

int LevelReward(const std::vector<std::int32_t>& levelRewards, int lvlNum, int scoreMultiplier, float upgradeMultiplier) {
    if (levelRewards.empty()) throw platform::OutOfRangeError("levelRewards holds no entry: the reward cannot be paid");
    // A negative number is raised to 0 before the unsigned cast, then capped at the last entry:
    // with rewards 10, 20, 30, level index 7 pays from the 30.
    const std::size_t i = std::min(levelRewards.size() - 1, static_cast<std::size_t>(std::max(0, lvlNum)));
    // Multiplied as double so a large product cannot overflow an int, then clamped before
    // rounding. Halves round away from zero: 15 x 1 x 1.5 = 22.5 pays 23.
    const double reward = static_cast<double>(levelRewards[i]) * scoreMultiplier * upgradeMultiplier;
    constexpr double kMost = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(std::lround(std::clamp(reward, -kMost, kMost)));
}

float RewardUpgradeMultiplier(const CConfig& config, const CData& data) {
    const auto& upgrades = config.Upgrades();
    return upgrades ? upgrades->RewardMultiplier(data.UpgradeLevels) : 1.0f;
}

int CurrentLevelReward(const CConfig& config, const CData& data, const CGame& game) {
    static const std::vector<std::int32_t> kNoRewards;
    const auto& core = config.Core();
    const LevelInfo* level = game.Level();
    // Without a level the multiplier is 0 and so is the reward; without a core configuration the
    // empty list makes LevelReward throw.
    return LevelReward(core ? core->levelRewards : kNoRewards, game.LvlNum.Value(), level ? level->ScoreMultiplier() : 0,
                       RewardUpgradeMultiplier(config, data));
}

}  // namespace kelvane::hypercasual
