// Update-provider dispatch to N systems: the provider's per-frame fan-out alone, and a whole engine
// frame with the same systems.
#include <benchmark/benchmark.h>

#include "core/BaseSystem.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"

using namespace tarnwick::common;

namespace {

// Compares the update provider's fan-out with a full engine frame over the same population: one
// info and N systems whose update is a single multiply and add. Each benchmark constructs its
// engine first, fills it through MakeSystems, then times only the dispatch or the tick. Items are
// counted per system, so the two rates can be set side by side.
class BenchInfo : public BaseInfo<BenchInfo> {};

class SBench : public BaseSystem<BenchInfo>, public ISystemWithUpdate {
public:
    float sum = 0;

protected:
    // With one info in the list, a dispatch of 0.016 adds 0.016 to sum.
    void OnUpdate(float dt, InfoList<BenchInfo> infos) override { sum += dt * static_cast<float>(infos.size()); }
};

void MakeSystems(int n) {
    platform::GameObject::Create("info")->AddComponent<BenchInfo>();
    for (int i = 0; i < n; ++i) platform::GameObject::Create("s")->AddComponent<SBench>();
}

void BM_ProviderDispatch(benchmark::State& state) {
    platform::Engine engine;
    MakeSystems(static_cast<int>(state.range(0)));
    auto& list = UpdateProvider::Instance().OnUpdate();
    for (auto _ : state) list.Dispatch(0.016f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Runs N = 10, 100, 1000 and 10000.
BENCHMARK(BM_ProviderDispatch)->RangeMultiplier(10)->Range(10, 10000);

void BM_EngineFrameWithSystems(benchmark::State& state) {
    platform::Engine engine;
    MakeSystems(static_cast<int>(state.range(0)));
    for (auto _ : state) engine.Tick(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrameWithSystems)->RangeMultiplier(10)->Range(10, 10000);

}  // namespace
