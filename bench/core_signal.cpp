// One event to N subscribers: the spine's Signal, a plain vector of std::function, boost::signals2,
// and the update provider's handler list.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>
#include <boost/signals2.hpp>

#include "core/UpdateProvider.h"
#include "platform/Reactive.h"

namespace {

// Times one event reaching N subscribers through four mechanisms that all do the same trivial
// work, adding 1.0f to a Sink. Subscribers are attached before the timed loop, so an iteration is
// one fire and no set-up. The first three benchmarks point every handler at one shared Sink, while
// the update list gives each handler its own. Items processed are iterations times N, so rates are
// per handler call and can be compared across N.
struct Sink {
    float total = 0;
    void Add(float v) { total += v; }
};

void BM_SignalFire(benchmark::State& state) {
    Sink sink;
    platform::Signal<float> signal;
    std::vector<platform::Subscription> subs;
    // Handlers hold a reference to sink, which is declared first and therefore destroyed after the
    // signal and its subscriptions.
    for (int i = 0; i < state.range(0); ++i) subs.push_back(signal.Subscribe([&sink](const float& v) { sink.Add(v); }));
    for (auto _ : state) signal.Fire(1.0f);
    // Makes the sum count as used, so the compiler cannot discard the additions.
    benchmark::DoNotOptimize(sink.total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VectorOfFunction(benchmark::State& state) {
    Sink sink;
    std::vector<std::function<void(float)>> handlers;
    for (int i = 0; i < state.range(0); ++i) handlers.emplace_back([&sink](float v) { sink.Add(v); });
    for (auto _ : state)
        for (auto& h : handlers) h(1.0f);
    benchmark::DoNotOptimize(sink.total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BoostSignals2(benchmark::State& state) {
    Sink sink;
    boost::signals2::signal<void(float)> signal;
    // A scoped_connection disconnects its slot when destroyed, so these have to outlive the timed
    // loop.
    std::vector<boost::signals2::scoped_connection> connections;
    for (int i = 0; i < state.range(0); ++i) connections.emplace_back(signal.connect([&sink](float v) { sink.Add(v); }));
    for (auto _ : state) signal(1.0f);
    benchmark::DoNotOptimize(sink.total);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_UpdateList(benchmark::State& state) {
    // Sized once, because handlers are given element addresses that a reallocation would
    // invalidate.
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    tarnwick::common::UpdateList<float> list;
    for (auto& s : sinks) list.Add(tarnwick::common::UpdateHandler<float>::Of<&Sink::Add>(&s));
    for (auto _ : state) list.Dispatch(1.0f);
    benchmark::DoNotOptimize(sinks.data());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_SignalFire)->Arg(1)->Arg(8)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_VectorOfFunction)->Arg(1)->Arg(8)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_BoostSignals2)->Arg(1)->Arg(8)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_UpdateList)->Arg(1)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
