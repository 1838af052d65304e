// A bench with all 24 gauges of the four modules shown, the breakers and
// switches closed, and a plausible flight state, for the cost measurements.
#pragma once

#include "bench/host/bench.h"

#include <string>

namespace gaugecost {

inline void show_all_gauges(gaugebench::Bench& bench)
{
    for (const char* name : {"panel_gauges", "landing_gauges", "pressure_gauges", "timepiece_gauges"}) {
        gaugebench::Module& m = bench.load_module(std::string(GAUGES_BENCH_DIST_DIR) + "/" + name + ".so");
        for (const auto& gauge : m.gauge_names())
            bench.add_gauge(m, gauge);
    }
    const struct {
        int32_t token;
        double value;
    } state[] = {{1, 1000}, {4, 37}, {5, 59}, {20, 50}, {39, 80}, {40, -20}, {41, 10}, {44, 1},
                 {61, 120}, {65, 640}, {71, 6.7e6}, {74, 1500}, {76, 29.92}, {77, 3}, {79, 10},
                 {81, 350}, {86, 350}, {557, 43200}, {614, 300}};
    for (const auto& s : state)
        bench.set_var(s.token, s.value);
    bench.set_var_bits(23, 0x2345);
    bench.set_var_bits(24, 0x1010);
    bench.set_var_bits(42, 2);
    bench.set_var_bits(43, 1);
}

// Advances the host's clock and tick counter as the simulator would.
inline void advance_host_time(gaugebench::Bench& bench, uint64_t frame)
{
    const double seconds = 43200.0 + static_cast<double>(frame) / 18.0;
    bench.set_var(1, static_cast<double>(frame));
    bench.set_var(557, seconds);
    bench.set_var(5, static_cast<double>(static_cast<int64_t>(seconds) % 60));
    bench.set_var(4, static_cast<double>((static_cast<int64_t>(seconds) / 60) % 60));
}

}  // namespace gaugecost
