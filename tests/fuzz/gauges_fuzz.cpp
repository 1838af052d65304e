// All 24 gauges under hostile host values and random mouse use: every token
// set to anything (NaN, infinities, ±1e300, negative and wrapping counters,
// raw 32-bit words), frames run, and presses, holds and releases on every
// rectangle of every gauge, gauges removed and added again. Each input gets
// the state of a fresh bench with every gauge installed, from a bench and
// modules that stay resident between inputs (resident_panel.h), and leaves
// the warning sound holding no audio device once every gauge is removed.
// Nothing may crash or trip a sanitizer, and as
// long as every value set was an ordinary one, every element value must be
// finite.
#include "bench/host/bench.h"
#include "tests/fuzz/resident_panel.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

double pick_value(FuzzedDataProvider& in, bool& ordinary)
{
    const double specials[] = {std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               1e300,
                               -1e300,
                               2147483648.0,
                               -2147483649.0,
                               4294967296.0 * 4};
    switch (in.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
        ordinary = false;
        return specials[in.ConsumeIntegralInRange<size_t>(0, std::size(specials) - 1)];
    case 1:
        return in.ConsumeIntegralInRange<int32_t>(-100000, 100000);
    case 2:
        return in.ConsumeFloatingPointInRange<double>(-1000.0, 1000.0);
    case 3: {
        double v = in.ConsumeFloatingPoint<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e7)
            ordinary = false;
        return v;
    }
    default:
        return in.ConsumeIntegralInRange<int32_t>(std::numeric_limits<int32_t>::min(), -1);
    }
}

void check_values(const gaugebench::Bench& bench, bool ordinary)
{
    if (!ordinary)
        return;
    for (const auto& gauge : bench.gauges())
        for (const auto& e : gauge->elements())
            if (e.has_value && (!std::isfinite(e.value) || !std::isfinite(e.value_y))) {
                std::fprintf(stderr, "%s depth %u: value %g / %g after ordinary host values\n",
                             gauge->name().c_str(), e.depth, e.value, e.value_y);
                std::abort();
            }
}

fuzzsupport::ResidentPanel& panel()
{
    static fuzzsupport::ResidentPanel resident(GAUGES_FUZZ_DIST_DIR);
    return resident;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    panel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider in(data, size);
    gaugebench::Bench& bench = panel().begin_input();
    const auto& variables = gaugebench::known_variables();
    bool ordinary = true;
    int steps = 0;
    while (in.remaining_bytes() > 0 && steps++ < 200) {
        const auto& gauges = bench.gauges();
        switch (in.ConsumeIntegralInRange<int>(0, 5)) {
        case 0: {
            const auto& v = variables[in.ConsumeIntegralInRange<size_t>(0, variables.size() - 1)];
            bench.set_var(v.token, pick_value(in, ordinary));
            break;
        }
        case 1: {
            const auto& v = variables[in.ConsumeIntegralInRange<size_t>(0, variables.size() - 1)];
            bench.set_var_bits(v.token, in.ConsumeIntegral<uint32_t>());
            break;
        }
        case 2:
            bench.run_frames(in.ConsumeIntegralInRange<int>(1, 30));
            check_values(bench, ordinary);
            break;
        case 3:
        case 4: {
            if (gauges.empty())
                break;
            gaugebench::Gauge& g = *gauges[in.ConsumeIntegralInRange<size_t>(0, gauges.size() - 1)];
            auto rects = g.child_rectangles();
            if (rects.empty())
                break;
            const PIXBOX& box = rects[in.ConsumeIntegralInRange<size_t>(0, rects.size() - 1)]->relative_box;
            const int x = box.x + in.ConsumeIntegralInRange<int>(0, box.width > 0 ? box.width - 1 : 0);
            const int y = box.y + in.ConsumeIntegralInRange<int>(0, box.height > 0 ? box.height - 1 : 0);
            if (in.ConsumeBool())
                bench.press(g, x, y);
            else
                bench.hold(g, x, y, in.ConsumeIntegralInRange<int>(1, 40));
            check_values(bench, ordinary);
            break;
        }
        default: {
            if (gauges.empty())
                break;
            gaugebench::Gauge& g = *gauges[in.ConsumeIntegralInRange<size_t>(0, gauges.size() - 1)];
            gaugebench::Module& m = g.module();
            const std::string name = g.name();
            bench.remove_gauge(g);
            bench.add_gauge(m, name);
            break;
        }
        }
    }
    panel().end_input();
    return 0;
}
