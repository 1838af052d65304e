// Every compass and ADF gauge under host values that have no integer:
// NaN, infinities and values far outside 32 bits. Nothing may crash, and
// the results that rest on truncation are the defined ones.
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/support/test_support.h"

#include <limits>
#include <vector>

namespace {

const char* const kGauges[] = {"GIK_2K2", "Sogl_GIK", "AZS_GPK", "AZS_GIK", "GPK",
                               "GIK_Ext", "ADF",      "AdfExtKey", "AZS_ARK"};

TEST(CompassAdfHostileValues, EveryGaugeRunsAndEveryRectangleAnswers)
{
    const double inf = std::numeric_limits<double>::infinity();
    for (double bad : {std::numeric_limits<double>::quiet_NaN(), inf, -inf, 1e300, -1e300}) {
        SCOPED_TRACE(bad);
        gaugetest::ModuleBench mb("panel_gauges");
        for (int32_t token : {host_token::kTickCount, host_token::kClockMinutes, host_token::kClockSeconds,
                              host_token::kAdfSignal, host_token::kAdfBearing, host_token::kLatitude,
                              host_token::kCompassHeading, host_token::kSemicompassHeading})
            mb.bench.set_var(token, bad);
        std::vector<gaugebench::Gauge*> gauges;
        for (const char* name : kGauges)
            gauges.push_back(&mb.add(name));
        mb.bench.run_frames(3);
        auto& adf = *gauges[6];
        EXPECT_EQ(adf.element_value(6), -150.0);  // mode off at connection: the meter rests
        EXPECT_EQ(gauges[4]->element_value(1), 0.0);  // GPK's start reading from a bad clock

        for (auto* g : gauges)
            for (const MOUSERECT* r : g->child_rectangles()) {
                const PIXBOX& b = r->relative_box;
                mb.bench.hold(*g, b.x + b.width / 2, b.y + b.height / 2, 8);
            }
        mb.bench.run_frames(40);
        // audio every frame, whatever the values
        EXPECT_EQ(mb.bench.key_events(key_event::kAdfStationAudio).size(), mb.bench.frame_number());
    }
}

}  // namespace
