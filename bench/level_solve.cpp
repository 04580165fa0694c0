// The level solver (tools/levelsolve) on the level model: every swipe sequence searched, all the
// figures worked out (par, multipliers, losing first swipes, the random swiper's difficulty).
//   BM_SolveShippedLevels  every level of the shipped configuration, one after the other.
//                          Target: under 1 s for the whole set in Release.
//   BM_Solve30x30Level     a generated 30 x 30 level with 40 food and 40 enemies (a long route
//                          packed tight, traps and detours off it). Target: under 2 s in Release.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "gamedata/config/ConfigLoader.h"
#include "gamedata/level/LevelParser.h"
#include "support/TestPaths.h"
#include "tools/levelgen/LevelSketch.h"
#include "tools/levelsolve/LevelSolver.h"

namespace {

namespace kh = kelvane::hypercasual;

const kh::ConfigSet& Shipped() {
    static const kh::ConfigSet set = kh::LoadConfigSet(hc::testing::AssetsDir() + "/config");
    return set;
}

// The first sketch from seed 1 on that holds exactly 40 food and 40 enemies.
const kh::LevelData& Level30x30() {
    static const kh::LevelData level = [] {
        hc::levelgen::SketchParams p;
        p.width = p.height = 30;
        p.turns = 60;
        p.foods = 37;
        p.enemies = 36;
        p.traps = 4;
        p.detours = 3;
        p.spacing = 1;
        p.exactFights = false;
        hc::levelgen::Rng rng(1);
        for (int attempt = 0; attempt < 100000; ++attempt) {
            const auto sketch = hc::levelgen::SketchLevel(rng, p);
            if (!sketch || sketch->food.size() != 40 || sketch->enemies.size() != 40) continue;
            std::vector<kh::DataError> errors;
            if (auto parsed = kh::TryParseLevelText(hc::levelgen::LevelJson(*sketch), "bench-30x30.json", errors,
                                                    kh::LevelRules::From(Shipped().core)))
                return *parsed;
        }
        throw std::runtime_error("no 30x30 sketch with 40 food and 40 enemies");
    }();
    return level;
}

void BM_SolveShippedLevels(benchmark::State& state) {
    const auto& set = Shipped();
    std::size_t states = 0;
    for (auto _ : state) {
        states = 0;
        for (const auto& level : set.levels) states += hc::levelsolve::SolveLevel(level, set.core).search.states;
        benchmark::DoNotOptimize(states);
    }
    state.counters["levels"] = static_cast<double>(set.levels.size());
    state.counters["states"] = static_cast<double>(states);
}
BENCHMARK(BM_SolveShippedLevels)->Unit(benchmark::kMillisecond);

void BM_Solve30x30Level(benchmark::State& state) {
    const auto& level = Level30x30();
    hc::levelsolve::LevelReport report;
    for (auto _ : state) {
        report = hc::levelsolve::SolveLevel(level, Shipped().core);
        benchmark::DoNotOptimize(report);
    }
    state.counters["states"] = static_cast<double>(report.search.states);
    state.counters["food"] = static_cast<double>(level.foods.size());
    state.counters["enemies"] = static_cast<double>(level.enemies.size());
}
BENCHMARK(BM_Solve30x30Level)->Unit(benchmark::kMillisecond);

}  // namespace
