/*
 * Builds one small level from a seed: it starts from a block of solid wall, cuts corridors into
 * it, scatters food and enemies on them, then draws the hit points and writes everything as JSON.
 * Layout holds the cells and Draw supplies the random numbers. One Draw serves the whole level, so
 * the order and number of draws are part of the result: adding, removing or reordering one can
 * change the levels that existing seeds give.
 */
#include "levelmodel/RandomLevels.h"

#include <algorithm>
#include <vector>

#include <nlohmann/json.hpp>

namespace hc::levelmodel {

namespace {

// splitmix64: small, fast and the same everywhere.
class Draw {
public:
    explicit Draw(std::uint64_t seed) : _state(seed * 0x9e3779b97f4a7c15ull + 0x632be59bd9b4e019ull) {}
    std::uint64_t Next() {
        std::uint64_t z = (_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // Both ends are included, and hi must not be below lo: with hi one less than lo the modulo
    // would divide by zero.
    int Int(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1)); }
    bool Chance(int percent) { return Int(1, 100) <= percent; }

private:
    std::uint64_t _state;
};

class Layout {
public:
    Layout(int width, int height)
        : _width(width), _rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '#')) {}
    char At(int x, int z) const { return _rows[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)]; }
    void Set(int x, int z, char c) { _rows[static_cast<std::size_t>(z)][static_cast<std::size_t>(x)] = c; }
    int Width() const { return _width; }
    int Height() const { return static_cast<int>(_rows.size()); }
    // Rows top first, as level files hold them.
    std::vector<std::string> Grid() const { return {_rows.rbegin(), _rows.rend()}; }

private:
    int _width;
    std::vector<std::string> _rows;  // row 0 at the bottom
};

}  // namespace

std::string RandomLevelText(std::uint32_t seed, const RandomLevelOptions& options) {
    Draw draw(seed);
    const bool line = draw.Int(0, 2) == 0;
    const int width = draw.Int(5, 11);
    const int playRows = draw.Int(3, 9);  // rows 1..playRows; '=' above them
    // Each multiplier is written as one digit character, so nine is the limit.
    const int tiles = std::clamp(options.multiplierTiles, 1, 9);
    // The four extra rows are the bottom wall, '=', 'B' and the top wall. With playRows 3 and 5
    // tiles that is 12 rows, the digits in rows 6 to 10.
    Layout grid(width, playRows + tiles + 4);
    const int column = line ? (draw.Chance(50) ? 1 : width - 2) : draw.Int(1, width - 2);
    grid.Set(column, playRows + 1, '=');
    grid.Set(column, playRows + 2, 'B');
    for (int i = 1; i <= tiles; ++i) grid.Set(column, playRows + 2 + i, static_cast<char>('0' + i));

    // The clamps keep the outer wall and the rows from '=' up whole, whatever cell is asked for.
    auto carve = [&](int x, int z) { grid.Set(std::clamp(x, 1, width - 2), std::clamp(z, 1, playRows), '.'); };
    int px = 1, pz = 1;
    if (line) {
        // Along the bottom into the corner under the finish, then straight up into it.
        for (int z = 1; z <= playRows; ++z) carve(column, z);
        for (int x = 1; x <= width - 2; ++x) carve(x, 1);
        px = draw.Int(1, width - 2);
    } else {
        px = draw.Int(1, width - 2);
        pz = draw.Int(1, playRows);
        carve(px, pz);
        int x = px, z = pz;
        for (int segments = draw.Int(4, 12); segments > 0; --segments) {
            const int dir = draw.Int(0, 3);
            for (int n = draw.Int(1, 5); n > 0; --n) {
                x = std::clamp(x + (dir == 0) - (dir == 1), 1, width - 2);
                z = std::clamp(z + (dir == 2) - (dir == 3), 1, playRows);
                carve(x, z);
            }
        }
        // A way up into the finish from somewhere in its column, joined to the start.
        const int low = draw.Int(1, playRows);
        for (int zz = low; zz <= playRows; ++zz) carve(column, zz);
        for (int xx = std::min(px, column); xx <= std::max(px, column); ++xx) carve(xx, pz);
        for (int zz = std::min(pz, low); zz <= std::max(pz, low); ++zz) carve(column, zz);
    }
    // Set after the carving, which would turn it back into '.', and before the scatter, which
    // fills only '.' cells and so leaves the start alone.
    grid.Set(px, pz, 'P');

    // Food and enemies on the corridors, densest on the line levels.
    const int density = line ? 40 : 22;
    for (int z = 1; z <= playRows; ++z)
        for (int x = 1; x <= width - 2; ++x)
            if (grid.At(x, z) == '.' && draw.Chance(density)) grid.Set(x, z, draw.Chance(50) ? 'f' : 'e');

    nlohmann::ordered_json level;
    level["grid"] = grid.Grid();
    level["player"] = draw.Int(5, std::max(5, options.maxPlayerHp));
    std::vector<int> food, enemies;
    // Hit points are drawn in the written order, top row first and left to right, so the nth food
    // value is drawn for the nth 'f'.
    for (const std::string& row : grid.Grid())
        for (char c : row) {
            if (c == 'f') food.push_back(draw.Int(1, std::max(1, options.maxFoodHp)));
            if (c == 'e') enemies.push_back(draw.Int(1, std::max(1, options.maxEnemyHp)));
        }
    level["food"] = food;
    level["enemies"] = enemies;
    return level.dump(1);
}

}  // namespace hc::levelmodel
