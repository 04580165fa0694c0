// Reading and checking a level file (the game's loader and levelcheck run the same checks) on
// large grids, the JSON text parsed in every iteration.
//   BM_CheckOpenRoom/N      an N x N room: a border of walls round open floor, the finish column
//                           at the top. Every floor tile slides the whole room in each direction.
//   BM_CheckPillarField/N   the same room with a pillar on every other tile of every other row:
//                           short slides and about N x N / 2 resting tiles for the reachability
//                           search.
//   BM_CheckLeakyRows/N     N x N with every other tile missing: every tile leaks in two
//                           directions, so the level is refused with N x N messages.
// Near linear in the cells: the 1000 x 1000 grid (the most cells a level may have) costs about
// 5x to 11x the 400 x 400 one (6.25x the cells). Target: under 100 ms for each sound 1000 x 1000
// grid in Release (the slide check once walked every slide tile by tile: 3.7 s for the room).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gamedata/level/LevelParser.h"

using namespace kelvane::hypercasual;

namespace {

// rows[r], r counted from the bottom. The finish column at the top middle, walled in, with the
// player at the bottom of that column.
std::vector<std::string> Room(int n) {
    const auto side = static_cast<std::size_t>(n);
    const std::size_t finish = side / 2;
    std::vector<std::string> rows(side, std::string(side, '.'));
    for (auto& row : rows) row.front() = row.back() = '#';
    rows.front().assign(side, '#');
    rows.back().assign(side, '#');
    const std::size_t line = side - 8;  // '=', 'B', '1'..'5', then the top wall
    for (std::size_t r = line; r < side - 1; ++r)
        for (std::size_t c = 1; c + 1 < side; ++c) rows[r][c] = c == finish ? '.' : '#';
    rows[line][finish] = '=';
    rows[line + 1][finish] = 'B';
    for (std::size_t m = 1; m <= 5; ++m) rows[line + 1 + m][finish] = static_cast<char>('0' + m);
    rows[1][finish] = 'P';
    return rows;
}

std::vector<std::string> PillarField(int n) {
    std::vector<std::string> rows = Room(n);
    const std::size_t finish = rows.size() / 2;
    for (std::size_t r = 3; r + 10 < rows.size(); r += 2)
        for (std::size_t c = 2; c + 1 < rows[r].size(); c += 2)
            if (c != finish && c + 1 != finish && c != finish + 1) rows[r][c] = '#';
    return rows;
}

std::vector<std::string> LeakyRows(int n) {
    std::vector<std::string> rows = Room(n);
    for (std::size_t r = 1; r + 10 < rows.size(); ++r)
        for (std::size_t c = 1 + (r % 2); c + 1 < rows[r].size(); c += 2)
            if (rows[r][c] == '.') rows[r][c] = ' ';
    return rows;
}

std::string LevelJson(const std::vector<std::string>& rows) {
    std::string json = R"({"grid": [)";
    for (auto r = rows.size(); r-- > 0;) json += "\n\"" + rows[r] + "\"" + (r > 0 ? "," : "");
    json += R"(], "player": {"health": 10}, "food": [], "enemies": []})";
    return json;
}

void CheckRepeatedly(benchmark::State& state, const std::vector<std::string>& rows, bool sound) {
    const std::string json = LevelJson(rows);
    LevelRules rules;
    rules.multiplierTiles = 5;
    rules.maxMult = 5;
    std::size_t messages = 0;
    for (auto _ : state) {
        std::vector<DataError> errors;
        auto level = TryParseLevelText(json, "big.json", errors, rules);
        if (level.has_value() != sound) state.SkipWithError(sound ? "the level was refused" : "the level was accepted");
        messages = errors.size();
        benchmark::DoNotOptimize(level);
    }
    state.counters["cells"] = static_cast<double>(rows.size() * rows.size());
    state.counters["messages"] = static_cast<double>(messages);
}

void BM_CheckOpenRoom(benchmark::State& state) { CheckRepeatedly(state, Room(static_cast<int>(state.range(0))), true); }
BENCHMARK(BM_CheckOpenRoom)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CheckPillarField(benchmark::State& state) {
    CheckRepeatedly(state, PillarField(static_cast<int>(state.range(0))), true);
}
BENCHMARK(BM_CheckPillarField)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_CheckLeakyRows(benchmark::State& state) {
    CheckRepeatedly(state, LeakyRows(static_cast<int>(state.range(0))), false);
}
BENCHMARK(BM_CheckLeakyRows)->Arg(400)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
