// Sogl_GIK, GIK_Ext and the two compass breakers, through the bench.
#include "frame/host_tokens.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

using host_token::kClockMinutes;
using host_token::kClockSeconds;
using host_token::kCompassHeading;

// GIK_2K2 connected with a zero seed at heading 0 (in a window of its own,
// which a test may hide), its breaker, the fast-alignment button and the
// remote tape (placed after the indicator, so that it shows what the
// indicator's callbacks stored in the same frame).
struct CompassPanel {
    static constexpr uint32_t kIndicatorWindow = 1;
    CompassPanel()
    {
        bench.set_var(kClockMinutes, 0);
        bench.set_var(kClockSeconds, 5);  // no alignment step
        bench.set_var(kCompassHeading, 0);
        bench.set_window_shown(kIndicatorWindow, true);
        gik = &bench.add_gauge(mb.module, "GIK_2K2", kIndicatorWindow);
        breaker = &mb.add("AZS_GIK");
        button = &mb.add("Sogl_GIK");
        tape = &mb.add("GIK_Ext");
    }
    // Turns the unpowered compass so that the error becomes 360 - heading.
    void make_error(double heading_deg)
    {
        bench.set_var(kCompassHeading, heading_deg);
        bench.run_frame();
    }
    void toggle_breaker() { bench.press(*breaker, 8, 17); }
    double card() { return gik->element_value(1); }

    gaugetest::ModuleBench mb{"panel_gauges"};
    gaugebench::Bench& bench = mb.bench;
    gaugebench::Gauge* gik;
    gaugebench::Gauge* breaker;
    gaugebench::Gauge* button;
    gaugebench::Gauge* tape;
};

TEST(FastAlignment, EachClickTakesOneDegreeOffTheShorterWayAndStopsAtZero)
{
    struct Case {
        double heading_deg;  // error = 360 - heading
        std::vector<double> errors_after_clicks;
    };
    const std::vector<Case> cases = {
        {357, {2, 1, 0, 0}},  // error 3
        {359.6, {0}},         // error 0.4: -0.6 snaps to 0
        {0.4, {0}},           // error 359.6, direction -1: 360.6 snaps to 0
        {170, {191, 192}},    // error 190, direction -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading_deg);
        CompassPanel p;
        p.make_error(c.heading_deg);
        p.toggle_breaker();
        p.bench.run_frame();  // the indicator works out the direction
        for (double expected : c.errors_after_clicks) {
            ASSERT_TRUE(p.bench.press(*p.button, 50, 50));
            p.bench.run_frame();
            EXPECT_NEAR(p.card() - c.heading_deg, expected, 1e-9);
        }
    }
}

TEST(FastAlignment, DoesNothingWithTheBreakerOpen)
{
    CompassPanel p;
    p.make_error(350);  // error 10
    p.bench.press(*p.button, 50, 50);
    p.bench.press(*p.button, 50, 50);
    p.toggle_breaker();
    p.bench.run_frame();
    EXPECT_DOUBLE_EQ(p.card(), 360.0);
}

TEST(FastAlignment, HoldingTheButtonRepeats)
{
    CompassPanel p;
    p.make_error(340);  // error 20
    p.toggle_breaker();
    p.bench.run_frame();
    p.bench.hold(*p.button, 50, 50, gaugebench::kRepeatDelayFrames + 4 * gaugebench::kRepeatIntervalFrames);
    EXPECT_DOUBLE_EQ(p.card(), 340.0 + 15.0);  // the press and four repeats
}

TEST(RemoteHeadingTape, ShowsTheCardWrappedAndTheCourseMarkAtTheCourse)
{
    CompassPanel p;
    // Before the indicator's callbacks first run: tape 0, course mark 89.
    EXPECT_EQ(p.tape->element_value(1), 0.0);
    EXPECT_EQ(p.tape->element_value(2), 0.0);  // no element pass yet
    p.bench.set_window_shown(CompassPanel::kIndicatorWindow, false);
    p.bench.run_frame();
    EXPECT_EQ(p.tape->element_value(1), 0.0);
    EXPECT_EQ(p.tape->element_value(2), 89.0);
    EXPECT_EQ(p.tape->elements()[1].value_y, 1.0);
    p.bench.set_window_shown(CompassPanel::kIndicatorWindow, true);

    struct Case {
        double heading_deg;  // powered, error 20 (made at heading 340)
        double tape, mark;
    };
    p.make_error(340);
    p.toggle_breaker();
    const std::vector<Case> cases = {
        {350, 10, 10},    // card 370 shows 10; arrow -280 puts the mark at 370 - 360
        {-25, 355, 355},  // card -5 shows 355
        {-30, 350, 350},  // card -10; arrow 100: the mark at -10 + 360
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading_deg);
        p.bench.set_var(kCompassHeading, c.heading_deg);
        p.bench.run_frame();
        EXPECT_DOUBLE_EQ(p.tape->element_value(1), c.tape);
        EXPECT_DOUBLE_EQ(p.tape->element_value(2), c.mark);
    }
}

TEST(CompassBreakers, EachClickFlipsTheLeverAndTheBreaker)
{
    gaugetest::ModuleBench mb("panel_gauges");
    for (const char* name : {"AZS_GIK", "AZS_GPK"}) {
        SCOPED_TRACE(name);
        auto& azs = mb.add(name);
        std::vector<double> lever;
        for (int i = 0; i < 3; ++i) {
            mb.bench.run_frame();
            lever.push_back(azs.element_value(1));
            EXPECT_EQ(azs.element_value(2), azs.element_value(1));
            mb.bench.press(azs, 8, 17);
        }
        EXPECT_EQ(lever, (std::vector<double>{0, 2, 0}));
    }
}

}  // namespace
