// The drawn game: the largest shipped level (by tile count) playing in a hidden 540x960 window,
// booted as the desktop executable boots it and started from the lobby, then measured in play.
//   BM_FrameSubmit  CPU time of the main thread to submit one frame (SceneRenderer::Render: the
//                   scene walk, the draw lists and every GL call), with the GPU work finished
//                   outside the timed region. Targets: under 1 ms, at most 30 draw calls.
//                   Counters driver_draw_us and engine_us split that time: the CPU the software
//                   driver spends inside the draw calls (vertex stage and triangle setup, a GPU's
//                   work) and the rest, the engine's own.
//   BM_FrameTick    CPU time of one engine tick (the game's update) at 60 Hz, for comparison.
//   BM_WholeFrame   whole frames as the window loop makes them (events, tick, drawing, swap) up
//                   to glFinish, in wall time; the "fps" counter is the software-rendered frame
//                   rate under Mesa's llvmpipe.
// Counters: draw_calls, instances and triangles of the last frame, rss_mb the resident memory
// (target: under 150 MB).
// Without a DISPLAY the program starts its own Xvfb; without Xvfb the benchmarks skip.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/Trace.h"
#include "contracts/CGame.h"
#include "gameplay/infos/LevelInfo.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/gl/Renderer.h"
#include "platform/sdl/SdlApp.h"
#include "scenes/GameScenes.h"
#include "support/XDisplay.h"

namespace {

namespace fs = std::filesystem;
namespace scenes = kelvane::hypercasual::scenes;

constexpr float kDt = 1.0f / 60.0f;
constexpr double kMaxLoadSeconds = 30;  // game time allowed for the level to become ready
constexpr double kPlaySeconds = 5;      // game time played after that, past the loading fades

// The source tree: HC_SOURCE_DIR when set, else the one this file was compiled from.
fs::path SourceDir() {
    if (const char* env = std::getenv("HC_SOURCE_DIR"); env && *env) return env;
    return fs::path(__FILE__).parent_path().parent_path();
}

// The shipped level with the most tiles (grid cells that are not blank).
fs::path LargestLevel(const fs::path& levelsDir, std::size_t& tiles) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(levelsDir))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    fs::path best;
    tiles = 0;
    for (const auto& file : files) {
        std::ifstream in(file);
        const auto level = nlohmann::json::parse(in);
        std::size_t count = 0;
        for (const auto& row : level.at("grid"))
            for (char c : row.get<std::string>()) count += c != ' ';
        if (count > tiles) {
            tiles = count;
            best = file;
        }
    }
    if (best.empty()) throw std::runtime_error("no level files in " + levelsDir.string());
    return best;
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Software GL runs the vertex stage, clipping and triangle setup inside the draw calls, on the
// calling thread: work a GPU does. The draw entry points are wrapped to time it, so the engine's
// own share of the submit can be told apart. libepoxy resolves its function pointers on first
// use, so the wrappers go in only after frames have been drawn.
namespace driver {
double seconds = 0;
decltype(epoxy_glDrawElementsInstanced) drawElementsInstanced = nullptr;
decltype(epoxy_glDrawArraysInstanced) drawArraysInstanced = nullptr;
decltype(epoxy_glDrawArrays) drawArrays = nullptr;
decltype(epoxy_glDrawElements) drawElements = nullptr;

template <typename Call>
void Timed(Call&& call) {
    const double start = ThreadCpuSeconds();
    call();
    seconds += ThreadCpuSeconds() - start;
}
void GLAPIENTRY DrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances) {
    Timed([&] { drawElementsInstanced(mode, count, type, indices, instances); });
}
void GLAPIENTRY DrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances) {
    Timed([&] { drawArraysInstanced(mode, first, count, instances); });
}
void GLAPIENTRY DrawArrays(GLenum mode, GLint first, GLsizei count) {
    Timed([&] { drawArrays(mode, first, count); });
}
void GLAPIENTRY DrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    Timed([&] { drawElements(mode, count, type, indices); });
}

void Install() {
    if (drawElementsInstanced) return;
    drawElementsInstanced = std::exchange(epoxy_glDrawElementsInstanced, &DrawElementsInstanced);
    drawArraysInstanced = std::exchange(epoxy_glDrawArraysInstanced, &DrawArraysInstanced);
    drawArrays = std::exchange(epoxy_glDrawArrays, &DrawArrays);
    drawElements = std::exchange(epoxy_glDrawElements, &DrawElements);
}
}  // namespace driver

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;  // kB
    return 0;
}

// The running game, booted once for all benchmarks.
struct Game {
    fs::path levelFile;
    std::size_t tiles = 0;
    double rssBeforeWindow = 0;  // MB: content loaded, no GL driver yet
    std::unique_ptr<platform::Engine> engine;
    std::unique_ptr<platform::sdl::SdlApp> window;
    std::unique_ptr<hc::app::Trace> trace;
    std::unique_ptr<hc::app::ScenarioRunner> runner;
    platform::Subscription started;
    bool playing = false;

    void Frame() {
        runner->BeforeFrame();
        window->Frame(kDt);
        runner->AfterFrame();
    }

    ~Game() {
        started.Dispose();
        runner.reset();
        window.reset();
        engine.reset();
    }
};

std::unique_ptr<Game> gGame;
std::string gSkipReason;

void BootGame() {
    if (!testsupport::XDisplay::Ensure()) {
        gSkipReason = "no DISPLAY and Xvfb could not be started";
        return;
    }
    auto game = std::make_unique<Game>();
    const fs::path assets = SourceDir() / "assets";
    game->levelFile = LargestLevel(assets / "levels", game->tiles);
    scenes::GameOptions options;
    options.assetsDir = assets;
    options.levelFile = game->levelFile;
    const auto content = scenes::LoadContent(options);

    platform::Random::InitState(1);
    game->rssBeforeWindow = ResidentMegabytes();
    game->engine = std::make_unique<platform::Engine>();
    platform::sdl::WindowDef def;
    def.hidden = true;
    def.audio = false;
    def.vsync = false;  // measure the renderer, not the display's refresh
    try {
        game->window = std::make_unique<platform::sdl::SdlApp>(def);
    } catch (const std::exception& e) {
        gSkipReason = fmt::format("no window: {}", e.what());
        return;
    }
    game->trace = std::make_unique<hc::app::Trace>("");
    game->runner =
        std::make_unique<hc::app::ScenarioRunner>(hc::app::ParseScript("1.25 start\n", "frame_submit"), *game->trace);
    scenes::Boot(*game->engine, content);

    auto& engine = *game->engine;
    while (!game->runner->LevelReady() && engine.GameTime() < kMaxLoadSeconds) game->Frame();
    const auto& contracts = kelvane::hypercasual::CGame::Contracts();
    if (!game->runner->LevelReady() || contracts.empty() || !contracts.front()->Level()) {
        gSkipReason = fmt::format("{} did not become ready within {} s", game->levelFile.string(), kMaxLoadSeconds);
        return;
    }
    Game* raw = game.get();
    game->started = contracts.front()->StartGameplay.Subscribe([raw] { raw->playing = true; });
    const double readyAt = engine.GameTime();
    while (engine.GameTime() - readyAt < kPlaySeconds && !game->runner->Finished()) game->Frame();
    if (!game->runner->error().empty() || !game->playing) {
        gSkipReason = fmt::format("gameplay did not start: {}", game->runner->error());
        return;
    }
    gGame = std::move(game);
}

bool Ready(benchmark::State& state) {
    if (gGame) return true;
    state.SkipWithError(gSkipReason.c_str());
    return false;
}

void SetFrameCounters(benchmark::State& state) {
    const platform::gl::FrameStats& stats = gGame->window->renderer().stats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["rss_mb"] = ResidentMegabytes();
    state.SetLabel(fmt::format("{} ({} tiles)", gGame->levelFile.filename().string(), gGame->tiles));
}

void BM_FrameSubmit(benchmark::State& state) {
    if (!Ready(state)) return;
    auto& window = *gGame->window;
    const glm::ivec2 size = window.drawableSize();
    driver::Install();
    double total = 0, inDriver = 0;
    for (auto _ : state) {
        const double start = ThreadCpuSeconds();
        driver::seconds = 0;
        window.sceneRenderer().Render(size);
        total += ThreadCpuSeconds() - start;
        inDriver += driver::seconds;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    SDL_GL_SwapWindow(window.window());
    SetFrameCounters(state);
    const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["driver_draw_us"] = inDriver / frames * 1e6;
    state.counters["engine_us"] = (total - inDriver) / frames * 1e6;
}

void BM_FrameTick(benchmark::State& state) {
    if (!Ready(state)) return;
    auto& engine = *gGame->engine;
    for (auto _ : state) engine.Tick(kDt);
    SetFrameCounters(state);
}

void BM_WholeFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    for (auto _ : state) {
        gGame->Frame();
        glFinish();
    }
    SetFrameCounters(state);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_FrameSubmit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The game is booted before and torn down after the benchmarks, while everything it uses lives.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    platform::Debug::SetOutputEnabled(false);
    try {
        BootGame();
    } catch (const std::exception& e) {
        gSkipReason = fmt::format("the game did not boot: {}", e.what());
    }
    if (gGame)
        std::fprintf(stderr, "frame_submit: %s (%zu tiles) on %s; resident %.1f MB before the window, %.1f MB in play\n",
                     gGame->levelFile.filename().string().c_str(), gGame->tiles,
                     reinterpret_cast<const char*>(glGetString(GL_RENDERER)), gGame->rssBeforeWindow,
                     ResidentMegabytes());
    else
        std::fprintf(stderr, "frame_submit: skipped: %s\n", gSkipReason.c_str());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gGame.reset();
    return 0;
}
