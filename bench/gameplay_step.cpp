// One fixed step of the whole gameplay as the production scene wires it (every gameplay system and
// the game's managers, GameplayWorld: look-ahead, movement, hit points, death, pushed enemies, the
// views, the camera follow, tweens) while the player slides: on the largest shipped level, and on
// a generated 100 x 100 level with 200 enemies and 200 foods. Each iteration is one frame of one
// fixed step. Target: under 20 microseconds per step in Release.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "../tests/support/GameplayWorld.h"
#include "platform/Log.h"

using namespace kelvane::hypercasual;
using kelvane::hypercasual::test_support::GameplayWorld;

namespace {

// Border walls, open floor, the finish column in the middle at the top; the player slides along
// row 1 from wall to wall while the enemies and foods stand in rows above it.
LevelData StressLevel() {
    const int size = 100, finishColumn = 50;
    std::vector<std::string> rows(size, std::string(size, '.'));  // rows[r]: r counted from the bottom
    for (int r = 0; r < size; ++r) rows[r][0] = rows[r][size - 1] = '#';
    for (int c = 0; c < size; ++c) rows[0][c] = rows[size - 1][c] = '#';
    for (int r = 90; r < size - 1; ++r)
        for (int c = 1; c < size - 1; ++c) rows[r][c] = c == finishColumn ? '.' : '#';
    rows[90][finishColumn] = '=';
    rows[91][finishColumn] = 'B';
    for (int m = 1; m <= 5; ++m) rows[91 + m][finishColumn] = static_cast<char>('0' + m);
    rows[97][finishColumn] = '#';  // the finish column is walled in beyond the last multiplier
    rows[1][finishColumn] = 'P';
    for (int k = 0; k < 200; ++k) {
        const int r = 10 + (k / 20) * 3;
        rows[r][2 + (k % 20) * 2] = 'e';
        rows[r][56 + (k % 20) * 2] = 'f';
    }
    std::string json = R"({"grid": [)";
    for (int r = size - 1; r >= 0; --r) json += "\"" + rows[r] + "\"" + (r > 0 ? "," : "");
    json += R"(], "player": {"health": 10}, "food": [)";
    for (int k = 0; k < 200; ++k) json += std::string(k ? "," : "") + "5";
    json += R"(], "enemies": [)";
    for (int k = 0; k < 200; ++k) json += std::string(k ? "," : "") + "5";
    json += "]}";
    return ParseLevelText(json, "stress.json");
}

const LevelData& LargestShippedLevel() {
    const auto& levels = test_support::ShippedConfig().levels;
    const LevelData* largest = &levels.front();
    for (const auto& l : levels)
        if (l.tiles.size() > largest->tiles.size()) largest = &l;
    return *largest;
}

// Steps the world one fixed step at a time; whenever the player stands, it slides back the other
// way (on the shipped level: the next of four directions).
void RunSliding(benchmark::State& state, const LevelData& level, std::vector<glm::vec3> directions) {
    platform::Debug::SetOutputEnabled(false);
    GameplayWorld world;
    world.Start();
    world.Load(level);
    const float step = world.engine.time().fixedDeltaTime;
    std::size_t next = 0;
    double reloads = 0;
    // A player past the finish line or out of hit points never slides again: the level is made
    // afresh (untimed), so every timed step is one of a level in play.
    auto keepSliding = [&](bool timed) {
        PlayerInfo* player = world.Player();
        if (player->MoveDirection.Value() != glm::vec3(0.0f)) return;
        if (world.Level()->TriggerFinishLine.Value() || player->CurrentHP.Value() <= 0) {
            if (timed) state.PauseTiming();
            world.Load(level);
            if (timed) state.ResumeTiming();
            reloads += 1;
            player = world.Player();
        }
        world.Swipe(directions[next]);
        next = (next + 1) % directions.size();
    };
    for (int i = 0; i < 10; ++i) {
        keepSliding(false);
        world.engine.Tick(step);
    }
    double moving = 0, steps = 0;
    for (auto _ : state) {
        keepSliding(true);
        world.engine.Tick(step);
        moving += world.Player()->MoveDirection.Value() != glm::vec3(0.0f) ? 1 : 0;
        steps += 1;
    }
    state.counters["tiles"] = static_cast<double>(level.tiles.size());
    state.counters["sliding"] = steps > 0 ? moving / steps : 0;  // share of steps with the player on the move
    state.counters["reloads"] = reloads;
}

void BM_StepLargestShippedLevel(benchmark::State& state) {
    // Strong enough to win every fight, so the player keeps sliding.
    static const LevelData level = [] {
        LevelData l = LargestShippedLevel();
        l.playerHealth = 100000;
        return l;
    }();
    RunSliding(state, level, {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}});
}
BENCHMARK(BM_StepLargestShippedLevel);

void BM_StepStressLevel(benchmark::State& state) {
    static const LevelData level = StressLevel();
    RunSliding(state, level, {{1, 0, 0}, {-1, 0, 0}});
}
BENCHMARK(BM_StepStressLevel);

}  // namespace
