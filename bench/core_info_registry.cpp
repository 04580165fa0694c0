// Info registration and removal: the registry alone, and a whole enable/disable of an info component
// with S systems listening, while N infos of the class are registered.
#include <benchmark/benchmark.h>

#include <optional>

#include "core/BaseSystem.h"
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

}  // namespace
