// Start-up and level loading, headless, with the shipped assets and an empty in-memory store.
//   BM_ColdStart         reading and checking every authored asset, booting the scenes and running
//                        frames until the game is playable behind the loading cover: CGUI and CGame
//                        are published and the first level copy exists. The start-up's own fixed
//                        waits and fades come after that moment (and cost only cheap frames
//                        headless). Target: under 100 ms. "frames" is how many frames it took.
//   BM_BootPreloaded     the same without reading the assets (content loaded once up front).
//   BM_LevelCopy/N       copying shipped level N's template into the running game, as a load does
//                        (the previous copy switched off first). Target: under 10 ms.
//   BM_LevelCopyAndFrame/N  the copy plus the frame in which its infos register with the systems.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "contracts/CConfig.h"
#include "contracts/CGUI.h"
#include "contracts/CGame.h"
#include "core/Container.h"
#include "gameplay/build/LevelTemplates.h"
#include "gameplay/infos/LevelInfo.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/store/PrefsStore.h"
#include "scenes/GameScenes.h"
#include "support/TestPaths.h"

namespace {

namespace scenes = kelvane::hypercasual::scenes;
using kelvane::hypercasual::CConfig;
using kelvane::hypercasual::CGame;
using kelvane::hypercasual::LevelInfo;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kMaxFrames = 600;  // 10 game seconds: start-up never needs that many

std::shared_ptr<const scenes::GameContent> LoadShippedContent() {
    scenes::GameOptions options;
    options.assetsDir = hc::testing::AssetsDir();
    return scenes::LoadContent(options);
}

bool Playable() {
    if (!tarnwick::common::Modules::All().Resolve<kelvane::gui::CGUI>()) return false;
    const auto& games = CGame::Contracts();
    return !games.empty() && games.front()->Level() && tarnwick::common::App::Common().Resolve<CGame>();
}

// Frames until Playable(); the count, or throws when it never gets there.
int RunUntilPlayable(platform::Engine& engine) {
    for (int frames = 1; frames <= kMaxFrames; ++frames) {
        engine.Tick(kDt);
        if (Playable()) return frames;
    }
    throw std::runtime_error("the game did not become playable within 10 game seconds");
}

void FreshRun() {
    platform::Debug::SetOutputEnabled(false);
    platform::Random::InitState(1);
    platform::PlayerPrefs::Use(platform::PrefsStore::InMemory());
}

void BM_ColdStart(benchmark::State& state) {
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshRun();
        {
            state.ResumeTiming();
            const auto content = LoadShippedContent();
            platform::Engine engine;
            scenes::Boot(engine, content);
            try {
                frames = RunUntilPlayable(engine);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                break;
            }
            state.PauseTiming();  // the teardown is not part of a start
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

void BM_BootPreloaded(benchmark::State& state) {
    const auto content = LoadShippedContent();
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FreshRun();
        {
            state.ResumeTiming();
            platform::Engine engine;
            scenes::Boot(engine, content);
            try {
                frames = RunUntilPlayable(engine);
            } catch (const std::exception& e) {
                state.SkipWithError(e.what());
                break;
            }
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
}

// Copies of shipped level `range(0)` (1-based) made where MGame makes them, one at a time.
void LevelCopies(benchmark::State& state, bool withFrame) {
    FreshRun();
    const auto content = LoadShippedContent();
    platform::Engine engine;
    scenes::Boot(engine, content);
    engine.RunFor(3.0f, kDt);  // past the start-up waits and fades: the lobby is up
    const auto config = tarnwick::common::App::Common().Resolve<CConfig>();
    const auto& games = CGame::Contracts();
    LevelInfo* current = games.empty() ? nullptr : games.front()->Level();
    if (!config || !config->Levels() || !current) {
        state.SkipWithError("the game did not start");
        return;
    }
    const auto index = static_cast<std::size_t>(state.range(0) - 1);
    const auto& level = config->Levels()->at(index);
    platform::Transform* parent = current->transform()->parent();
    current->gameObject()->SetActive(false);  // as a load does before it copies
    for (auto _ : state) {
        LevelInfo* copy = level.Instantiate(*config, parent);
        if (withFrame) engine.Tick(kDt);
        state.PauseTiming();
        copy->gameObject()->SetActive(false);
        platform::GameObject::DestroyImmediate(copy->gameObject());
        engine.Tick(kDt);
        state.ResumeTiming();
    }
}

void BM_LevelCopy(benchmark::State& state) { LevelCopies(state, false); }
void BM_LevelCopyAndFrame(benchmark::State& state) { LevelCopies(state, true); }

}  // namespace

BENCHMARK(BM_ColdStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BootPreloaded)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LevelCopy)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_LevelCopyAndFrame)->DenseRange(1, 10)->Unit(benchmark::kMicrosecond)->UseRealTime();
