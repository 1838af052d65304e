// frame_cost FRAMES: runs that many logic frames of all 24 gauges, for
// counting instructions under callgrind:
//   valgrind --tool=callgrind ./frame_cost 0      (set-up only)
//   valgrind --tool=callgrind ./frame_cost 10000
// instructions per frame = (second total - first total) / 10000.
#include "benchmarks/all_gauges.h"

#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::cout << "usage: frame_cost FRAMES\nRuns FRAMES logic frames of all 24 gauges (for callgrind).\n";
        return argc == 2 ? 0 : 2;
    }
    const long frames = std::strtol(argv[1], nullptr, 10);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    gaugebench::Bench bench;
    gaugecost::show_all_gauges(bench);
    for (long f = 0; f < frames; ++f) {
        gaugecost::advance_host_time(bench, static_cast<uint64_t>(f));
        bench.run_frame();
        if (bench.key_events().size() > 100000)
            bench.clear_key_events();
    }
    std::cout << bench.gauges().size() << " gauges, " << frames << " frames\n";
    return 0;
}
