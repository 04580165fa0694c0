// ResolveAsync of a contract that is already registered: the common case for every manager and
// system that waits for its dependencies after start-up.
#include <benchmark/benchmark.h>

#include "core/Container.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Task.h"

namespace {

struct CBench : tarnwick::common::Contract<CBench> {
    int value = 1;
};

void BM_ResolveAsyncRegistered(benchmark::State& state) {
    platform::Engine engine;
    tarnwick::common::Container container;
    auto* owner = platform::GameObject::Create("owner");
    auto registration = container.Register(CBench::Get(owner));
    int total = 0;
    for (auto _ : state) {
        auto routine = [&]() -> platform::Task<> {
            auto contract = co_await container.ResolveAsync<CBench>();
            total += contract->value;
        };
        auto running = platform::StartRoutine(routine());
        benchmark::DoNotOptimize(total);
    }
}

BENCHMARK(BM_ResolveAsyncRegistered);

}  // namespace
