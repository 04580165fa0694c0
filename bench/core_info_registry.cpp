// Info registration and removal: the registry alone, and a whole enable/disable of an info component
// with S systems listening, while N infos of the class are registered.
//   BM_ReleaseEnableWaits/N  a system's enable step completes while N registered infos wait for it;
//                            every info is handed over.
//   BM_DropEnableWaits/N     N infos that wait for a system's enable step are disabled first, so
//                            every wait is dropped.
//   Both are linear in N: 16,000 costs at most 5x 4,000. In the game the waits are placed while a
//   level is built and released after much other work, so each timed run starts with the caches
//   cleared (otherwise 4,000 waits stay in a 1 MiB L2 cache and 16,000 do not, and the ratio
//   measures the cache). The set-up between timed runs dominates the wall time, so each runs a
//   fixed count.
#include <benchmark/benchmark.h>

#include <cstring>
#include <optional>
#include <vector>

#include "core/BaseSystem.h"
#include "platform/Async.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace tarnwick::common;

namespace {

class BenchInfo : public BaseInfo<BenchInfo> {};
class OtherInfo : public BaseInfo<OtherInfo> {};

class SListener : public BaseSystem<BenchInfo, OtherInfo> {
public:
    int seen = 0;

protected:
    void OnInfoRegistered(BenchInfo*) override { ++seen; }
    void OnInfoRemoved(BenchInfo*) override { --seen; }
};

void BM_RegistryAddRemove(benchmark::State& state) {
    platform::Engine engine;
    Infos* registry = Singleton<Infos>::Instance();
    for (int i = 0; i < state.range(0); ++i) platform::GameObject::Create("i")->AddComponent<BenchInfo>();
    auto* probe = platform::GameObject::Create("probe")->AddComponent<OtherInfo>();
    probe->SetEnabled(false);
    std::optional<InfoNode> node;
    for (auto _ : state) {
        registry->AddInfo<BenchInfo>(probe, node);
        registry->RemoveInfo<BenchInfo>(probe, *node);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_RegistryAddRemove)->Arg(0)->Arg(1000);

void BM_InfoEnableDisable(benchmark::State& state) {
    platform::Engine engine;
    for (int i = 0; i < 1000; ++i) platform::GameObject::Create("i")->AddComponent<BenchInfo>();
    for (int i = 0; i < state.range(0); ++i) platform::GameObject::Create("s")->AddComponent<SListener>();
    auto* info = platform::GameObject::Create("toggled")->AddComponent<BenchInfo>();
    for (auto _ : state) {
        info->SetEnabled(false);
        info->SetEnabled(true);
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_InfoEnableDisable)->Arg(0)->Arg(1)->Arg(10);

// Overwrites more memory than the last-level cache holds.
void EvictCaches() {
    static std::vector<char> buffer(std::size_t{64} << 20);
    static char round = 0;
    std::memset(buffer.data(), ++round, buffer.size());
    benchmark::ClobberMemory();
}

// Its enable step waits for `gate`.
class SGated : public BaseSystem<BenchInfo> {
public:
    platform::Signal<> gate;
    int seen = 0;

protected:
    platform::Task<> OnSystemEnable() override { co_await platform::FirstValue(gate.AsStream()); }
    void OnInfoRegistered(BenchInfo*) override { ++seen; }
};

void BM_ReleaseEnableWaits(benchmark::State& state) {
    platform::Engine engine;
    for (int i = 0; i < state.range(0); ++i) platform::GameObject::Create("i")->AddComponent<BenchInfo>();
    auto* system = platform::GameObject::Create("s")->AddComponent<SGated>();
    for (auto _ : state) {
        state.PauseTiming();
        system->SetEnabled(false);
        system->SetEnabled(true);  // waits again: every registered info waits for it
        EvictCaches();
        state.ResumeTiming();
        system->gate.Fire();
    }
    benchmark::DoNotOptimize(system->seen);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReleaseEnableWaits)->Arg(4000)->Arg(16000)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_DropEnableWaits(benchmark::State& state) {
    platform::Engine engine;
    platform::GameObject::Create("s")->AddComponent<SGated>();  // never ready
    std::vector<BenchInfo*> infos;
    for (int i = 0; i < state.range(0); ++i) {
        infos.push_back(platform::GameObject::Create("i")->AddComponent<BenchInfo>());
        infos.back()->SetEnabled(false);
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (auto* info : infos) info->SetEnabled(true);  // registers, and waits for the system
        EvictCaches();
        state.ResumeTiming();
        for (auto* info : infos) info->SetEnabled(false);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DropEnableWaits)->Arg(4000)->Arg(16000)->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
