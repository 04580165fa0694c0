/*
 * Works out where the player can come to rest by swiping, and whether a swipe can cross the finish
 * line. SlideEnds first computes, for each direction, where a slide from each cell ends;
 * AnalyseReachability then searches breadth first from the player's cell, looking slides up in
 * those tables. Only '#' stops a slide and only a missing tile makes it fall: food, enemies and
 * the finish block are passed over like floor.
 */
#include "gamedata/level/LevelReachability.h"

#include <cstdint>
#include <deque>
#include <iterator>

namespace kelvane::hypercasual {

const char* NameOf(SlideDirection direction) {
    switch (direction) {
        case SlideDirection::PlusZ: return "+z";
        case SlideDirection::MinusZ: return "-z";
        case SlideDirection::PlusX: return "+x";
        case SlideDirection::MinusX: return "-x";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

// The result may lie outside the grid; LevelData::At answers such positions with a space.
GridPos Step(GridPos pos, SlideDirection direction) {
    switch (direction) {
        case SlideDirection::PlusZ: return {pos.column, pos.row + 1};
        case SlideDirection::MinusZ: return {pos.column, pos.row - 1};
        case SlideDirection::PlusX: return {pos.column + 1, pos.row};
        case SlideDirection::MinusX: return {pos.column - 1, pos.row};
    }
    return pos;
}

namespace {

// Where a slide from each cell ends in one direction, by cell index (row x width + column): the
// index of the last free cell, or -(index + 1) when the cell after it holds no tile and the player
// would fall. Worked out from the far end of each line backwards, so one pass over the grid.
std::vector<std::int32_t> SlideEnds(const LevelData& level, SlideDirection direction) {
    const int width = level.width, height = level.height;
    std::vector<std::int32_t> ends(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    auto index = [width](GridPos p) { return static_cast<std::int32_t>(p.row * width + p.column); };
    auto visit = [&](GridPos at) {
        const GridPos next = Step(at, direction);
        const char c = level.At(next);
        std::int32_t& end = ends[static_cast<std::size_t>(index(at))];
        // The shift by one keeps cell 0 distinct, as -0 would look like a valid end. Cell 7 is
        // stored as -8 and read back as 8 - 1 = 7. In the last case the next cell's answer is
        // copied, so that cell must have been visited already.
        if (c == ' ')
            end = -(index(at) + 1);
        else if (c == '#')
            end = index(at);
        else
            end = ends[static_cast<std::size_t>(index(next))];
    };
    // Each order visits the cell ahead first. For the row "#..#" towards +x, column 2 meets the
    // wall and ends at 2, then column 1 copies that 2.
    switch (direction) {
        case SlideDirection::PlusX:
            for (int row = 0; row < height; ++row)
                for (int column = width - 1; column >= 0; --column) visit({column, row});
            break;
        case SlideDirection::MinusX:
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column) visit({column, row});
            break;
        case SlideDirection::PlusZ:
            for (int row = height - 1; row >= 0; --row)
                for (int column = 0; column < width; ++column) visit({column, row});
            break;
        case SlideDirection::MinusZ:
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column) visit({column, row});
            break;
    }
    return ends;
}

}  // namespace

Reachability AnalyseReachability(const LevelData& level) {
    Reachability result;
    // This is where '=' must be; without it there no slide counts as reaching the finish.
    const GridPos lineUnderBlock{level.block.pos.column, level.block.pos.row - 1};
    const bool lineInPlace = level.At(lineUnderBlock) == '=';
    const int width = level.width;
    auto index = [width](GridPos p) {
        return static_cast<std::size_t>(p.row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(p.column);
    };
    auto posOf = [width](std::int32_t i) { return GridPos{i % width, i / width}; };
    // Also covers a player position outside the grid. The result is then empty, without even the
    // starting cell as a stop.
    if (level.At(level.player) == ' ') return result;

    std::vector<std::vector<std::int32_t>> ends;
    // Filled in the order of kSlideDirections, so index d below means the same direction in both.
    for (SlideDirection direction : kSlideDirections) ends.push_back(SlideEnds(level, direction));
    std::vector<char> visited(static_cast<std::size_t>(width) * static_cast<std::size_t>(level.height), 0);

    std::deque<GridPos> queue{level.player};
    // Cells are marked when queued, not when taken out, so each enters the queue at most once and
    // the search must end.
    visited[index(level.player)] = 1;
    while (!queue.empty()) {
        GridPos from = queue.front();
        queue.pop_front();
        result.stops.push_back(from);
        for (std::size_t d = 0; d < std::size(kSlideDirections); ++d) {
            const std::int32_t end = ends[d][index(from)];
            const bool usable = end >= 0;  // else off the grid or into a gap: the player would fall
            // A slide that falls still has a last cell, decoded here so that the crossing test
            // below can use it.
            const GridPos at = posOf(usable ? end : -end - 1);
            // The slide must start below the line in the block's column and end on or beyond it.
            // With the line at row 4, a slide from row 1 to row 8 counts; one starting at row 4
            // does not.
            if (kSlideDirections[d] == SlideDirection::PlusZ && lineInPlace && from.column == lineUnderBlock.column &&
                from.row < lineUnderBlock.row && at.row >= lineUnderBlock.row)
                result.finishReached = true;
            // Only cells where the player comes to rest are searched further. The search goes on
            // after the finish is found, so stops lists every resting cell.
            if (usable && !visited[index(at)]) {
                visited[index(at)] = 1;
                queue.push_back(at);
            }
        }
    }
    return result;
}

}  // namespace kelvane::hypercasual
