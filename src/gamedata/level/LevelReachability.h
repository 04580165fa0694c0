#pragma once
// Where swipes can take the player on a level's grid.
// A swipe slides the player over tiles until the next cell is a wall ('#'); it stops on the last
// free tile. Food and enemies are treated as passable: whether an enemy stops the player depends
// on hit points at play time, and a player who wins a fight goes on sliding. A slide that would
// leave the grid (or enter a cell without a tile) is not a usable move.
// The finish counts as reached when a slide along +z passes from below through the finish-line
// tile under the block into the block.
#include <vector>

#include "gamedata/level/LevelData.h"

namespace kelvane::hypercasual {

enum class SlideDirection { PlusZ, MinusZ, PlusX, MinusX };
inline constexpr SlideDirection kSlideDirections[] = {SlideDirection::PlusZ, SlideDirection::MinusZ,
                                                      SlideDirection::PlusX, SlideDirection::MinusX};
const char* NameOf(SlideDirection direction);  // "+z", "-z", "+x", "-x"
GridPos Step(GridPos pos, SlideDirection direction);

struct Reachability {
    bool finishReached = false;
    std::vector<GridPos> stops;  // every tile the player can come to rest on, the start first
};

// Needs the grid, width, height, player and block of level.
Reachability AnalyseReachability(const LevelData& level);

}  // namespace kelvane::hypercasual
