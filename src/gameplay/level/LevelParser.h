#pragma once
// Reads and checks level files (format in LevelData.h). A level with any problem is refused as a
// whole: the throwing forms raise DataLoadError listing every problem, each naming the file, the
// line (and, for a grid character, the column) and the key.
//
// Checks: known grid characters; exactly one 'P'; as many food and enemy entries as 'f' and 'e'
// tiles; hit points not negative (the player's at least 1); at least one '=' and all of them in one
// row; exactly one 'B', standing directly beyond an '=' (the finish runs along +z); multiplier
// digits 1..n each exactly once, running straight along +z from the tile beyond 'B'; no floor tile
// from which a slide would leave the grid without meeting a wall; and the finish reachable from
// 'P' by swipes (see LevelReachability.h).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/level/LevelData.h"
#include "managers/config/DataError.h"

namespace kelvane::hypercasual {

// file names the level in messages; by default the path as given.
LevelData ParseLevelFile(const std::filesystem::path& path, std::string file = {});
LevelData ParseLevelText(std::string text, std::string file);

// The non-throwing forms append to errors and give nothing when the level is refused.
std::optional<LevelData> TryParseLevelFile(const std::filesystem::path& path, std::string file,
                                           std::vector<DataError>& errors);
std::optional<LevelData> TryParseLevelText(std::string text, std::string file, std::vector<DataError>& errors);

}  // namespace kelvane::hypercasual
