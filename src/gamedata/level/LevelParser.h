#pragma once
// Reads and checks level files (format in LevelData.h). A level with any problem is refused as a
// whole: the throwing forms raise DataLoadError listing every problem, each naming the file, the
// line, the column and the key (a grid character's own column; for a key as a whole, the key's).
//
// Checks: known grid characters; exactly one 'P'; as many food and enemy entries as 'f' and 'e'
// tiles; hit points not negative (the player's and the block's at least 1); exactly one '=' with
// exactly one 'B' directly beyond it (the finish runs along +z); multiplier digits 1..n each exactly
// once, running straight along +z from the tile beyond 'B', with n at least what the configuration
// can award (LevelRules); the finish column ('=', 'B', the multipliers) walled in by '#' on both
// sides and beyond the last multiplier, so the only way in is a slide along +z through '=' into
// 'B'; no floor tile from which a slide would leave the grid without meeting a wall; and the finish
// reachable from 'P' by swipes (see LevelReachability.h).
//
// Every level file is checked by the same rules with the configuration in force: the shipped
// list, --level and --levels files, and levelcheck.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gamedata/config/ConfigTypes.h"
#include "gamedata/config/DataError.h"
#include "gamedata/level/LevelData.h"

namespace kelvane::hypercasual {

// What the configuration asks of every level.
struct LevelRules {
    int multiplierTiles = 1;  // the highest multiplier the finish can award: floor(maxMult)
    float maxMult = 1;        // for messages
    static LevelRules From(const CoreConfig& core);
};

// file names the level in messages; by default the path as given.
LevelData ParseLevelFile(const std::filesystem::path& path, std::string file = {}, const LevelRules& rules = {});
LevelData ParseLevelText(std::string text, const std::string& file, const LevelRules& rules = {});

// The non-throwing forms append to errors and give nothing when the level is refused.
std::optional<LevelData> TryParseLevelFile(const std::filesystem::path& path, std::string file,
                                           std::vector<DataError>& errors, const LevelRules& rules = {});
std::optional<LevelData> TryParseLevelText(std::string text, const std::string& file, std::vector<DataError>& errors,
                                           const LevelRules& rules = {});

}  // namespace kelvane::hypercasual
