// The cost of one frame of all 24 gauges' logic (gauge callbacks, element
// update callbacks and the host's element pass, no drawing).
#include "benchmarks/all_gauges.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

void BM_AllGaugesLogicFrame(benchmark::State& state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    gaugebench::Bench bench;
    gaugecost::show_all_gauges(bench);
    uint64_t frame = 0;
    for (auto _ : state) {
        gaugecost::advance_host_time(bench, frame++);
        bench.run_frame();
        if (bench.key_events().size() > 100000)
            bench.clear_key_events();
    }
    state.counters["gauges"] = static_cast<double>(bench.gauges().size());
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AllGaugesLogicFrame);

}  // namespace

BENCHMARK_MAIN();
