// Whole shipped levels played headless through their winning scenario scripts
// (tests/scripts/levelNN_win.txt). The "x_realtime" counter is game seconds played per wall
// second (target: at least 1000).
//   BM_LevelRun    the run as `hypercasual --headless --level FILE --script FILE` makes it:
//                  loading the content, booting the scenes, every frame until the script's
//                  `quit` (after the win screen is up), tearing down. Start-up is a fixed cost, so
//                  short levels score lowest.
//   BM_LevelPlay   the frames from the level being ready to the script's `quit` only, the same
//                  loop the runner drives (the loading and teardown around it are not timed).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/Game.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/Trace.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "scenes/GameScenes.h"

namespace {

namespace fs = std::filesystem;
namespace scenes = kelvane::hypercasual::scenes;

constexpr double kMaxGameSeconds = 120;

// The source tree: HC_SOURCE_DIR when set, else the one this file was compiled from.
fs::path SourceDir() {
    if (const char* env = std::getenv("HC_SOURCE_DIR"); env && *env) return env;
    return fs::path(__FILE__).parent_path().parent_path();
}

struct LevelFiles {
    fs::path level, script;
};

LevelFiles Files(int number) {
    const fs::path root = SourceDir();
    return {root / "assets" / "levels" / fmt::format("{0:02}.json", number),
            root / "tests" / "scripts" / fmt::format("level{0:02}_win.txt", number)};
}

// The summary, the trace's last line, carries the script clock at the end of the run.
double PlayedSeconds(const fs::path& trace) {
    std::ifstream in(trace);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty()) last = line;
    const auto summary = nlohmann::json::parse(last);
    if (summary.at("result") != "win")
        throw std::runtime_error(fmt::format("the level ended with \"{0}\"", summary.at("result").get<std::string>()));
    return summary.at("t").get<double>();
}

void SetRate(benchmark::State& state, double gameSeconds) {
    state.counters["game_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["x_realtime"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

void BM_LevelRun(benchmark::State& state) {
    platform::Debug::SetOutputEnabled(false);
    const int number = static_cast<int>(state.range(0));
    const LevelFiles files = Files(number);
    const fs::path trace = fs::temp_directory_path() / fmt::format("hc_bench_playthrough_{0:02}.trace", number);
    const std::vector<std::string> args = {
        "--headless", "--level", files.level.string(), "--script", files.script.string(), "--trace", trace.string(),
        "--seed",     "1"};
    double gameSeconds = 0;
    for (auto _ : state) {
        const int status = hc::app::RunGame(args);
        state.PauseTiming();
        if (status != 0) {
            state.SkipWithError(fmt::format("exit status {0} for {1}", status, files.script.string()).c_str());
            break;
        }
        try {
            gameSeconds += PlayedSeconds(trace);
        } catch (const std::exception& e) {
            state.SkipWithError(fmt::format("{0}: {1}", trace.string(), e.what()).c_str());
            break;
        }
        state.ResumeTiming();
    }
    std::error_code ignored;
    fs::remove(trace, ignored);
    SetRate(state, gameSeconds);
}

void BM_LevelPlay(benchmark::State& state) {
    platform::Debug::SetOutputEnabled(false);
    const LevelFiles files = Files(static_cast<int>(state.range(0)));
    const auto commands = hc::app::LoadScript(files.script.string());
    scenes::GameOptions options;
    options.assetsDir = SourceDir() / "assets";
    options.levelFile = files.level;
    const auto content = scenes::LoadContent(options);
    const float dt = 1.0f / 60.0f;
    double gameSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        platform::Random::InitState(1);
        {
            platform::Engine engine;
            hc::app::Trace trace("");
            hc::app::ScenarioRunner runner(commands, trace);
            auto frame = [&] {
                runner.BeforeFrame();
                engine.Tick(dt);
                runner.AfterFrame();
            };
            scenes::Boot(engine, content);
            while (!runner.LevelReady() && engine.GameTime() < kMaxGameSeconds) frame();
            const double readyAt = engine.GameTime();
            state.ResumeTiming();
            while (!runner.Finished() && engine.GameTime() < kMaxGameSeconds) frame();
            state.PauseTiming();
            if (runner.result() != "win") {
                state.SkipWithError(
                    fmt::format("{0} ended with \"{1}\"", files.script.string(), runner.result()).c_str());
                break;
            }
            gameSeconds += engine.GameTime() - readyAt;
        }
        state.ResumeTiming();
    }
    SetRate(state, gameSeconds);
}

}  // namespace

BENCHMARK(BM_LevelRun)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelPlay)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->UseRealTime();
