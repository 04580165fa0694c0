// Making a level copy and looking ahead in it.
//   BM_InstantiateLargestShippedLevel  the shipped level with the most tiles
//   BM_InstantiateStressLevel          a generated 100 x 100 level: 10,000 tiles, 200 enemies,
//                                      200 foods and a finish
//       Both copy the level template with the settings the shipped configuration gives and bring
//       its colliders into the physics world (the one-off tree update the first query would pay
//       included). Target: under 20 ms for 10,000 tiles in Release.
//   BM_InstantiateWallRowWhileSystemsWait/N  a small room on a row of N walls, copied while the
//                                      systems still wait for CGame (as the first level at start-up
//                                      is), then CGame published: every tile waits for the systems
//                                      and is handed over. Linear in the tiles: 40,000 costs at most
//                                      5x 10,000, and 100,000 (a row as long as a level's grid
//                                      allows with the room on it) at most 12x.
//   BM_LookAheadRayStressLevel         one look-ahead ray (0.2 long, on "wall", "enemy", "neutral"
//                                      and "finishLine") from a player's position in the stress
//                                      level; the origins cycle over hits and misses of every kind.
//                                      Target: under 1 microsecond in Release.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "../tests/support/GameplayWorld.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics.h"

using namespace kelvane::hypercasual;
using kelvane::hypercasual::test_support::GameplayWorld;

namespace {

constexpr int kStressSize = 100;
constexpr int kStressFinishColumn = 50;

// Every cell holds a tile: a border of walls, open floor, and a walled top band with the finish
// column through it. Enemies stand in the left half and foods in the right half of every third row
// from row 10, the player at the bottom of the finish column.
std::vector<std::string> StressRows() {
    const int n = kStressSize, finish = kStressFinishColumn;
    std::vector<std::string> rows(n, std::string(n, '.'));  // rows[r]: r counted from the bottom
    for (int r = 0; r < n; ++r) rows[r][0] = rows[r][n - 1] = '#';
    for (int c = 0; c < n; ++c) rows[0][c] = rows[n - 1][c] = '#';
    for (int r = 90; r < n - 1; ++r)
        for (int c = 1; c < n - 1; ++c) rows[r][c] = c == finish ? '.' : '#';
    rows[90][finish] = '=';
    rows[91][finish] = 'B';
    for (int m = 1; m <= 5; ++m) rows[91 + m][finish] = static_cast<char>('0' + m);
    rows[1][finish] = 'P';
    for (int k = 0; k < 200; ++k) {
        const int r = 10 + (k / 20) * 3;
        rows[r][2 + (k % 20) * 2] = 'e';
        rows[r][56 + (k % 20) * 2] = 'f';
    }
    return rows;
}

const LevelData& StressLevel() {
    static const LevelData level = [] {
        const std::vector<std::string> rows = StressRows();
        std::string json = R"({"grid": [)";
        for (int r = kStressSize - 1; r >= 0; --r) json += "\"" + rows[r] + "\"" + (r > 0 ? "," : "");
        json += R"(], "player": {"health": 10}, "block": {"health": 3}, "food": [)";
        for (int k = 0; k < 200; ++k) json += std::string(k ? "," : "") + "5";
        json += R"(], "enemies": [)";
        for (int k = 0; k < 200; ++k) json += std::string(k ? "," : "") + "5";
        json += "]}";
        return ParseLevelText(json, "stress.json");
    }();
    return level;
}

// The shipped level with the most tiles, read from its file.
const LevelData& LargestShippedLevel() {
    static const LevelData level = [] {
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(test_support::AssetsDir() / "levels"))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        LevelData largest;
        for (const auto& file : files) {
            LevelData l = ParseLevelFile(file, file.filename().string());
            if (l.tiles.size() > largest.tiles.size()) largest = std::move(l);
        }
        return largest;
    }();
    return level;
}

// A running world with the shipped configuration, so copies get the settings the game gives them.
struct BuildWorld {
    GameplayWorld world;
    LevelBuildSettings settings;
    BuildWorld() {
        platform::Debug::SetOutputEnabled(false);
        world.Start();
        settings = BuildSettingsFrom(world.Config());
    }
};

void InstantiateRepeatedly(benchmark::State& state, const LevelData& level) {
    BuildWorld w;
    const LevelTemplate levelTemplate(level.source, std::make_shared<const LevelData>(level));
    using Clock = std::chrono::steady_clock;
    double buildSeconds = 0, syncSeconds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        LevelInfo* copy = levelTemplate.Instantiate(w.settings);
        const auto built = Clock::now();
        platform::Physics::SyncTransforms();
        const auto synced = Clock::now();
        benchmark::DoNotOptimize(copy);
        state.PauseTiming();
        buildSeconds += std::chrono::duration<double>(built - start).count();
        syncSeconds += std::chrono::duration<double>(synced - built).count();
        platform::GameObject::DestroyImmediate(copy->gameObject());
        state.ResumeTiming();
    }
    // The two shares of the time: making the copy (its colliders entering the world included) and
    // the physics tree update after it.
    state.counters["build_ms"] = benchmark::Counter(buildSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["sync_ms"] = benchmark::Counter(syncSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["tiles"] = static_cast<double>(level.tiles.size());
}

void BM_InstantiateLargestShippedLevel(benchmark::State& state) { InstantiateRepeatedly(state, LargestShippedLevel()); }
BENCHMARK(BM_InstantiateLargestShippedLevel)->Unit(benchmark::kMillisecond);

void BM_InstantiateStressLevel(benchmark::State& state) { InstantiateRepeatedly(state, StressLevel()); }
BENCHMARK(BM_InstantiateStressLevel)->Unit(benchmark::kMillisecond);

// A small room on top of one long row of n walls.
LevelData WallRowLevel(int n) {
    const std::vector<std::string> room = {"  ###", "  #3#", "  #2#", "  #1#", "  #B#", "###=###", "#..P..#"};
    std::string json = R"({"grid": [)";
    for (const auto& row : room) json += "\"" + row + std::string(static_cast<std::size_t>(n) - row.size(), ' ') + "\",";
    json += "\"" + std::string(static_cast<std::size_t>(n), '#') + "\"";
    json += R"(], "player": {"health": 10}, "block": {"health": 3}, "food": [], "enemies": []})";
    return ParseLevelText(json, "wallrow.json");
}

void BM_InstantiateWallRowWhileSystemsWait(benchmark::State& state) {
    BuildWorld w;
    const LevelData level = WallRowLevel(static_cast<int>(state.range(0)));
    const LevelTemplate levelTemplate(level.source, std::make_shared<const LevelData>(level));
    auto& common = tarnwick::common::App::Common();
    platform::GameObject* systems = w.world.rayCast->gameObject();
    platform::DisposableBag gameRegistration;
    for (auto _ : state) {
        state.PauseTiming();
        gameRegistration.Clear();
        common.Unregister(typeid(CGame));
        systems->SetActive(false);
        systems->SetActive(true);  // the systems wait for CGame again
        state.ResumeTiming();
        LevelInfo* copy = levelTemplate.Instantiate(w.settings);
        gameRegistration = common.Register(w.world.StandIns().game);  // the waits are released
        state.PauseTiming();
        if (!w.world.collisions->IsInitialized()) state.SkipWithError("the systems did not come up");
        platform::GameObject::DestroyImmediate(copy->gameObject());
        state.ResumeTiming();
    }
    state.counters["tiles"] = static_cast<double>(level.tiles.size());
}
BENCHMARK(BM_InstantiateWallRowWhileSystemsWait)->Arg(10000)->Arg(40000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LookAheadRayStressLevel(benchmark::State& state) {
    BuildWorld w;
    const LevelData& level = StressLevel();
    w.world.Load(level);
    platform::Physics::SyncTransforms();
    const float s = w.settings.tileSize;
    const std::int32_t mask = platform::LayerMask::GetMask("wall", "enemy", "neutral", "finishLine");

    // A player standing on a tile centre looking one way: the ray starts half a tile ahead, 0.45
    // of a tile below the centre, and reaches one step of speed 10 at 0.02 s.
    struct Look {
        GridPos from;
        glm::vec3 direction;
    };
    const std::vector<Look> looks = {
        {{1, 1}, {-1, 0, 0}},                    // a border wall right ahead
        {{kStressFinishColumn, 50}, {0, 0, 1}},  // open floor: nothing
        {{2, 9}, {0, 0, 1}},                     // the first enemy ahead
        {{56, 9}, {0, 0, 1}},                    // the first food ahead
        {{kStressFinishColumn, 89}, {0, 0, 1}},  // the thin finish trigger mid-tile ahead: not reached yet
        {{30, 50}, {1, 0, 0}},                   // open floor sideways
        {{98, 40}, {1, 0, 0}},                   // the right border wall
        {{5, 89}, {0, 0, 1}},                    // the top band's wall
    };
    struct Ray {
        glm::vec3 origin, direction;
    };
    std::vector<Ray> rays;
    for (const Look& l : looks) {
        const glm::vec3 centre = TileCentre(l.from, s);
        rays.push_back({glm::vec3(centre.x, centre.y - 0.45f * s, centre.z) + l.direction * (0.5f * s), l.direction});
    }
    const float length = 0.2f * s;

    std::size_t next = 0, hits = 0, casts = 0;
    for (auto _ : state) {
        const Ray& r = rays[next];
        next = next + 1 == rays.size() ? 0 : next + 1;
        auto hit = platform::Physics::Raycast(r.origin, r.direction, length, mask);
        hits += hit.has_value() ? 1 : 0;
        ++casts;
        benchmark::DoNotOptimize(hit);
    }
    // 5 of the 8 rays hit something.
    state.counters["hit_share"] = casts ? static_cast<double>(hits) / static_cast<double>(casts) : 0.0;
    state.SetLabel(std::to_string(level.tiles.size()) + " tiles");
}
BENCHMARK(BM_LookAheadRayStressLevel);

}  // namespace
