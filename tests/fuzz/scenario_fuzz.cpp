// The scenario reader on arbitrary text: a scenario or a BenchError
// "FILE:LINE: message", never a crash or a sanitizer report. A scenario read
// is then flown for a few seconds by the simulated world (no gauges), since
// whatever the reader accepts the world must be able to take.
#include "bench/world/scenario.h"
#include "bench/world/simulation.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    gaugebench::Scenario scenario;
    try {
        scenario = gaugebench::parse_scenario(text, "fuzz/flight.toml");
    } catch (const gaugebench::BenchError&) {
        return 0;
    }
    gaugebench::Bench bench;
    gaugebench::Simulation sim(bench, scenario, nullptr);
    for (int f = 0; f < 90 && !sim.flight_done(); ++f)
        sim.step_frame();
    return 0;
}
