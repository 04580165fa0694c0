/*
 * Looks up a grid character by position, turning rows counted from the bottom into top-first
 * storage order.
 */
#include "gamedata/level/LevelData.h"

namespace kelvane::hypercasual {

char LevelData::At(GridPos pos) const {
    if (pos.column < 0 || pos.row < 0 || pos.column >= width || pos.row >= height) return ' ';
    return grid[static_cast<std::size_t>(height - 1 - pos.row)][static_cast<std::size_t>(pos.column)];
}

}  // namespace kelvane::hypercasual
