#pragma once
// A level as its file describes it, checked and with everything a level builder needs.
//
// Level file (JSON):
//   grid          rows of characters, top row farthest along +z:
//                   '#' block tile (wall shown, floor hidden)   '.' floor tile
//                   'P' player   'f' food   'e' enemy   '=' finish line   'B' finish block
//                   '1'..'9' multiplier tile with that multiplier   ' ' no tile
//                 every character but '#' and ' ' stands on a floor tile. Rows may differ in
//                 length; a short row is read as padded with spaces (no tiles).
//   player        { "health": n }  (a bare number is accepted too)
//   food, enemies hit points, one per 'f' / 'e' in reading order (rows top to bottom, each left
//                 to right)
//   block         optional { "health": n }, default 1
//   showTutorial  optional, default false
//
// Coordinates: column c of row r, rows counted from the bottom row as 0, is the tile centred at
// (c x tileSize, 0, r x tileSize).
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace kelvane::hypercasual {

struct GridPos {
    int column = 0;
    int row = 0;  // 0 = bottom row of the grid
    friend bool operator==(const GridPos&, const GridPos&) = default;
};

// Centre of the tile at pos, in world units.
inline glm::vec3 TileCentre(GridPos pos, float tileSize) {
    return {static_cast<float>(pos.column) * tileSize, 0.0f, static_cast<float>(pos.row) * tileSize};
}

enum class TileSymbol : char {
    Block = '#',
    Floor = '.',
    Player = 'P',
    Food = 'f',
    Enemy = 'e',
    FinishLine = '=',
    FinishBlock = 'B',
    None = ' ',
    // '1'..'9' are multiplier tiles; see IsMultiplier.
};

inline bool IsMultiplier(char c) { return c >= '1' && c <= '9'; }

// One grid cell that holds a tile.
struct LevelTile {
    GridPos pos;
    char symbol = '.';
    bool isBlock = false;  // '#': the wall is shown and the floor hidden
};

// Something standing on a floor tile, with its authored hit points.
struct LevelEntity {
    GridPos pos;
    std::int32_t health = 0;
};

struct LevelData {
    std::string source;             // the file, as named in messages
    std::vector<std::string> grid;  // as authored, each row padded with spaces to width
    int width = 0;
    int height = 0;

    std::int32_t playerHealth = 0;
    std::int32_t blockHealth = 1;
    bool showTutorial = false;

    std::vector<LevelTile> tiles;  // every cell with a tile, in reading order
    GridPos player;
    std::vector<LevelEntity> foods;    // in reading order, with the food list's hit points
    std::vector<LevelEntity> enemies;  // in reading order, with the enemy list's hit points
    LevelEntity block;                 // the finish block
    std::vector<GridPos> finishLine;   // the '=' tile: one, under the block (see LevelParser.h)
    std::vector<GridPos> multipliers;  // element i is the tile of multiplier i + 1, nearest first

    // The character at pos; ' ' outside the grid.
    char At(GridPos pos) const;
};

}  // namespace kelvane::hypercasual
