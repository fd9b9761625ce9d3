// Cost of the frame loop: per-component update dispatch, the price of components that
// override no per-frame call-in, and routine resumption.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.hpp"
#include "engine/platform/Clock.hpp"

namespace {

using namespace rc;

// Update does a single increment, so the time measured is nearly all dispatch.
class Ticker : public Component {
    RC_COMPONENT(Ticker, Component)
    void Update() override { ++ticks; }
    int ticks = 0;
};

// Overrides Awake but nothing that runs per frame, so extra frame time would be the price of
// merely existing.
class Idle : public Component {
    RC_COMPONENT(Idle, Component)
    void Awake() override {}
};

class Waiter : public Component {
    RC_COMPONENT(Waiter, Component)
};

// Writes through a reference to the caller's counter, which must outlive every resumption.
Routine WaitForever(int& resumes) {
    for (;;) {
        ++resumes;
        co_await WaitForNextFrame{};
    }
}

// The clock is declared before the engine because members are built in that order and the engine
// takes the clock. Each frame advances virtual time by 1/60 s, however long the tick really takes.
struct World {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    Engine engine{clock};
    World() { Time::setFixedDeltaTime(1.0f / 60.0f); }
    void Frame() {
        clock->Advance(1.0 / 60.0);
        engine.Tick();
    }
};

void BM_UpdateDispatch(benchmark::State& state) {
    World w;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Node::Create("t")->AddComponent<Ticker>();
    // One frame runs untimed, keeping first-frame work out of the measurement.
    w.Frame();
    for (auto _ : state) w.Frame();
    // Rate and invert together give seconds per update: 1,000 iterations of 10,000 tickers in 0.5
    // s come out as 50 ns.
    state.counters["time_per_update"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UpdateDispatch)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_IdleComponents(benchmark::State& state) {
    World w;
    const auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) Node::Create("i")->AddComponent<Idle>();
    w.Frame();
    for (auto _ : state) w.Frame();
    // Reported beside the time to show how many updates the scene holds for these components.
    state.counters["updates_registered"] = static_cast<double>(w.engine.scene().updateCount());
}
// An empty scene next to 10,000 idle components: the frame costs the same.
BENCHMARK(BM_IdleComponents)->Arg(0)->Arg(10000)->Unit(benchmark::kNanosecond);

void BM_RoutineResume(benchmark::State& state) {
    World w;
    const auto n = static_cast<int>(state.range(0));
    int resumes = 0;
    // A single component hosts all the routines, so the load grows with routines and not with
    // nodes.
    auto* host = Node::Create("h")->AddComponent<Waiter>();
    for (int i = 0; i < n; ++i) host->StartRoutine(WaitForever(resumes));
    w.Frame();
    for (auto _ : state) w.Frame();
    state.counters["time_per_resume"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RoutineResume)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
