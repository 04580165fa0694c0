// The game's first level in a hidden 540x960 window, booted as the desktop executable boots it
// with a quality level stored, started from the lobby and measured in play.
//   BM_PacedLoop/T     the window loop as the game runs it (Frame(): the wait for the frame slot,
//                      events, tick, drawing, swap) for 3 s of wall time at a target of T frames a
//                      second without vertical sync (T = 0: no target, as fast as it goes). Counters: fps, and
//                      cpu_percent, the process's CPU time (every thread, the software GL driver's included) over the
//                      wall time. Target: at 30 the loop uses well under the CPU of the 60 run (it sleeps between frames,
//                      it does not spin). Played at Low, the cheapest frame.
//   BM_QualityFrame/Q  one whole frame at quality level Q (0 Low .. 3 Ultra) with the GPU work
//                      finished (glFinish), in wall time: what each level's preset costs to draw.
//   BM_DeviceScore     the device benchmark the quality manager runs on first start; its score
//                      counter is what this build on this machine is rated (see
//                      assets/config/QUALITY.md for how the score limits were chosen from it).
// Without a DISPLAY the program starts its own Xvfb; without Xvfb the benchmarks skip.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/Trace.h"
#include "gamedata/config/QualityTypes.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceBenchmark.h"
#include "platform/gl/Renderer.h"
#include "platform/sdl/SdlApp.h"
#include "platform/store/PrefsStore.h"
#include "scenes/GameScenes.h"
#include "support/XDisplay.h"

namespace {

namespace fs = std::filesystem;
namespace scenes = kelvane::hypercasual::scenes;
using kelvane::gamegraphics::Quality;

constexpr float kDt = 1.0f / 60.0f;
constexpr double kMaxLoadSeconds = 30;  // game time allowed for the level to become ready
constexpr double kPlaySeconds = 3;      // game time played after that, past the loading fades
constexpr double kLoopSeconds = 3;      // wall time of one paced-loop measurement

fs::path SourceDir() {
    if (const char* env = std::getenv("HC_SOURCE_DIR"); env && *env) return env;
    return fs::path(__FILE__).parent_path().parent_path();
}

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One window for the whole program; a fresh engine and store for each boot.
std::unique_ptr<platform::sdl::SdlApp> gWindow;
std::shared_ptr<const scenes::GameContent> gContent;
std::string gSkipReason;

struct Game {
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<hc::app::Trace> trace;
    std::unique_ptr<hc::app::ScenarioRunner> runner;

    ~Game() {
        runner.reset();
        engine.reset();
    }
};

// Boots at `quality` and plays into the first level; null (with gSkipReason) when it cannot.
std::unique_ptr<Game> Boot(Quality quality) {
    if (!gWindow) return nullptr;
    auto game = std::make_unique<Game>();
    game->engine = std::make_unique<platform::Engine>();
    platform::Random::InitState(1);
    platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
    platform::PlayerPrefs::SetInt("qualitySettings", static_cast<int>(quality));
    game->trace = std::make_unique<hc::app::Trace>("");
    game->runner =
        std::make_unique<hc::app::ScenarioRunner>(hc::app::ParseScript("1.25 start\n", "frame_pacing"), *game->trace);
    gWindow->Frame(kDt);  // the window sets the screen before the boot, as at the game's start
    scenes::Boot(*game->engine, gContent);
    auto frame = [&] {
        game->runner->BeforeFrame();
        gWindow->Frame(kDt);
        game->runner->AfterFrame();
    };
    auto& engine = *game->engine;
    while (!game->runner->LevelReady() && engine.GameTime() < kMaxLoadSeconds) frame();
    if (!game->runner->LevelReady()) {
        gSkipReason = fmt::format("the first level did not become ready within {} s", kMaxLoadSeconds);
        return nullptr;
    }
    const double readyAt = engine.GameTime();
    while (engine.GameTime() - readyAt < kPlaySeconds && !game->runner->Finished()) frame();
    if (!game->runner->error().empty()) {
        gSkipReason = fmt::format("gameplay did not start: {}", game->runner->error());
        return nullptr;
    }
    return game;
}

void BM_PacedLoop(benchmark::State& state) {
    auto game = Boot(Quality::Low);  // the cheapest frame, so both targets can be reached
    if (!game) {
        state.SkipWithError(gSkipReason.c_str());
        return;
    }
    const int target = static_cast<int>(state.range(0));
    platform::Application::SetTargetFrameRate(target);
    platform::QualitySettings::SetVSyncCount(0);
    double cpu = 0, wall = 0;
    long frames = 0;
    for (auto _ : state) {
        const double wallStart = WallSeconds(), cpuStart = ProcessCpuSeconds();
        while (WallSeconds() - wallStart < kLoopSeconds) {
            game->runner->BeforeFrame();
            gWindow->Frame();
            game->runner->AfterFrame();
            ++frames;
        }
        wall += WallSeconds() - wallStart;
        cpu += ProcessCpuSeconds() - cpuStart;
    }
    state.counters["fps"] = static_cast<double>(frames) / wall;
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    state.SetLabel(fmt::format("target {} fps, pacer at {}, swap interval {}", target, gWindow->pacer().targetFrameRate(),
                               gWindow->swapInterval()));
}

void BM_QualityFrame(benchmark::State& state) {
    auto game = Boot(static_cast<Quality>(state.range(0)));
    if (!game) {
        state.SkipWithError(gSkipReason.c_str());
        return;
    }
    for (auto _ : state) {
        game->runner->BeforeFrame();
        gWindow->Frame(kDt);
        game->runner->AfterFrame();
        glFinish();
    }
    const platform::gl::FrameStats& stats = gWindow->renderer().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.SetLabel(std::string(kelvane::gamegraphics::QualityName(static_cast<Quality>(state.range(0)))));
}

void BM_DeviceScore(benchmark::State& state) {
    float score = 0;
    for (auto _ : state) score = platform::DeviceBenchmark().RunToEnd();
    state.counters["score"] = score;
}

}  // namespace

BENCHMARK(BM_PacedLoop)->Arg(0)->Arg(60)->Arg(30)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_QualityFrame)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeviceScore)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::Debug::SetOutputEnabled(false);
    try {
        gContent = scenes::LoadContent({SourceDir() / "assets", std::nullopt, std::nullopt});
        if (!testsupport::XDisplay::Ensure()) {
            gSkipReason = "no DISPLAY and Xvfb could not be started";
        } else {
            platform::sdl::WindowDef def;
            def.hidden = true;
            def.audio = false;
            gWindow = std::make_unique<platform::sdl::SdlApp>(def);
        }
    } catch (const std::exception& e) {
        gSkipReason = fmt::format("no window: {}", e.what());
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gWindow.reset();
    return 0;
}
