// Loading, showing, removing and unloading every module over and over, with
// the warning sound set up and released each time: nothing may leak (the
// sanitizer run's LeakSanitizer checks at exit) and each cycle must start
// from the module's load state.
#include "tests/support/test_support.h"

#include <cmath>
#include <cstdlib>

namespace {

#if defined(_WIN32)
constexpr int kCycles = 25;  // Wine runs under emulation here: keep it short
#else
constexpr int kCycles = 1000;
#endif

class LifecycleTest : public ::testing::TestWithParam<const char*> {};

TEST_P(LifecycleTest, LoadShowRemoveUnloadCyclesStayClean)
{
#if !defined(_WIN32)
    // The warning sound is set up and released through SDL's silent device,
    // whatever sound hardware the machine has.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
    const std::string path = gaugetest::module_path(GetParam());
    gaugebench::Bench bench;
    size_t gauge_count = 0;
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        gaugebench::Module& module = bench.load_module(path);
        const auto names = module.gauge_names();
        gauge_count = names.size();
        for (const auto& name : names)
            bench.add_gauge(module, name);
        bench.run_frames(3);
        for (const auto& gauge : bench.gauges())
            for (const auto& e : gauge->elements())
                ASSERT_TRUE(!e.has_value || std::isfinite(e.value)) << gauge->name() << " depth " << e.depth;
        while (!bench.gauges().empty())
            bench.remove_gauge(*bench.gauges().back());
        bench.unload_module(module);
    }
    EXPECT_GT(gauge_count, 0u);
}

INSTANTIATE_TEST_SUITE_P(EveryModule, LifecycleTest,
                         ::testing::Values("panel_gauges", "landing_gauges", "pressure_gauges", "timepiece_gauges",
                                           "panel_link"));

}  // namespace
