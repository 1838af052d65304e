// A bench with all 24 gauges of the four modules shown, the breakers and
// switches closed, and a plausible flight state, for the cost measurements.
#pragma once

#include "bench/host/bench.h"
#include "frame/host_tokens.h"

#include <string>

namespace gaugecost {

// Loads each module from the build's output directory, adds every gauge it names, then writes one
// fixed set of host variables. No frame is run here, so callers can keep set-up apart from what
// they measure.
inline void show_all_gauges(gaugebench::Bench& bench)
{
    for (const char* name : {"panel_gauges", "landing_gauges", "pressure_gauges", "timepiece_gauges"}) {
        gaugebench::Module& m = bench.load_module(std::string(GAUGES_BENCH_DIST_DIR) + "/" + name + ".so");
        for (const auto& gauge : m.gauge_names())
            bench.add_gauge(m, gauge);
    }
    using namespace host_token;
    // Values are in host units: vertical speed 640 is 2.5 m/s in 256ths, and latitude 6.7e6 is
    // about 60 degrees north. The clock and tick entries hold only until advance_host_time()
    // overwrites them.
    const struct {
        int32_t token;
        double value;
    } state[] = {{kTickCount, 1000},       {kClockMinutes, 37},        {kClockSeconds, 59},
                 {kAdfSignal, 50},         {kAdfBearing, 80},          {kCourseDeviation, -20},
                 {kGlideSlopeDeviation, 10}, {kGlideSlopeSignal, 1},   {kIndicatedAirspeed, 120},
                 {kVerticalSpeed, 640},    {kLatitude, 6.7e6},         {kAltitude, 1500},
                 {kPressureSetting, 29.92}, {kPitch, 3},               {kBank, 10},
                 {kCompassHeading, 350},   {kSemicompassHeading, 350}, {kTimeOfDay, 43200},
                 {kRadioHeight, 300}};
    for (const auto& s : state)
        bench.set_var(s.token, s.value);
    // Frequencies and flags go in as raw bits, the way write_world_variables() passes them, not as
    // converted numbers.
    bench.set_var_bits(kComFrequency, 0x2345);
    bench.set_var_bits(kNavFrequency, 0x1010);
    bench.set_var_bits(kNavFlags, 2);
    bench.set_var_bits(kCourseSignal, 1);
}

// Advances the host's clock and tick counter as the simulator would.
inline void advance_host_time(gaugebench::Bench& bench, uint64_t frame)
{
    // Time starts at noon and runs 18 frames to the second: frame 1080 gives 43260 s, so minute 1
    // and second 0.
    const double seconds = 43200.0 + static_cast<double>(frame) / 18.0;
    bench.set_var(host_token::kTickCount, static_cast<double>(frame));
    bench.set_var(host_token::kTimeOfDay, seconds);
    // The integer cast drops the fraction, so the seconds change once in 18 frames while the time
    // of day moves every frame.
    bench.set_var(host_token::kClockSeconds, static_cast<double>(static_cast<int64_t>(seconds) % 60));
    bench.set_var(host_token::kClockMinutes, static_cast<double>((static_cast<int64_t>(seconds) / 60) % 60));
}

}  // namespace gaugecost
