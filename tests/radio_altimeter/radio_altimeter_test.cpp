// The radio altimeter through the bench: records, the height needles, the
// warning knob and its nine positions, the lamp and the breaker.
#include "frame/host_tokens.h"
#include "tests/sound/sound_fixture.h"
#include "tests/support/record_checks.h"

#include <cmath>
#include <numbers>

namespace {

using soundtest::WarningPanel;

// REPEAT is SINGLE with bit 0x00200000 added. The two knob rectangles carry it and the lamp and
// breaker do not; KnobStopsAtItsEndsAndRepeatsWhileHeld depends on those repeats.
constexpr uint32_t S = ELEMENT_TYPE_STATIC_IMAGE, N = ELEMENT_TYPE_NEEDLE, I = ELEMENT_TYPE_ICON;
constexpr uint32_t SINGLE = 0x20000000, REPEAT = 0x20200000;
constexpr int32_t kHeight = host_token::kRadioHeight;

TEST(RadioAltimeterRecords, HeadersChainsAndRectangles)
{
    gaugetest::ModuleBench mb("panel_gauges");
    const GAUGE_CALLBACK empty = mb.module.find_gauge("Sogl_GIK")->gauge_callback;
    // One gauge's expected records. The place of a row in chain is the index that element() and
    // element_value() take elsewhere: in RV_UM the static image is 0, the icon 1 and the needles 2
    // and 3.
    struct GaugeRecords {
        gaugetest::HeaderRow header;
        std::vector<gaugetest::ElementRow> chain;
        std::vector<gaugetest::RectRow> children;
    };
    // Rectangles are x, y, width, height, and the clicks in WarningPanel must land inside them.
    // The knob's left half spans x 10 to 75 and takes knob_down at (30, 60); the right half spans
    // 75 to 140 and takes knob_up at (100, 60). Moving a rectangle here means checking those
    // points too.
    const GaugeRecords gauges[] = {
        {{"RV_UM", 100, false},
         {
             {S, 9984, {0, 0}, {0, 0}, 0x3},
             {I, 10000, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
             {N, 10005, {75, 75}, {25, 25}, 0x83, kHeight, true, 19, 10},
             {N, 10021, {75, 75}, {25, 25}, 0x4083, kHeight, true, 19, 10},
         },
         {}},
        {{"RV_WarnKey", 75, true},
         {
             {S, 10496, {0, 0}, {0, 0}, 0x3},
             {I, 10512, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
             {N, 10517, {74, 74}, {37, 33}, 0x83, 0, true},
             {N, 10533, {74, 74}, {37, 33}, 0x4083, 0, true},
         },
         {{{10, 20, 65, 100}, CURSOR_DOWNARROW, REPEAT}, {{75, 20, 65, 100}, CURSOR_UPARROW, REPEAT}}},
        {{"RV_WarnLamp", 30, true},
         {
             {S, 10560, {0, 0}, {0, 0}, 0x3},
             {I, 10624, {0, 0}, {0, 0}, 0x7, 0, true, 1},
         },
         {{{11, 21, 34, 37}, CURSOR_HAND, SINGLE}}},
        {{"AZS_RV", 16, false},
         {
             {S, 8213, {0, 0}, {0, 0}, 0x3},
             {I, 8464, {0, 0}, {0, 0}, 0x3, 0, true, 3},
             {I, 8496, {0, 0}, {0, 0}, 0x4003, 0, true, 3},
         },
         {{{0, 0, 16, 34}, CURSOR_HAND, SINGLE}}},
    };
    for (const GaugeRecords& g : gauges) {
        const gaugebench::Gauge& gauge = mb.add(g.header.name);
        gaugetest::expect_header(gauge, g.header, empty);
        gaugetest::expect_chain(gauge, g.chain);
        gaugetest::expect_rectangles(gauge, g.children);
    }
    // The header rows hold only a true or false for the callback, so a mix-up between the knob's
    // and the lamp's would pass the loop above.
    EXPECT_NE(mb.module.find_gauge("RV_WarnKey")->gauge_callback, mb.module.find_gauge("RV_WarnLamp")->gauge_callback);

    // Both indicator needles: the 19-row dial.
    const gaugebench::Gauge& indicator = mb.add("RV_UM");
    // Rows are x, y, value. The first, -3, is where the needle rests without power, and -3 and 600
    // are also the limits that the shown height is clamped to.
    for (uint32_t depth : {2u, 3u})
        gaugetest::expect_calibration_table(indicator, depth,
                                            {{19, 109, -3}, {16, 101, 0}, {10, 74, 10}, {14, 53, 20}, {22, 37, 30},
                                             {32, 26, 40}, {44, 18, 50}, {55, 13, 60}, {66, 11, 70}, {75, 10, 80},
                                             {84, 11, 90}, {91, 12, 100}, {117, 26, 150}, {130, 41, 200},
                                             {136, 55, 250}, {139, 66, 300}, {138, 83, 400}, {135, 97, 500},
                                             {131, 106, 600}});
}

// The indicator with the breaker closed, fed height, bank and pitch.
class RadioAltimeterNeedle : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so every test starts with the breaker open
    // and the knob at "off".
    WarningPanel panel;
    // Runs one frame and returns the value given to the needles, not their drawn angle, which lags
    // because it turns at most ten degrees a frame. One frame is enough for the value; tests that
    // read the lamp run two.
    double show(double height, double bank, double pitch)
    {
        panel.mb.bench.set_var(host_token::kRadioHeight, height);
        panel.mb.bench.set_var(host_token::kBank, bank);
        panel.mb.bench.set_var(host_token::kPitch, pitch);
        panel.mb.bench.run_frame();
        EXPECT_EQ(panel.indicator.element_value(2), panel.indicator.element_value(3));
        return panel.indicator.element_value(2);
    }
};

TEST_F(RadioAltimeterNeedle, RestsBelowZeroWhileTheBreakerIsOpen)
{
    EXPECT_EQ(show(100, 0, 0), -3);
    EXPECT_EQ(panel.breaker.element(1).icon_image, 0);  // lever down
    panel.close_breaker();
    EXPECT_EQ(show(100, 0, 0), 100);
    EXPECT_EQ(panel.breaker.element(1).icon_image, 2);  // lever up
    EXPECT_EQ(panel.breaker.element(2).icon_image, 2);
    // close_breaker is a click on the lever, so a second call opens the breaker.
    panel.close_breaker();  // open again
    EXPECT_EQ(show(100, 0, 0), -3);
}

// The shown height is the height divided by the cosines of bank and pitch, clamped to -3..600 only
// afterwards: at pitch 120, 7 / 0.01 gives 700 and shows 600. Pitch has no cut-off like the one
// for bank, so 5 at pitch 120 still shows 500.
TEST_F(RadioAltimeterNeedle, CorrectsForAttitudeAndClampsToTheDial)
{
    panel.close_breaker();
    struct Case {
        double height, bank, pitch, shown;
    };
    // Degrees become radians with 1/57.3: cos 60 is 0.5000668, cos 89 is
    // 0.0175668, cos 271 is 0.0171041.
    const Case cases[] = {
        {100, 0, 0, 100},
        {100, 60, 0, 199.97328},
        {100, 0, 60, 199.97328},
        {100, 60, -60, 399.89315},   // both corrections multiply
        {100, 300, 0, 200.13370},    // not quite 60 to the left: 300 / 57.3 is not 2 pi - 60 / 57.3
        {5, 89, 0, 284.62779},       // the window's edges are not inside it
        {5, 271, 0, 292.32796},
        {5, 0, 120, 500},            // a negative cosine counts as 0.01
        {7, 0, 120, 600},
        {700, 0, 0, 600},
        {-10, 0, 0, -3},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " bank " << c.bank << " pitch " << c.pitch);
        EXPECT_NEAR(show(c.height, c.bank, c.pitch), c.shown, 1e-4);
    }
}

TEST_F(RadioAltimeterNeedle, BankedBeyondTheBeamShowsFullScaleButKeepsTheLastHeight)
{
    panel.close_breaker();
    panel.add_lamp();
    // Eight clicks from "off" reach 240 degrees, where the lamp is lit below 400.
    for (int i = 0; i < 8; ++i)
        panel.knob_up();  // 400
    show(100, 0, 0);
    show(100, 0, 0);
    ASSERT_TRUE(panel.lamp_lit());
    // The needle alone proves little here, as 1000 would clamp to 600 anyway. The lamp is the real
    // check: had 600 been stored, it would be out, since 600 is not below 400.
    for (double bank : {89.5, 90.0, 180.0, 270.5}) {
        EXPECT_EQ(show(1000, bank, 0), 600) << bank;
        show(1000, bank, 0);
        EXPECT_TRUE(panel.lamp_lit()) << "the warning still sees 100 at bank " << bank;
    }
    show(1000, 0, 0);  // level again: 600 is stored
    show(1000, 0, 0);
    EXPECT_FALSE(panel.lamp_lit());
}

TEST(RadioAltimeterNeedleDial, TurnsAtMostTenDegreesAFrameAlongTheTable)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.mb.bench.set_var(host_token::kRadioHeight, 0);
    // One frame is enough to arrive: the rest row (19, 109) lies at about 149 degrees and the zero
    // row at about 156, less than ten apart.
    panel.mb.bench.run_frame();
    const double at_zero = panel.indicator.element(2).needle_angle_deg;
    EXPECT_NEAR(at_zero, std::atan2(101 - 75, 16 - 75) * 180 / std::numbers::pi, 1e-6);  // row (16, 101)
    panel.mb.bench.set_var(host_token::kRadioHeight, 600);
    panel.mb.bench.run_frame();
    EXPECT_NEAR(std::fabs(panel.indicator.element(2).needle_angle_deg - at_zero), 10, 1e-6);
}

// The warning lamp at each knob position, powered, for heights on either
// side of the position's mark.
TEST(RadioAltimeterWarning, NineKnobPositions)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.add_lamp();
    struct Position {
        int clicks_up;     // from "off"
        double knob_angle; // degrees
        // The comparison is strict: with the mark at 50, the lamp is lit at 49.9 and dark at 50.0.
        double lit_below;  // the lamp is lit while the height is below this (NAN: never, INFINITY: always)
    };
    const Position positions[] = {
        {0, 0, NAN}, {1, 30, INFINITY}, {2, 60, 50}, {3, 90, 100}, {4, 120, 150},
        {5, 150, 200}, {6, 180, 250}, {7, 210, 300}, {8, 240, 400},
    };
    for (const Position& p : positions) {
        // Nine clicks down are one more than the longest way back, from 240 degrees, so each
        // position is counted from a known start.
        panel.knob_to_off();
        for (int i = 0; i < p.clicks_up; ++i)
            panel.knob_up();
        for (double height : {-3.0, 0.0, 49.9, 50.0, 99.9, 100.0, 299.9, 300.0, 399.9, 400.0, 600.0}) {
            SCOPED_TRACE(testing::Message() << "knob " << p.knob_angle << " height " << height);
            panel.mb.bench.set_var(host_token::kRadioHeight, height);
            panel.mb.bench.run_frames(2);
            EXPECT_EQ(panel.key.element_value(2), p.knob_angle);
            EXPECT_EQ(panel.key.element_value(3), p.knob_angle);
            const bool expected = std::isnan(p.lit_below) ? false : height < p.lit_below;
            EXPECT_EQ(panel.lamp_lit(), expected);
            EXPECT_EQ(panel.lamp->element_value(1), expected ? 0 : -1);
        }
    }
}

TEST(RadioAltimeterWarning, LampTestNeedsPower)
{
    WarningPanel panel;
    panel.add_lamp();
    // Lamp test is the first position above "off", 30 degrees. Any other position would stay dark
    // at this height, so a lit lamp can only come from the test position.
    panel.knob_to_lamp_test();
    panel.mb.bench.set_var(host_token::kRadioHeight, 1000);
    panel.mb.bench.run_frames(2);
    EXPECT_FALSE(panel.lamp_lit());
    panel.close_breaker();
    panel.mb.bench.run_frames(2);
    EXPECT_TRUE(panel.lamp_lit());
}

TEST(RadioAltimeterWarning, KnobStopsAtItsEndsAndRepeatsWhileHeld)
{
    WarningPanel panel;
    panel.mb.bench.run_frame();
    EXPECT_EQ(panel.key.element_value(2), 0);  // starts at "off"
    panel.knob_down();
    panel.mb.bench.run_frame();
    EXPECT_EQ(panel.key.element_value(2), 0);
    panel.mb.bench.hold(panel.key, 100, 60, 12);  // one click and repeats: 30 degrees each
    const double after_hold = panel.key.element_value(2);
    // The knob moves in steps of 30, so more than 60 means at least 90: the click and two or more
    // repeats. The exact repeat rate is left open.
    EXPECT_GT(after_hold, 60);
    panel.mb.bench.hold(panel.key, 100, 60, 40);
    EXPECT_EQ(panel.key.element_value(2), 240);
    // A further click at the top must not wrap round to "off".
    panel.knob_up();
    panel.mb.bench.run_frame();
    EXPECT_EQ(panel.key.element_value(2), 240);
    panel.mb.bench.hold(panel.key, 30, 60, 40);
    EXPECT_EQ(panel.key.element_value(2), 0);
    // Turning the knob stays inside the gauges: none of the clicks and holds above may send the
    // simulator a key event.
    EXPECT_TRUE(panel.mb.bench.key_events().empty());
}

}  // namespace
