#include "gamedata/level/LevelReachability.h"

#include <algorithm>
#include <deque>

namespace kelvane::hypercasual {

const char* NameOf(SlideDirection direction) {
    switch (direction) {
        case SlideDirection::PlusZ: return "+z";
        case SlideDirection::MinusZ: return "-z";
        case SlideDirection::PlusX: return "+x";
        case SlideDirection::MinusX: return "-x";
    }
    return "?";
}

GridPos Step(GridPos pos, SlideDirection direction) {
    switch (direction) {
        case SlideDirection::PlusZ: return {pos.column, pos.row + 1};
        case SlideDirection::MinusZ: return {pos.column, pos.row - 1};
        case SlideDirection::PlusX: return {pos.column + 1, pos.row};
        case SlideDirection::MinusX: return {pos.column - 1, pos.row};
    }
    return pos;
}

Reachability AnalyseReachability(const LevelData& level) {
    Reachability result;
    const GridPos lineUnderBlock{level.block.pos.column, level.block.pos.row - 1};
    std::vector<char> visited(static_cast<std::size_t>(level.width * level.height), 0);
    auto index = [&](GridPos p) { return static_cast<std::size_t>(p.row * level.width + p.column); };

    std::deque<GridPos> queue{level.player};
    visited[index(level.player)] = 1;
    while (!queue.empty()) {
        GridPos from = queue.front();
        queue.pop_front();
        result.stops.push_back(from);
        for (SlideDirection direction : kSlideDirections) {
            GridPos at = from;
            bool usable = true;
            while (true) {
                GridPos next = Step(at, direction);
                char c = level.At(next);
                if (c == ' ') {  // off the grid or into a gap: the player would fall
                    usable = false;
                    break;
                }
                if (c == '#') break;
                if (direction == SlideDirection::PlusZ && next == lineUnderBlock && level.At(lineUnderBlock) == '=')
                    result.finishReached = true;
                at = next;
            }
            if (usable && !visited[index(at)]) {
                visited[index(at)] = 1;
                queue.push_back(at);
            }
        }
    }
    return result;
}

}  // namespace kelvane::hypercasual
