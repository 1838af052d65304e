// GIK_2K2, the gyro-induction compass indicator, flown through the bench:
// the clock seed, automatic alignment, the card and arrow with and without
// power, the course knob and the window click.
#include "frame/host_tokens.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using host_token::kClockMinutes;
using host_token::kClockSeconds;
using host_token::kCompassHeading;
constexpr uint32_t kCard = 1, kArrow = 4;

class GikCompass : public ::testing::Test {
protected:
    // Places the breaker, then connects the compass at a clock time and heading.
    void connect(double minutes, double seconds, double heading_deg)
    {
        breaker = &mb.add("AZS_GIK");
        bench.set_var(kClockMinutes, minutes);
        bench.set_var(kClockSeconds, seconds);
        bench.set_var(kCompassHeading, heading_deg);
        gik = &mb.add("GIK_2K2");
    }
    void toggle_breaker() { ASSERT_TRUE(bench.press(*breaker, 8, 17)); }
    // The heading error, made by turning the unpowered compass from heading 0
    // with a zero seed: the error absorbs the turn (error = -heading, wrapped once).
    void make_error_by_turning(double heading_deg)
    {
        connect(0, 5, 0);
        bench.set_var(kCompassHeading, heading_deg);
        bench.run_frame();
    }
    double card() const { return gik->element_value(kCard); }
    double arrow() const { return gik->element_value(kArrow); }

    gaugetest::ModuleBench mb{"panel_gauges"};
    gaugebench::Bench& bench = mb.bench;
    gaugebench::Gauge* gik = nullptr;
    gaugebench::Gauge* breaker = nullptr;
};

TEST_F(GikCompass, SeedAt123759IsWorkedOffIn143StepsOneEveryTwelveSeconds)
{
    connect(37, 59, 0);
    toggle_breaker();
    bench.run_frame();
    ASSERT_EQ(card(), 218.0);  // 59 x 37 / 10

    std::vector<double> steps;
    std::vector<int> step_seconds;
    double last = card();
    for (int t = 0; t < 3000 && last != 0.0; ++t) {
        bench.set_var(kClockSeconds, t % 60);
        bench.run_frames(2);
        if (card() != last) {
            steps.push_back(card());
            step_seconds.push_back(t);
            last = card();
        }
    }
    ASSERT_EQ(steps.size(), 143u);
    for (size_t i = 0; i + 1 < steps.size(); ++i)
        EXPECT_EQ(steps[i], 219.0 + static_cast<double>(i));  // the shorter way: up through 360
    EXPECT_EQ(steps.back(), 0.0);                              // 361 becomes 0
    for (size_t i = 0; i < step_seconds.size(); ++i)
        EXPECT_EQ(step_seconds[i], static_cast<int>(12 * i));
}

// Each case loads the module afresh, so these tables run without the fixture.
TEST(GikCompassCases, SeedIsTheClockProductOverTenAndNonFiniteClockValuesGiveTheDefinedSeed)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double minutes, seconds, seed;
    };
    // A clock value with no 32-bit integer truncates to 0x80000000, as the
    // x86 conversion did; the product is taken modulo 2^32 and the result
    // stays outside 0..360 after the one-pass wrap.
    const std::vector<Case> cases = {
        {37, 59, 218}, {0, 59, 0},         {37, 0, 0},          {59, 59, 348},
        {37, nan, 214748004}, {nan, nan, 0}, {1, inf, 214748004}, {2, -inf, 0}, {59, 1e300, 214748004},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minutes << " min " << c.seconds << " s");
        gaugetest::ModuleBench fresh("panel_gauges");
        auto& azs = fresh.add("AZS_GIK");
        fresh.bench.press(azs, 8, 17);
        fresh.bench.set_var(kClockMinutes, c.minutes);
        fresh.bench.set_var(kClockSeconds, c.seconds);
        fresh.bench.set_var(kCompassHeading, 0);
        auto& g = fresh.add("GIK_2K2");
        fresh.bench.run_frames(3);
        EXPECT_EQ(g.element_value(kCard), c.seed);
    }
}

TEST(GikCompassCases, AlignmentStepsTheShorterWayAndSnapsRemaindersToZero)
{
    struct Case {
        double heading_deg;  // turned while unpowered from 0: error = 360 - heading (one pass)
        double error_before;
        double error_after;
    };
    const std::vector<Case> cases = {
        {180, 180, 179},     // exactly 180: direction +1, the error falls
        {359.5, 0.5, 0},     // -0.5 snaps to 0
        {0.5, 359.5, 0},     // 360.5 snaps to 0
        {-360, 360, 0},      // direction -1, 361 snaps to 0
        {300, 60, 59},
        {100, 260, 261},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading_deg);
        gaugetest::ModuleBench fresh("panel_gauges");
        auto& azs = fresh.add("AZS_GIK");
        fresh.bench.set_var(kClockMinutes, 0);
        fresh.bench.set_var(kClockSeconds, 5);
        fresh.bench.set_var(kCompassHeading, 0);
        auto& g = fresh.add("GIK_2K2");
        fresh.bench.set_var(kCompassHeading, c.heading_deg);
        fresh.bench.run_frame();
        fresh.bench.press(azs, 8, 17);
        fresh.bench.run_frame();
        ASSERT_DOUBLE_EQ(g.element_value(kCard), c.heading_deg + c.error_before);
        fresh.bench.set_var(kClockSeconds, 12);
        fresh.bench.run_frames(20);  // many frames in one firing second: one step
        EXPECT_DOUBLE_EQ(g.element_value(kCard), c.heading_deg + c.error_after);
    }
}

TEST_F(GikCompass, UnpoweredAlignmentChangesNothing)
{
    make_error_by_turning(340);  // error 20
    for (int t = 0; t < 120; ++t) {
        bench.set_var(kClockSeconds, t % 60);
        bench.run_frames(2);
    }
    toggle_breaker();
    bench.set_var(kClockSeconds, 5);
    bench.run_frame();
    EXPECT_DOUBLE_EQ(card(), 360.0);  // 340 + 20
}

TEST_F(GikCompass, CardAndArrowSumToTheCourseSettingAndHoldWhileUnpowered)
{
    make_error_by_turning(340);  // error 20
    toggle_breaker();
    bench.set_var(kCompassHeading, 350);
    bench.run_frame();
    EXPECT_DOUBLE_EQ(card(), 370.0);  // not wrapped
    EXPECT_DOUBLE_EQ(arrow(), -280.0);

    toggle_breaker();  // open: card and arrow hold, the error follows the turn
    bench.set_var(kCompassHeading, 10);
    bench.run_frame();
    EXPECT_DOUBLE_EQ(card(), 370.0);
    EXPECT_DOUBLE_EQ(arrow(), -280.0);

    toggle_breaker();  // error 360 now: the same picture as before
    bench.run_frame();
    EXPECT_DOUBLE_EQ(card(), 370.0);
    EXPECT_DOUBLE_EQ(arrow(), -280.0);
}

TEST_F(GikCompass, CourseKnobStepsOneDegreeWrappingAt360AndZeroOnlyWhilePowered)
{
    connect(0, 5, 0);
    auto course = [&] {
        bench.run_frame();
        return arrow();  // heading 0, error 0: the arrow value is the course setting
    };
    toggle_breaker();
    ASSERT_EQ(course(), 90.0);
    for (int i = 0; i < 92; ++i)
        bench.press(*gik, 5, 130);  // down: 90 ... 1, 0, 359, 358
    ASSERT_EQ(course(), 358.0);
    std::vector<double> up;
    for (int i = 0; i < 4; ++i) {
        bench.press(*gik, 20, 130);
        up.push_back(course());
    }
    EXPECT_EQ(up, (std::vector<double>{359, 360, 1, 2}));
    std::vector<double> down;
    bench.press(*gik, 5, 130);
    for (int i = 0; i < 3; ++i) {
        bench.press(*gik, 5, 130);
        down.push_back(course());
    }
    EXPECT_EQ(down, (std::vector<double>{0, 359, 358}));

    toggle_breaker();
    bench.press(*gik, 20, 130);
    bench.press(*gik, 5, 130);
    bench.press(*gik, 5, 130);
    toggle_breaker();
    EXPECT_EQ(course(), 358.0);
}

TEST_F(GikCompass, HoldingTheKnobRepeatsTheStep)
{
    connect(0, 5, 0);
    toggle_breaker();
    bench.hold(*gik, 20, 130, gaugebench::kRepeatDelayFrames + 3 * gaugebench::kRepeatIntervalFrames);
    EXPECT_EQ(arrow(), 94.0);  // the press and three repeats
}

TEST_F(GikCompass, CentreClickTogglesPanelWindow62AndReturnsTheHostsResult)
{
    connect(0, 5, 0);
    ASSERT_TRUE(bench.press(*gik, 75, 75));
    EXPECT_TRUE(bench.window_shown(62));
    EXPECT_EQ(bench.last_handler_result(), 1);
    bench.press(*gik, 75, 75);
    EXPECT_FALSE(bench.window_shown(62));
    EXPECT_EQ(bench.window_toggles().size(), 2u);
}

}  // namespace
