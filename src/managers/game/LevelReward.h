#pragma once
// What a won level pays: the one rule by which the game flow pays and the win screen shows.
//   LevelReward(levelRewards, lvlNum, scoreMultiplier, upgradeMultiplier)
//       levelRewards[min(count - 1, lvlNum)] x scoreMultiplier x upgradeMultiplier, rounded to the
//       nearest coin (a negative lvlNum counts as 0). An empty levelRewards is an OutOfRangeError.
//   CurrentLevelReward(config, data, game)
//       the same for the level in play (CGame::LvlNum and its ScoreMultiplier, 0 without a level)
//       with the reward upgrades the player has bought (UpgradesConfig::RewardMultiplier).
#include <cstdint>
#include <vector>

namespace kelvane::hypercasual {

class CConfig;
class CData;
class CGame;

int LevelReward(const std::vector<std::int32_t>& levelRewards, int lvlNum, int scoreMultiplier, float upgradeMultiplier);

// The reward upgrades' multiplier for the bought levels in `data` (1 without upgrades).
float RewardUpgradeMultiplier(const CConfig& config, const CData& data);
int CurrentLevelReward(const CConfig& config, const CData& data, const CGame& game);

}  // namespace kelvane::hypercasual
