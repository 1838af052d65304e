// GPK, the gyro semicompass, through the bench: start reading, caging and
// setting, following the heading, drift with latitude, the two tapes.
#include "frame/host_tokens.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <numbers>
#include <limits>
#include <vector>

namespace {

using host_token::kClockSeconds;
using host_token::kLatitude;
using host_token::kSemicompassHeading;
// Drives the GPK gauge by setting host tokens, clicking on it and its breaker and running frames,
// then checks the element values it shows. Each test builds its own Semicompass, which starts
// caged with the breaker open. The expected readings follow 360 - heading + offset, wrapped to a
// turn, and the tests differ in what moves the offset: caging, the arrows, an open breaker or
// drift. Dividing an angle in radians by this constant gives the latitude token's value.
constexpr double kRadiansPerLatitudeUnit = 1.5704136579503998e-07;

struct Semicompass {
    explicit Semicompass(double seconds = 0)
    {
        // Both tokens are set before the gauges are added, so the start reading comes from this
        // clock second.
        bench.set_var(kClockSeconds, seconds);
        bench.set_var(kSemicompassHeading, 0);
        gpk = &mb.add("GPK");
        breaker = &mb.add("AZS_GPK");
    }
    // Runs one frame first, so tokens and clicks set beforehand show in the result; each call also
    // moves the gauge on by a frame.
    double reading()
    {
        bench.run_frame();
        EXPECT_EQ(gpk->element_value(1), gpk->element_value(2));  // both tapes
        return gpk->element_value(1);
    }
    void cage_knob() { bench.press(*gpk, 14, 100); }
    void set_up() { bench.press(*gpk, 30, 100); }
    void set_down() { bench.press(*gpk, -5, 100); }
    void toggle_breaker() { bench.press(*breaker, 8, 17); }
    // Uncaged with the breaker closed.
    void run_gyro()
    {
        // Both clicks are toggles, so this works only from the starting state; a second call would
        // cage the gyro and open the breaker again.
        cage_knob();
        toggle_breaker();
    }

    // Declared before bench, which is a reference into it and is initialised in declaration order.
    gaugetest::ModuleBench mb{"panel_gauges"};
    gaugebench::Bench& bench = mb.bench;
    gaugebench::Gauge* gpk;
    gaugebench::Gauge* breaker;
};

TEST(Semicompass, StartReadingIsSixTimesTheClockSecond)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double seconds, reading;
    };
    // 59 gives 6 * 59 = 354. A second past the minute is not wrapped: 61 gives 0, not 6, as do NaN
    // and a huge value.
    for (const Case& c : std::vector<Case>{{59, 354}, {0, 0}, {30, 180}, {61, 0}, {nan, 0}, {1e300, 0}}) {
        SCOPED_TRACE(c.seconds);
        Semicompass s(c.seconds);
        EXPECT_EQ(s.reading(), c.reading);
    }
}

TEST(Semicompass, CagedTheArrowsSetHalfDegreesAndWrap)
{
    Semicompass s;
    s.run_gyro();
    s.bench.set_var(kSemicompassHeading, 359.7);  // reading 0.3
    ASSERT_NEAR(s.reading(), 0.3, 1e-9);
    s.cage_knob();
    // The up arrow lowers the reading: 0.3 - 0.5 = -0.2, which wraps to 359.8. The down arrow adds
    // the half degree back.
    s.set_up();
    EXPECT_NEAR(s.reading(), 359.8, 1e-9);
    s.set_down();
    EXPECT_NEAR(s.reading(), 0.3, 1e-9);
    EXPECT_EQ(s.gpk->element_value(3), 0.0);  // red flag shown while caged

    s.cage_knob();  // uncaged: the arrows only re-wrap
    s.set_up();
    s.set_down();
    EXPECT_NEAR(s.reading(), 0.3, 1e-9);
    EXPECT_EQ(s.gpk->element_value(3), -1.0);
}

TEST(Semicompass, RunningTheTapeFollowsTheHeadingFromWhereItStood)
{
    Semicompass s;
    s.bench.set_var(kSemicompassHeading, 5);  // caged: offset 5
    // This frame lets the caged gauge take up heading 5 before run_gyro uncages it.
    s.reading();
    s.run_gyro();
    s.bench.set_var(kSemicompassHeading, 10);
    // 360 - 10 + 5 = 355.
    EXPECT_DOUBLE_EQ(s.reading(), 355.0);
    s.bench.set_var(kSemicompassHeading, 0);
    EXPECT_DOUBLE_EQ(s.reading(), 5.0);  // 365 wraps

    s.toggle_breaker();  // breaker open: the tape holds through a turn
    s.bench.set_var(kSemicompassHeading, 90);
    EXPECT_DOUBLE_EQ(s.reading(), 5.0);
    s.toggle_breaker();
    s.bench.set_var(kSemicompassHeading, 100);
    // The offset took up the turn made with the breaker open: 5 became 95 at heading 90, so
    // heading 100 gives 360 - 100 + 95 = 355.
    EXPECT_DOUBLE_EQ(s.reading(), 355.0);
}

TEST(Semicompass, DriftsFifteenDegreesAnHourTimesTheSineOfTheLatitude)
{
    struct Case {
        double latitude_deg;
        double drift_per_hour;
    };
    for (const Case& c : std::vector<Case>{{30, 7.5}, {0, 0}, {90, 15}}) {
        SCOPED_TRACE(c.latitude_deg);
        Semicompass s;
        s.bench.set_var(kLatitude, c.latitude_deg * std::numbers::pi / 180.0 / kRadiansPerLatitudeUnit);
        s.run_gyro();
        // Starts the reading at 180, so a drift of up to 15 degrees cannot wrap and the plain
        // difference below holds.
        s.bench.set_var(kSemicompassHeading, 180);
        const double start = s.reading();
        for (int t = 1; t <= 3600; ++t) {  // one hour, one frame a second
            // The token runs from 0 to 59 and starts over, as a clock's seconds do.
            s.bench.set_var(kClockSeconds, t % 60);
            s.bench.run_frame();
        }
        EXPECT_NEAR(s.gpk->element_value(1) - start, c.drift_per_hour, 1e-6);
    }
}

TEST(Semicompass, OneDriftStepPerFiringSecondAndNegativeLatitudeWrapsBelowZero)
{
    Semicompass s;
    s.bench.set_var(kClockSeconds, 3);
    s.bench.set_var(kSemicompassHeading, 0.01);  // caged: offset 0.01
    s.reading();
    // Minus 30 degrees: the sine of -0.5 makes the drift negative, 7.5 degrees an hour, or 600
    // steps of 0.0125.
    s.bench.set_var(kLatitude, -std::numbers::pi / 6 / kRadiansPerLatitudeUnit);
    s.run_gyro();
    s.bench.set_var(kClockSeconds, 6);
    s.bench.run_frames(30);  // many frames in one second: one step of -0.0125
    // offset 0.01 - 0.0125 wraps to 359.9975; reading 359.99 + 359.9975 - 360
    EXPECT_NEAR(s.reading(), 359.9875, 1e-9);
}

TEST(Semicompass, TheWindowClickSwitchesBetweenTheFineAndCoarseTape)
{
    Semicompass s;
    EXPECT_FALSE(s.gpk->element_hidden(1));
    EXPECT_FALSE(s.gpk->element_hidden(2));  // both shown until the first frame
    std::vector<std::pair<bool, bool>> hidden;
    for (int i = 0; i < 3; ++i) {
        s.bench.run_frame();
        hidden.emplace_back(s.gpk->element_hidden(1), s.gpk->element_hidden(2));
        // Clicked after the state is recorded, so each click shows in the next pass; the third is
        // not observed.
        s.bench.press(*s.gpk, 50, 40);
    }
    EXPECT_EQ(hidden, (std::vector<std::pair<bool, bool>>{{false, true}, {true, false}, {false, true}}));
}

}  // namespace
