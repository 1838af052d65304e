// The three clocks through the bench: hand angles from the time of day, the
// flight-time dial and stopwatch under their knobs, and the centre click that
// hides the centre hands.
#include "frame/calibration.h"
#include "frame/host_tokens.h"
#include "tests/support/test_support.h"

#include <cmath>
#include <ostream>
#include <string>

namespace {

using host_token::kClockSeconds;
using host_token::kTimeOfDay;

// Angles that differ by whole turns show the same.
#define EXPECT_SAME_DIRECTION(a, b) EXPECT_NEAR(angle_difference_deg((b), (a)), 0.0, 1e-6)

// Runs the clocks frame by frame and checks the hands' angles, the window icon and which hands are
// hidden. Each parameterised test takes a ClockLayout, which says at what depth a clock keeps its
// hands and where to click. run_at() sets both time tokens and runs frames, press() clicks, and
// value() reads a hand in degrees, where -90 points to 12 and angles grow clockwise. The
// elapsed-time hands lag a frame behind the main ones, so a test has to run two frames before it
// reads them.
struct Point {
    int x;
    int y;
};

// Where each clock keeps its hands and knobs.
struct ClockLayout {
    const char* name;
    // Depth of the icon that shows the state of the flight-time dial: image 0 when reset, 1 when
    // running, 2 when stopped.
    uint32_t window;
    uint32_t stopwatch_minutes;
    uint32_t stopwatch_seconds;
    uint32_t flight_hours;
    uint32_t flight_minutes;
    uint32_t first_centre_hand;  // hour hand, then minute hand, then the third centre hand
    // True where the minutes dial goes round in 30 minutes, 12 degrees a minute, instead of in 60
    // at 6 degrees.
    bool half_hour_stopwatch;
    Point left_knob;
    Point right_knob;
    Point centre;
};

// GoogleTest finds this by the argument's type and prints the clock's name in a failure instead of
// the struct's bytes.
void PrintTo(const ClockLayout& layout, std::ostream* os) { *os << layout.name; }

// In Clock_M and Clock_M_1 the stopwatch seconds at depth 8 are also the third centre hand, 6 + 2,
// so a centre click hides them as well. Clock has its stopwatch seconds apart, at depth 4.
const ClockLayout kClocks[] = {
    {"Clock", 2, 3, 4, 5, 6, 7, false, {15, 140}, {200, 140}, {108, 102}},
    {"Clock_M", 2, 3, 8, 4, 5, 6, true, {30, 280}, {360, 280}, {192, 181}},
    {"Clock_M_1", 2, 3, 8, 4, 5, 6, true, {15, 140}, {200, 140}, {108, 102}},
};

class ClockTest : public ::testing::TestWithParam<ClockLayout> {
protected:
    ClockTest() : clock(mb.add(GetParam().name)) {}

    // Sets the simulator clock (token 5 follows the time of day) and lets
    // the elapsed-time hands, one frame behind the main hands, catch up.
    void run_at(double time_of_day_s, int frames = 2)
    {
        mb.bench.set_var(kTimeOfDay, time_of_day_s);
        // The fraction is dropped before the remainder is taken, so 59.9 s gives 59, and 05:23:17,
        // which is 19397 s, gives 17.
        mb.bench.set_var(kClockSeconds, std::fmod(std::floor(time_of_day_s), 60.0));
        mb.bench.run_frames(frames);
    }
    // A failed assertion ends this helper, not the test that called it.
    void press(Point p) { ASSERT_TRUE(mb.bench.press(clock, p.x, p.y)); }
    double value(uint32_t depth) const { return clock.element_value(depth); }
    bool centre_hands_hidden(bool expected) const
    {
        // True when all three hands are in the expected state. If one differs, the result is false
        // for either argument, so asking for false is not the opposite of asking for true.
        const ClockLayout& c = GetParam();
        bool all_match = true;
        for (uint32_t d = c.first_centre_hand; d < c.first_centre_hand + 3; ++d)
            all_match = all_match && clock.element(d).hidden == expected;
        return all_match;
    }

    // Has to stay declared before the clock, which the constructor takes from it; members are
    // initialised in this order.
    gaugetest::ModuleBench mb{"timepiece_gauges"};
    gaugebench::Gauge& clock;
};

TEST_P(ClockTest, FreshlyLoadedTimersAreResetAndCentreHandsShown)
{
    const ClockLayout& c = GetParam();
    // A time away from midnight, so a timer hand that wrongly followed the clock would not stand
    // at -90.
    run_at(5 * 3600 + 23 * 60 + 17);
    for (uint32_t d : {c.stopwatch_minutes, c.stopwatch_seconds, c.flight_hours, c.flight_minutes})
        EXPECT_EQ(value(d), -90.0) << "depth " << d;
    EXPECT_EQ(clock.element(c.window).icon_image, 0);
    EXPECT_TRUE(centre_hands_hidden(false));
}

TEST_P(ClockTest, MainHandsFollowTheTimeOfDay)
{
    const uint32_t hour = GetParam().first_centre_hand, minute = hour + 1;
    struct Case {
        double time_of_day_s;
        double hour_deg;
        double minute_deg;
    };
    // The hour hand turns one degree in 120 s: 03:15:30 is 11730 s, or 97.75 degrees, less 90
    // gives 7.75. The minute hand turns 0.1 degree for each whole second of the hour: 930 s give
    // 93 - 90 = 3. Twelve hours are taken off once, and just past noon, so 43200 gives 270 where
    // 43201 is back near -90.
    const Case cases[] = {
        {0, -90, -90},
        {3 * 3600 + 15 * 60 + 30, 7.75, 3},            // minutes step 0.1 degree a second
        {59.9, -90 + 59.9 / 120, -84.1},                // the minute hand truncates, the hour hand does not
        {3599, -90 + 3599.0 / 120, 269.9},
        {43200, 270, -90},                              // noon: 12 h is not folded
        {43201, -90 + 1.0 / 120, -89.9},                // just after: folded once
        {15 * 3600 + 45 * 60, 22.5, 180},
        {86399, 270 - 1.0 / 120, 269.9},
        {86400, 270, -90},
    };
    for (const Case& k : cases) {
        // One frame is enough, as the main hands do not lag.
        run_at(k.time_of_day_s, 1);
        EXPECT_NEAR(value(hour), k.hour_deg, 1e-9) << k.time_of_day_s << " s";
        EXPECT_NEAR(value(minute), k.minute_deg, 1e-9) << k.time_of_day_s << " s";
    }
}

TEST_P(ClockTest, LeftKnobRunsStopsAndResetsTheFlightTimeDial)
{
    const ClockLayout& c = GetParam();
    const double t0 = 10 * 3600 + 7 * 60;
    run_at(t0);
    press(c.left_knob);
    EXPECT_EQ(mb.bench.last_handler_result(), 1);
    run_at(t0 + 5400);  // 1 h 30 min
    EXPECT_EQ(clock.element(c.window).icon_image, 1);
    // 5400 s turn the hour hand by 5400 / 120 = 45 degrees and the minute hand by 5400 / 10 = 540,
    // a full turn and 180, which is why directions are compared and not plain values.
    EXPECT_SAME_DIRECTION(value(c.flight_hours), -90 + 45);
    EXPECT_SAME_DIRECTION(value(c.flight_minutes), -90 + 180);
    EXPECT_EQ(value(c.stopwatch_minutes), -90.0);  // the stopwatch is not started by the left knob

    press(c.left_knob);
    // The clock moves on an hour while the dial is stopped, so both hands must keep the angles of
    // 1 h 30 min.
    run_at(t0 + 5400 + 3600);  // stopped: an hour later nothing has moved
    EXPECT_EQ(clock.element(c.window).icon_image, 2);
    EXPECT_SAME_DIRECTION(value(c.flight_hours), -45);
    EXPECT_SAME_DIRECTION(value(c.flight_minutes), 90);

    // The third press resets the dial. One frame later the hands stand at exactly -90, so here
    // plain equality is right.
    press(c.left_knob);
    run_at(t0 + 5400 + 7200, 1);
    EXPECT_EQ(clock.element(c.window).icon_image, 0);
    EXPECT_EQ(value(c.flight_hours), -90.0);
    EXPECT_EQ(value(c.flight_minutes), -90.0);
}

TEST_P(ClockTest, FlightTimeRunsOnAcrossMidnight)
{
    const ClockLayout& c = GetParam();
    run_at(86000);
    press(c.left_knob);
    // A frame one second before midnight, so the time really falls from 86399 to 400: 399 s run
    // before this point and 401 s after it.
    run_at(86399);
    run_at(400);  // 800 s after the start
    EXPECT_SAME_DIRECTION(value(c.flight_hours), -90 + 800.0 / 120);
    EXPECT_SAME_DIRECTION(value(c.flight_minutes), -90 + 800.0 / 10);
}

TEST_P(ClockTest, StopwatchRunsFromTheRightKnob)
{
    const ClockLayout& c = GetParam();
    const double t0 = 8 * 3600 + 50 * 60 + 12;
    run_at(t0);
    press(c.right_knob);
    run_at(t0 + 15 * 60 + 20);
    // After 15 min 20 s the minutes hand has turned 15.33 * 6 = 92 degrees on the hour dial, or
    // 184 on the half-hour one.
    const double minutes_dial_deg = c.half_hour_stopwatch ? 12.0 : 6.0;
    EXPECT_SAME_DIRECTION(value(c.stopwatch_minutes), -90 + (15 + 20.0 / 60) * minutes_dial_deg);
    EXPECT_SAME_DIRECTION(value(c.stopwatch_seconds), -90 + 20 * 6);
    EXPECT_EQ(clock.element(c.window).icon_image, 0);  // the window belongs to the flight-time dial

    press(c.right_knob);
    // Stopped at 920 s, the stopwatch must not follow the clock; its seconds hand stays at -90 +
    // 120 = 30.
    run_at(t0 + 3600);
    EXPECT_SAME_DIRECTION(value(c.stopwatch_minutes), -90 + (15 + 20.0 / 60) * minutes_dial_deg);
    EXPECT_SAME_DIRECTION(value(c.stopwatch_seconds), 30);

    press(c.right_knob);
    run_at(t0 + 3700, 1);
    EXPECT_EQ(value(c.stopwatch_minutes), -90.0);
    EXPECT_EQ(value(c.stopwatch_seconds), -90.0);
}

TEST_P(ClockTest, CentreClickHidesOnlyTheCentreHandsFor90Frames)
{
    const ClockLayout& c = GetParam();
    run_at(1000);
    press(c.centre);
    for (int frame = 1; frame <= 90; ++frame) {
        mb.bench.run_frame();
        ASSERT_TRUE(centre_hands_hidden(true)) << "frame " << frame;
    }
    // The centre hands take three depths in a row; the elements before and after them must stay
    // visible.
    for (const auto& e : clock.elements()) {
        if (e.depth < c.first_centre_hand || e.depth > c.first_centre_hand + 2) {
            EXPECT_FALSE(e.hidden) << "depth " << e.depth;
        }
    }
    // Hiding sets one more bit in the element's own flags and leaves 0x4083 as it was, so showing
    // the hands again has to clear just that bit.
    EXPECT_EQ(clock.element(c.first_centre_hand).element->image_flags, 0x4083u | 0x40000000u);
    // Frame 91 after the click is the first to show the hands again.
    mb.bench.run_frame();
    EXPECT_TRUE(centre_hands_hidden(false));
    EXPECT_EQ(clock.element(c.first_centre_hand).element->image_flags, 0x4083u);
}

TEST_P(ClockTest, SecondCentreClickRestartsTheCountdown)
{
    const ClockLayout& c = GetParam();
    press(c.centre);
    mb.bench.run_frames(50);
    press(c.centre);
    // The second click comes after 50 frames, and 90 more hidden frames end at 140. Without a
    // restart the hands would be back at frame 91.
    for (int frame = 51; frame <= 140; ++frame) {
        mb.bench.run_frame();
        ASSERT_TRUE(centre_hands_hidden(true)) << "frame " << frame;
    }
    mb.bench.run_frame();
    EXPECT_TRUE(centre_hands_hidden(false));
}

TEST_P(ClockTest, OnlyThePreUpdateServiceCountsDown)
{
    const ClockLayout& c = GetParam();
    press(c.centre);
    mb.bench.run_frame();
    GAUGEHDR* header = clock.header();
    // The callback is called directly, 100 times for each of six other services. That is more than
    // the 90 of the countdown, so if one of them counted, the hands would be back.
    for (int32_t service : {2, 12, 14, 0, 7, -1})
        for (int i = 0; i < 100; ++i)
            header->gauge_callback(header, service, 0);
    EXPECT_TRUE(centre_hands_hidden(true));
    // With the one frame run above, these 89 make up the 90 hidden frames, so the next one shows
    // the hands.
    mb.bench.run_frames(89);
    EXPECT_TRUE(centre_hands_hidden(true));
    mb.bench.run_frame();
    EXPECT_TRUE(centre_hands_hidden(false));
}

TEST_P(ClockTest, ClicksOutsideTheBoxesDoNothing)
{
    const ClockLayout& c = GetParam();
    // Five pixels from the top lies above both knob boxes, though the x is that of a knob.
    EXPECT_FALSE(mb.bench.press(clock, c.left_knob.x, 5));
    EXPECT_FALSE(mb.bench.press(clock, c.right_knob.x, 5));
    // Running frames after the misses shows that no timer was started and no hand hidden, beyond
    // the return values.
    run_at(1000);
    EXPECT_EQ(clock.element(c.window).icon_image, 0);
    EXPECT_TRUE(centre_hands_hidden(false));
}

INSTANTIATE_TEST_SUITE_P(AllClocks, ClockTest, ::testing::ValuesIn(kClocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClockSeconds, ClockSecondsHandReadsItsOwnToken)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    auto& clock = mb.add("Clock");
    // The time of day is never set here, so the angles must come from the seconds token: 15 s give
    // 15 * 6 - 90 = 0.
    for (double s : {0.0, 15.0, 59.0}) {
        mb.bench.set_var(kClockSeconds, s);
        mb.bench.run_frame();
        // Depth 9 is the third centre hand of Clock, after the hour hand at 7 and the minute hand
        // at 8.
        EXPECT_EQ(clock.element_value(9), s * 6 - 90);
    }
}

TEST(ClockSeconds, HalfHourStopwatchAfter15MinutesPointsTo6And12)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    auto& clock = mb.add("Clock_M");
    mb.bench.set_var(kTimeOfDay, 40000);
    mb.bench.set_var(kClockSeconds, 40);
    mb.bench.run_frames(2);
    mb.bench.press(clock, 360, 280);
    // 900 s are 15 whole minutes, so the clock's seconds stay at 40 and that token needs no
    // change. The minutes hand turns 15 * 12 = 180 degrees.
    mb.bench.set_var(kTimeOfDay, 40000 + 900);
    mb.bench.run_frames(2);
    EXPECT_DOUBLE_EQ(clock.element_value(3), 90.0);           // lower subdial at 6 o'clock
    EXPECT_SAME_DIRECTION(clock.element_value(8), -90.0);     // long seconds hand back at 12
}

TEST(ClockInstances, CopiesOfOneClockShareItsStateAndTheKindsStaySeparate)
{
    gaugetest::ModuleBench mb("timepiece_gauges");
    auto& first = mb.add("Clock");
    auto& second = mb.add("Clock");
    auto& other = mb.add("Clock_M_1");
    mb.bench.set_var(kTimeOfDay, 3000);
    mb.bench.run_frames(2);

    // The left knob starts the flight time and the next click hides the centre hands, both on the
    // first copy alone.
    mb.bench.press(first, 15, 140);
    mb.bench.press(first, 108, 102);
    mb.bench.set_var(kTimeOfDay, 3600);
    mb.bench.run_frames(2);
    EXPECT_EQ(second.element(2).icon_image, 1);
    // The second copy was not clicked, but it shows the same run: 600 s turn the minute hand by 60
    // degrees.
    EXPECT_SAME_DIRECTION(second.element_value(6), -90 + 60.0);
    EXPECT_EQ(other.element(2).icon_image, 0);
    // Clock_M_1 keeps its flight minutes at depth 5, not 6, and they are still reset.
    EXPECT_EQ(other.element_value(5), -90.0);

    // Both copies count the one countdown down: 45 frames instead of 90.
    mb.bench.run_frames(43);
    // With the two frames above, 45 have run since the click, and two copies counting in each make
    // 90, so the hands are still hidden in this last frame.
    EXPECT_TRUE(first.element(7).hidden);
    EXPECT_FALSE(other.element(6).hidden);
    mb.bench.run_frame();
    EXPECT_FALSE(first.element(7).hidden);
    EXPECT_FALSE(second.element(9).hidden);
}

}  // namespace
