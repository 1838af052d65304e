// The course and glide-slope indicator PSP-48 and its control panel
// PSP48_Pult, through the bench: records, frequency drums, power switch,
// live bars and flags, and the self-test.
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/support/record_checks.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

using gaugebench::Gauge;

// Tokens.
using host_token::kCourseDeviation;
using host_token::kCourseSignal;
using host_token::kGlideSlopeDeviation;
using host_token::kGlideSlopeSignal;
using host_token::kNavFlags;
using host_token::kNavFrequency;

// Depths on PSP48_Pult (drums from the fourth digit to the first) and on PSP-48.
constexpr uint32_t kFirstDrum = 5, kSecondDrum = 4, kThirdDrum = 3, kFourthDrum = 2, kSwitch = 6;
// These depths count the rows of the chain checked in RecordsMatchTheInstrument from 0, so
// inserting or moving an element there means changing them here as well.
constexpr uint32_t kGlideFlag = 2, kCourseFlag = 3, kGlideBar = 4, kCourseBar = 5;

// Click points on PSP48_Pult.
struct Point {
    int x, y;
};
// Must stay inside the switch's mouse rectangle {37, 124, 34, 60}: x 50 lies in 37 to 70 and y 150
// in 124 to 183.
constexpr Point kSwitchPoint{50, 150};
// Each point lies in one of the three 40 by 40 rectangles that start at x 122, 191 and 259, all
// with y from 129.
constexpr Point kLeftTest{140, 150}, kMiddleTest{210, 150}, kRightTest{280, 150};

// Gives each test its own bench with both gauges installed, so switch state, a running test count
// and variables never carry over from one test to another.
class Psp48Test : public ::testing::Test {
protected:
    // Declared before the two gauge references because members are initialized in declaration
    // order and both references come out of this object.
    gaugetest::ModuleBench mb{"landing_gauges"};
    Gauge& pult = mb.add("PSP48_Pult");  // first, as on a panel: its frame runs before the indicator's
    Gauge& psp = mb.add("PSP-48");

    // The assertion returns from this helper only: a press that hits nothing marks the test as
    // failed, but the test body runs on.
    void click(Point p) { ASSERT_TRUE(mb.bench.press(pult, p.x, p.y)); }
    // Receiver on a frequency with localizer and glide slope, deviations as given.
    void receive(uint32_t frequency_bits, double glide_deviation, double course_deviation)
    {
        mb.bench.set_var_bits(kNavFrequency, frequency_bits);
        // Value 2 is bit 1, the localizer bit. Without it the bars rest and both flags show,
        // whatever the signals below say.
        mb.bench.set_var_bits(kNavFlags, 2);
        // Full strength. At 0.5 the bar would still follow the deviation, but the glide flag would
        // be shown.
        mb.bench.set_var(kGlideSlopeSignal, 1.0);
        mb.bench.set_var(kCourseSignal, 1);
        mb.bench.set_var(kGlideSlopeDeviation, glide_deviation);
        mb.bench.set_var(kCourseDeviation, course_deviation);
    }
    // The value the gauge asks for, which jumps at once. The drawn angle, needle_angle_deg, lags
    // behind it because the host limits the turn per frame.
    double glide() const { return psp.element_value(kGlideBar); }
    double course() const { return psp.element_value(kCourseBar); }
    // Image 0 is the visible flag. A retracted flag has another image, so tests read "not shown"
    // as either a good signal or a running test.
    bool glide_flag_shown() const { return psp.element(kGlideFlag).icon_image == 0; }
    bool course_flag_shown() const { return psp.element(kCourseFlag).icon_image == 0; }
};

TEST_F(Psp48Test, RecordsMatchTheInstrument)
{
    const GAUGESLINKAGE* linkage = mb.module.linkage();
    EXPECT_EQ(linkage->ModuleID, GAUGE_MODULE_ID);
    EXPECT_EQ(linkage->ModuleVersion, 0x800u);
    EXPECT_EQ(mb.module.gauge_names(), (std::vector<std::string>{"PSP48_Pult", "PSP-48"}));

    // "PSP-48" and "PSP48_Pult" are two gauges; near names are none.
    EXPECT_NE(pult.header(), psp.header());
    // Covers a missing hyphen, wrong letter case and a trailing space: the lookup has to match the
    // whole name exactly.
    for (const char* near_name : {"PSP48", "psp-48", "PSP48_pult", "PSP-48 "})
        EXPECT_EQ(mb.module.find_gauge(near_name), nullptr) << near_name;

    struct HeaderCase {
        const Gauge& gauge;
        uint32_t size_x_mm;
    };
    for (const HeaderCase& c : {HeaderCase{pult, 160}, HeaderCase{psp, 100}}) {
        const GAUGEHDR* h = c.gauge.header();
        SCOPED_TRACE(c.gauge.name());
        EXPECT_EQ(h->gauge_header_version, 800u);
        EXPECT_EQ(h->size_x_mm, c.size_x_mm);
        EXPECT_EQ(h->size_y_mm, 0u);
        // The OR is 0 only when both coordinates are 0, so one check covers the pair.
        EXPECT_EQ(h->position.x | h->position.y, 0);
        EXPECT_NE(h->gauge_callback, nullptr);
        // A null second entry means the list holds a single root element, from which the whole
        // chain hangs.
        EXPECT_EQ(h->elements_list[1], nullptr);
        // The two gauges share their query, install and kill routines. Only the callback, compared
        // after the loop, is each gauge's own.
        EXPECT_EQ(h->query_routine, pult.header()->query_routine);
        EXPECT_EQ(h->install_routine, pult.header()->install_routine);
        EXPECT_EQ(h->kill_routine, pult.header()->kill_routine);
    }
    EXPECT_NE(pult.header()->gauge_callback, psp.header()->gauge_callback);

    // Row order is element depth. The four M rows are the drums, the fourth digit first at x 240
    // and each further one 28 pixels to the left, down to the first digit at 156.
    constexpr uint32_t S = ELEMENT_TYPE_STATIC_IMAGE, I = ELEMENT_TYPE_ICON, M = ELEMENT_TYPE_MOVING_IMAGE,
                       N = ELEMENT_TYPE_NEEDLE;
    //                     kind bitmap  position    offset  flags   token callback count maxdeg x  y
    gaugetest::expect_chain(pult, {
                                        {S, 17984, {0, 0}, {0, 0}, 0x3, 0, false},
                                        {I, 18000, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
                                        {M, 17989, {240, 44}, {0, 0}, 0x4003, 0, false, 0, 0, {}, {0, 1000, true}},
                                        {M, 17173, {212, 44}, {0, 0}, 0x4003, 0, false, 0, 0, {}, {0, 1000, true}},
                                        {M, 17173, {184, 44}, {0, 0}, 0x4003, 0, false, 0, 0, {}, {0, 1000, true}},
                                        {M, 17173, {156, 44}, {0, 0}, 0x4003, 0, false, 0, 0, {}, {0, 1000, true}},
                                        {I, 18005, {46, 127}, {0, 0}, 0x3, 0, true, 2},
                                    });
    // Rows 4 and 5 are the bars. Their last number, 20, is the limit in degrees per frame that the
    // bar movement test relies on.
    gaugetest::expect_chain(psp, {
                                       {S, 25456, {0, 0}, {0, 0}, 0x3, 0, false},
                                       {I, 25461, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
                                       {I, 25472, {178, 115}, {0, 0}, 0x4003, kGlideSlopeSignal, true, 1},
                                       {I, 25477, {151, 180}, {0, 0}, 0x4003, kCourseSignal, true, 1},
                                       {N, 25488, {56, 142}, {0, 2}, 0x4083, kGlideSlopeDeviation, true, 0, 20},
                                       {N, 25488, {141, 53}, {0, 2}, 0x4083, kCourseDeviation, true, 0, 20},
                                       {I, 25493, {0, 0}, {0, 0}, 0x3, 0, false, 1},
                                   });

    // The arrows and test buttons act again while held. The power switch takes a single press
    // only, since a repeat would flip it back and forth.
    const uint32_t repeat = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
    gaugetest::expect_rectangles(pult, {
                                              {{156, 82, 28, 28}, CURSOR_DOWNARROW, repeat},
                                              {{184, 82, 28, 28}, CURSOR_UPARROW, repeat},
                                              {{212, 82, 28, 28}, CURSOR_DOWNARROW, repeat},
                                              {{240, 82, 28, 28}, CURSOR_UPARROW, repeat},
                                              {{37, 124, 34, 60}, CURSOR_HAND, MOUSE_LEFTSINGLE},
                                              {{122, 129, 40, 40}, CURSOR_HAND, repeat},
                                              {{191, 129, 40, 40}, CURSOR_HAND, repeat},
                                              {{259, 129, 40, 40}, CURSOR_HAND, repeat},
                                          });
    gaugetest::expect_rectangles(psp, {});
}

// The frequency holds one digit per hexadecimal nibble and a drum stands at 100 times its digit:
// 0x7995 gives 700, 900, 900 and 500.
TEST_F(Psp48Test, DrumsShowTheReceiverFrequencyAndOnlyTheTestFrequenciesStartATest)
{
    struct Case {
        uint32_t bits;
        double first, second, third, fourth;  // drum values
        bool test_starts;
    };
    const Case cases[] = {
        {0x1010, 100, 0, 100, 0, true},     // 110.10
        {0x1030, 100, 0, 300, 0, true},     // 110.30
        {0x1050, 100, 0, 500, 0, false},    // 110.50
        {0x0000, 0, 0, 0, 0, false},        // nothing tuned yet
        {0x7995, 700, 900, 900, 500, false},
        {0x11030, 100, 0, 300, 0, true},    // bits above the low 16 play no part
        {0x10A0, 100, 0, 1000, 0, false},   // a nibble above 9 passes through and matches nothing
        {0xF0F0, 1500, 0, 1500, 0, false},
    };
    // Clicked once, before the loop: a test needs power, and a click in each case would switch it
    // off again every second time.
    click(kSwitchPoint);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.bits);
        mb.bench.set_var_bits(kNavFrequency, c.bits);
        mb.bench.run_frames(13);  // any earlier test has run out
        EXPECT_EQ(pult.element(kFirstDrum).value_y, c.first);
        EXPECT_EQ(pult.element(kSecondDrum).value_y, c.second);
        EXPECT_EQ(pult.element(kThirdDrum).value_y, c.third);
        EXPECT_EQ(pult.element(kFourthDrum).value_y, c.fourth);
        // The receiver flags are left unset in this test, so both warning flags stay out unless a
        // self-test retracts them. That makes the glide flag a sign of whether this click started
        // one.
        click(kMiddleTest);
        mb.bench.run_frame();
        EXPECT_EQ(!glide_flag_shown(), c.test_starts) << "a running test retracts the flags";
    }
}

// The switch starts off. A click changes its state, and the icon is read only after a further
// frame has brought it up to date.
TEST_F(Psp48Test, PowerSwitchTogglesAndTheIconFollows)
{
    mb.bench.run_frame();
    EXPECT_EQ(pult.element(kSwitch).icon_image, 0);
    click(kSwitchPoint);
    EXPECT_EQ(mb.bench.last_handler_result(), 1);
    mb.bench.run_frame();
    EXPECT_EQ(pult.element(kSwitch).icon_image, 1);
    click(kSwitchPoint);
    mb.bench.run_frame();
    EXPECT_EQ(pult.element(kSwitch).icon_image, 0);
}

// Localizer and power decide whether the bars move; the two signals decide only their own flags. A
// glide deviation of 10 gives 2.85, which is 0.285 a unit from rest at 0. A course deviation of
// -20 gives 95.36, which is 0.268 a unit from rest at 90, in the opposite direction.
TEST_F(Psp48Test, BarsAndFlagsFollowTheReceiverOnlyWithLocalizerAndPower)
{
    struct Case {
        const char* what;
        bool switch_on;
        uint32_t receiver_flags;
        double glide_signal;
        int course_signal;
        double glide, course;
        bool glide_flag_shown, course_flag_shown;
    };
    const Case cases[] = {
        {"live", true, 2, 1.0, 1, 2.85, 95.36, false, false},
        {"other flag bits set too", true, 0xFFFFFFFF, 1.0, 1, 2.85, 95.36, false, false},
        {"no localizer bit", true, 0, 1.0, 1, 0, 90, true, true},
        {"only bit 0", true, 1, 1.0, 1, 0, 90, true, true},
        {"weak glide slope", true, 2, 0.5, 1, 2.85, 95.36, true, false},
        {"no course signal", true, 2, 1.0, 0, 2.85, 95.36, false, true},
        {"switch off", false, 2, 1.0, 1, 0, 90, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mb.bench.run_frame();
        // The switch can only be toggled and keeps its state between cases, so it is clicked just
        // when the icon differs from the wanted state: before the first case and before the last.
        if ((pult.element(kSwitch).icon_image == 1) != c.switch_on)
            click(kSwitchPoint);
        mb.bench.set_var_bits(kNavFrequency, 0x1010);
        mb.bench.set_var_bits(kNavFlags, c.receiver_flags);
        mb.bench.set_var(kGlideSlopeSignal, c.glide_signal);
        mb.bench.set_var(kCourseSignal, c.course_signal);
        mb.bench.set_var(kGlideSlopeDeviation, 10);
        mb.bench.set_var(kCourseDeviation, -20);
        mb.bench.run_frame();
        EXPECT_NEAR(glide(), c.glide, 1e-12);
        EXPECT_NEAR(course(), c.course, 1e-12);
        EXPECT_EQ(glide_flag_shown(), c.glide_flag_shown);
        EXPECT_EQ(course_flag_shown(), c.course_flag_shown);
    }
}

TEST_F(Psp48Test, LeftTestHoldsTheBarsForTwelveFramesOfThePanel)
{
    // These deviations put the live bars at 2.85 and 95.36, away from rest and from every test
    // position, so the return to live readings can be told apart.
    receive(0x1010, 10, -20);
    click(kSwitchPoint);
    mb.bench.run_frame();
    ASSERT_NEAR(glide(), 2.85, 1e-12);

    click(kLeftTest);
    EXPECT_EQ(mb.bench.last_handler_result(), 1);
    for (int frame = 1; frame <= 11; ++frame) {
        mb.bench.run_frame();
        SCOPED_TRACE(frame);
        EXPECT_DOUBLE_EQ(glide(), 26.7);
        EXPECT_DOUBLE_EQ(course(), 116.7);
        EXPECT_FALSE(glide_flag_shown());
        EXPECT_FALSE(course_flag_shown());
    }
    // The host turns the bars at most 20 degrees a frame: two frames to get there.
    EXPECT_DOUBLE_EQ(psp.element(kGlideBar).needle_angle_deg, 26.7);

    // The panel's frame runs before the indicator's, so the indicator already sees the finished
    // count within this same frame.
    mb.bench.run_frame();  // the twelfth: the test ends, live again
    EXPECT_NEAR(glide(), 2.85, 1e-12);
    EXPECT_NEAR(course(), 95.36, 1e-12);
    EXPECT_FALSE(glide_flag_shown());
    EXPECT_FALSE(course_flag_shown());
}

// Starting from 0 and 90, the first frame covers 20 degrees, to -20 and 70, and the second the
// remaining 6.7, to -26.7 and 63.3.
TEST_F(Psp48Test, BarsMoveToTheTestPositionAtMostTwentyDegreesAFrame)
{
    receive(0x1010, 0, 0);
    click(kSwitchPoint);
    mb.bench.run_frame();
    click(kRightTest);
    mb.bench.run_frame();
    EXPECT_DOUBLE_EQ(psp.element(kGlideBar).needle_angle_deg, -20.0);
    EXPECT_DOUBLE_EQ(psp.element(kCourseBar).needle_angle_deg, 70.0);
    mb.bench.run_frame();
    EXPECT_DOUBLE_EQ(psp.element(kGlideBar).needle_angle_deg, -26.7);
    EXPECT_DOUBLE_EQ(psp.element(kCourseBar).needle_angle_deg, 63.3);
}

// Rank decides, not click order: left wins over right whichever is pressed first, and middle wins
// over right.
TEST_F(Psp48Test, TestButtonsTogetherShowTheHighestRankedTest)
{
    struct Case {
        std::vector<Point> buttons;
        double glide, course;
    };
    const Case cases[] = {
        {{kLeftTest}, 26.7, 116.7},
        {{kMiddleTest}, 0, 90},
        {{kRightTest}, -26.7, 63.3},
        {{kLeftTest, kRightTest}, 26.7, 116.7},
        {{kRightTest, kLeftTest}, 26.7, 116.7},
        {{kRightTest, kMiddleTest}, 0, 90},
    };
    click(kSwitchPoint);
    int case_number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(case_number++);
        receive(0x1030, 10, -20);
        mb.bench.run_frames(13);  // the last case's test has run out
        // Stops here if an earlier test is still running, as its position would otherwise be taken
        // for this case's result.
        ASSERT_NEAR(glide(), 2.85, 1e-12);
        for (size_t i = 0; i < c.buttons.size(); ++i) {
            click(c.buttons[i]);
            mb.bench.run_frames(5);
        }
        EXPECT_DOUBLE_EQ(glide(), c.glide);
        EXPECT_DOUBLE_EQ(course(), c.course);
        // The second click restarted the count: 12 frames from it, then all flags clear together.
        mb.bench.run_frames(6);
        // This is frame 11 after the last click. With left then right it is frame 16 after the
        // left click, yet the left position still shows, so the buttons share one count that any
        // of them restarts.
        EXPECT_DOUBLE_EQ(glide(), c.glide);
        mb.bench.run_frame();
        EXPECT_NEAR(glide(), 2.85, 1e-12);
        EXPECT_TRUE(!glide_flag_shown() && !course_flag_shown());
    }
}

TEST_F(Psp48Test, HoldingATestButtonKeepsTheTestGoingUntilTwelveFramesAfterTheLastRepeat)
{
    receive(0x1010, 10, -20);
    click(kSwitchPoint);
    // The bench repeats the handler on frames 6, 8, ... 20 of a 20-frame hold.
    ASSERT_TRUE(mb.bench.hold(pult, kMiddleTest.x, kMiddleTest.y, 20));
    // Counted from the press alone, the test would have ended on frame 12 of the hold; the repeats
    // kept restarting it. The bar value is what tells, since live flags are retracted too.
    EXPECT_EQ(glide(), 0.0);
    mb.bench.run_frames(11);
    EXPECT_EQ(glide(), 0.0);
    EXPECT_FALSE(glide_flag_shown());
    mb.bench.run_frame();
    EXPECT_NEAR(glide(), 2.85, 1e-12);
}

// Power matters at the moment of the click. Once started, the count runs to its end without it.
TEST_F(Psp48Test, NoTestWithTheSwitchOffButSwitchingOffDoesNotEndARunningTest)
{
    receive(0x1010, 10, -20);
    click(kLeftTest);
    mb.bench.run_frame();
    // The handler reports 1 even though no test starts, so its result says nothing about power.
    EXPECT_EQ(mb.bench.last_handler_result(), 1);
    EXPECT_EQ(glide(), 0.0);
    EXPECT_EQ(course(), 90.0);
    EXPECT_TRUE(glide_flag_shown() && course_flag_shown());

    click(kSwitchPoint);
    mb.bench.run_frame();
    click(kLeftTest);
    mb.bench.run_frames(2);
    click(kSwitchPoint);  // off during the test
    for (int frame = 3; frame <= 11; ++frame)
        mb.bench.run_frame();
    // Eleven frames after the click, nine of them with the switch off.
    EXPECT_DOUBLE_EQ(glide(), 26.7);
    EXPECT_FALSE(glide_flag_shown());
    mb.bench.run_frame();  // the count runs out: bars at rest, flags shown
    EXPECT_EQ(glide(), 0.0);
    EXPECT_EQ(course(), 90.0);
    EXPECT_TRUE(glide_flag_shown() && course_flag_shown());
}

TEST_F(Psp48Test, ArrowsSendTheirEventsAndRepeatWhileHeld)
{
    struct Case {
        Point at;
        uint32_t event;
    };
    // The points are spread over the arrow rectangles; {267, 109} is the last pixel inside {240,
    // 82, 28, 28}.
    const Case cases[] = {
        {{160, 90}, key_event::kNavWholeDown},
        {{190, 100}, key_event::kNavWholeUp},
        {{215, 85}, key_event::kNavFractionDown},
        {{267, 109}, key_event::kNavFractionUp},
    };
    // The third digit is 1, so that drum must still read 100 at the end, after all the arrow
    // events.
    mb.bench.set_var_bits(kNavFrequency, 0x1010);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        mb.bench.clear_key_events();
        click(c.at);
        EXPECT_EQ(mb.bench.last_handler_result(), 1);
        ASSERT_EQ(mb.bench.key_events().size(), 1u);
        EXPECT_EQ(mb.bench.key_events()[0].id, c.event);
        EXPECT_EQ(mb.bench.key_events()[0].value, 0u);
        // Held for 10 frames: the press, then repeats on frames 6, 8 and 10.
        ASSERT_TRUE(mb.bench.hold(pult, c.at.x, c.at.y, 10));
        // One event from the click above, one from the new press and three from the repeats. The
        // total below is also 5, so no other event was sent.
        EXPECT_EQ(mb.bench.key_events(c.event).size(), 5u);
        EXPECT_EQ(mb.bench.key_events().size(), 5u);
    }
    // The drums follow the host's frequency only.
    EXPECT_EQ(pult.element(kThirdDrum).value_y, 100.0);
}

// Uses no fixture because that would add the panel. The receiver is as good as in the "live" case,
// but with no panel there is no power, so the bars rest and the flags show.
TEST(Psp48WithoutPanel, BarsRestAndFlagsFollowNothingButTheTest)
{
    gaugetest::ModuleBench mb("landing_gauges");
    Gauge& psp = mb.add("PSP-48");
    mb.bench.set_var_bits(kNavFlags, 2);
    mb.bench.set_var(kGlideSlopeSignal, 1.0);
    mb.bench.set_var(kCourseSignal, 1);
    mb.bench.set_var(kGlideSlopeDeviation, 50);
    mb.bench.set_var(kCourseDeviation, 50);
    mb.bench.run_frames(3);
    EXPECT_EQ(psp.element_value(kGlideBar), 0.0);
    EXPECT_EQ(psp.element_value(kCourseBar), 90.0);
    EXPECT_EQ(psp.element(kGlideFlag).icon_image, 0);
    EXPECT_EQ(psp.element(kCourseFlag).icon_image, 0);
}

}  // namespace
