// pressure_gauges through the bench: the records of all five gauges, and the
// airspeed and vertical speed conversions with their clamps.
#include "frame/host_tokens.h"
#include "tests/support/record_checks.h"
#include "tests/support/test_support.h"

#include <string>
#include <vector>

namespace {

using gaugebench::Gauge;
using host_token::kAltitude;
using host_token::kIndicatedAirspeed;
using host_token::kPressureSetting;
using host_token::kVerticalSpeed;

// One-letter kinds for the first column of the expected chains, which are listed in chain order.
constexpr uint32_t S = ELEMENT_TYPE_STATIC_IMAGE, I = ELEMENT_TYPE_ICON, M = ELEMENT_TYPE_MOVING_IMAGE,
                   N = ELEMENT_TYPE_NEEDLE, P = ELEMENT_TYPE_SPRITE;

// Checks the static records without running a frame, so the numbers are what the module holds at
// load. One bench holds all five gauges, which lets the shared routines be compared by pointer.
TEST(PressureGaugesRecords, HeadersChainsTablesAndMouseRectangles)
{
    gaugetest::ModuleBench mb("pressure_gauges");
    EXPECT_EQ(mb.module.linkage()->ModuleVersion, 0u);
    // Vector equality covers order and count too, so a gauge added, dropped or moved in the
    // module's list fails here.
    EXPECT_EQ(mb.module.gauge_names(), (std::vector<std::string>{"Altimeter", "AirSpeed_US450", "VariometrVAR10",
                                                                 "AirSpeed_US800", "VariometrVAR30"}));
    Gauge& altimeter = mb.add("Altimeter");
    Gauge& as450 = mb.add("AirSpeed_US450");
    Gauge& var10 = mb.add("VariometrVAR10");
    Gauge& as800 = mb.add("AirSpeed_US800");
    Gauge& var30 = mb.add("VariometrVAR30");

    // The altimeter's header is the reference for the pointer comparisons. In the loop's first
    // pass it is compared with itself, so the other four passes carry the check that the routines
    // are shared.
    const GAUGEHDR* first = altimeter.header();
    for (const Gauge* g : {&altimeter, &as450, &var10, &as800, &var30}) {
        SCOPED_TRACE(g->name());
        const GAUGEHDR* h = g->header();
        EXPECT_EQ(h->gauge_header_version, 700u);
        EXPECT_EQ(h->size_x_mm, 100u);
        EXPECT_EQ(h->size_y_mm, 0u);
        // The OR of the two coordinates is zero only when both are, so one check covers the pair.
        EXPECT_EQ(h->position.x | h->position.y, 0);
        // A null second entry ends the list after one root element. Everything else a gauge draws
        // therefore hangs off that root as the chain checked below.
        EXPECT_EQ(h->elements_list[1], nullptr);
        EXPECT_EQ(h->query_routine, first->query_routine);
        EXPECT_EQ(h->install_routine, first->install_routine);
        EXPECT_EQ(h->draw_routine, first->draw_routine);
        EXPECT_NE(h->gauge_callback, nullptr);
    }
    // The four dials share the empty callback; the altimeter has its own.
    EXPECT_NE(first->gauge_callback, as450.header()->gauge_callback);
    for (const Gauge* g : {&var10, &as800, &var30})
        EXPECT_EQ(g->header()->gauge_callback, as450.header()->gauge_callback) << g->name();

    //                            kind bitmap position  offset    flags   token callback count maxdeg x  y  failures
    gaugetest::expect_chain(altimeter, {
                                             {S, 9472, {0, 0}, {0, 0}, 0x3, 0, false},
                                             {P, 9488, {0, 0}, {75, 75}, 0x4083, kPressureSetting, true},
                                             {I, 9504, {0, 0}, {0, 0}, 0x3, 0, false, 1},
                                             {I, 9520, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
                                             {N, 9536, {74, 75}, {0, 3}, 0x4083, 0, true},
                                             {N, 9541, {74, 75}, {0, 2}, 0x4083, 0, true},
                                             {N, 9552, {75, 75}, {15, 6}, 0x4083, kAltitude, true, 0, 0, {}, {}, {{7, 1}}},
                                             {N, 9557, {75, 75}, {27, 5}, 0x4083, kAltitude, true, 0, 0, {}, {}, {{7, 1}}},
                                             {I, 9568, {50, 50}, {0, 0}, 0x3, 0, false, 1},
                                             {M, 9573, {50, 50}, {0, 0}, 0x4003, 0, false, 0, 0, {}, {kPressureSetting, 105, true}},
                                             {I, 9584, {50, 50}, {0, 0}, 0x3, 0, false, 1},
                                         });
    // The cast relies on entry 1 being the sprite, as the second row of the chain above expects.
    // If the chain order changes, this index must change with it. Comparing floats exactly is fine
    // because 2.0 has an exact binary form.
    auto* ring = reinterpret_cast<const ELEMENT_SPRITE*>(altimeter.element(1).element);
    EXPECT_EQ(ring->texture_scale_x, 2.0f);
    EXPECT_EQ(ring->texture_scale_y, 2.0f);
    // The two knob halves are 20 wide and meet at x = 75, the left one lowering the setting and
    // the right one raising it. The repeat flag is what makes a held button send more than one
    // event; the window's rectangle takes single clicks only.
    const uint32_t repeat = MOUSE_LEFTSINGLE | MOUSE_DOWN_REPEAT;
    gaugetest::expect_rectangles(altimeter, {
                                                   {{50, 50, 50, 50}, CURSOR_HAND, MOUSE_LEFTSINGLE},
                                                   {{55, 140, 20, 30}, CURSOR_DOWNARROW, repeat},
                                                   {{75, 140, 20, 30}, CURSOR_UPARROW, repeat},
                                               });

    // What differs between the four plain dials; the rest of their three-element chain is written
    // out once in the loop. A row count of 0 means the needle has no calibration table.
    struct DialCase {
        const Gauge& gauge;
        uint32_t bezel, dial, needle;
        PIXPOINT pivot;
        int32_t token;
        uint32_t rows;
        int32_t max_degrees;
        std::vector<std::pair<int32_t, int32_t>> failures;
    };
    // Dials of one kind share bezel, needle bitmap and pivot and differ in the face: 9637 against
    // 9648 for airspeed, 9733 against 9744 for vertical speed. VAR10 is the one without table
    // rows.
    const DialCase dials[] = {
        {as450, 9632, 9637, 9653, {27, 4}, kIndicatedAirspeed, 14, 0, {{6, 1}}},
        {as800, 9632, 9648, 9653, {27, 4}, kIndicatedAirspeed, 12, 0, {{6, 1}}},
        {var10, 9728, 9733, 9749, {29, 6}, kVerticalSpeed, 0, 6, {{3, 1}, {19, 1}}},
        {var30, 9728, 9744, 9749, {29, 6}, kVerticalSpeed, 9, 6, {{3, 1}, {19, 1}}},
    };
    for (const DialCase& d : dials) {
        gaugetest::expect_chain(d.gauge, {
                                               {S, d.bezel, {0, 0}, {0, 0}, 0x3, 0, false},
                                               {I, d.dial, {0, 0}, {0, 0}, 0x4003, 0, false, 1},
                                               {N, d.needle, {75, 75}, d.pivot, 0x4083, d.token, true, d.rows,
                                                d.max_degrees, {}, {}, d.failures},
                                           });
        // The empty list states that the dials have no mouse rectangles.
        gaugetest::expect_rectangles(d.gauge, {});
    }

    using gaugetest::expect_calibration_table;
    // Rows are x, y, value, with the point lying on the dial face and the values rising. The row
    // counts must agree with the dial cases above: 14, 12 and 9. VAR10 has no table to check.
    expect_calibration_table(as450, 2, {{75, 11, 0}, {82, 12, 50}, {90, 13, 70}, {99, 17, 90}, {111, 23, 110},
                                        {123, 33, 130}, {133, 49, 150}, {138, 69, 170}, {133, 100, 200},
                                        {97, 134, 250}, {47, 131, 300}, {15, 94, 350}, {20, 44, 400}, {59, 13, 450}});
    expect_calibration_table(as800, 2, {{75, 15, 0}, {117, 27, 50}, {137, 59, 100}, {137, 92, 150}, {122, 118, 200},
                                        {100, 133, 250}, {75, 139, 300}, {32, 123, 400}, {13, 89, 500},
                                        {14, 56, 600}, {29, 32, 700}, {47, 18, 800}});
    // The first and last rows share the point (138,75), so -30 and 30 both point to 3 o'clock. The
    // value tells them apart, not the needle's position.
    expect_calibration_table(var30, 2, {{138, 75, -30}, {124, 115, -20}, {64, 137, -10}, {27, 116, -5}, {12, 75, 0},
                                        {27, 33, 5}, {64, 13, 10}, {124, 35, 20}, {138, 75, 30}});
}

// Covers the step from host value to needle value: knots times 1.852 give km/h, and 256 host units
// make 1 m/s. The result is then clamped to the dial's range, so 300 knots become 555.6 and stop
// at 450.
TEST(PressureGaugesDials, ConvertAndClampTheHostValue)
{
    // The unit of the expected needle value depends on the gauge: km/h for airspeed, m/s for
    // VAR30. VAR10 has no table, so its value is already an angle, 18 degrees per m/s less 180; 5
    // m/s gives 90 - 180 = -90.
    struct Case {
        const char* gauge;
        double host_value;
        double needle_value;
    };
    const Case cases[] = {
        {"AirSpeed_US450", 100, 185.2},     // between rows 8 and 9
        {"AirSpeed_US450", 300, 450},       // 555.6 km/h
        {"AirSpeed_US450", -3, 0},
        {"AirSpeed_US800", 100, 185.2},
        {"AirSpeed_US800", 500, 800},       // 926 km/h
        {"AirSpeed_US800", -1, 0},
        {"VariometrVAR10", 0, -180},        // 9 o'clock
        {"VariometrVAR10", 1280, -90},      // +5 m/s: 12 o'clock
        {"VariometrVAR10", -1280, -270},    // -5 m/s: 6 o'clock
        {"VariometrVAR10", 2560, 0},        // +10 exactly
        {"VariometrVAR10", 3840, 0},        // +15 clamps to 10
        {"VariometrVAR10", -3840, -360},    // -15 clamps to -10
        {"VariometrVAR30", 1280, 5},
        {"VariometrVAR30", -10240, -30},    // -40 clamps to the first row
        {"VariometrVAR30", 10240, 30},
    };
    // A new bench for every case keeps a host value set for one gauge from reaching the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.gauge << " " << c.host_value);
        gaugetest::ModuleBench mb("pressure_gauges");
        Gauge& gauge = mb.add(c.gauge);
        // Finding the prefix at position 0 means the name starts with it. A name with any other
        // start gets the vertical speed token, so a new kind of gauge in the table needs its own
        // branch here.
        const int32_t token = std::string(c.gauge).rfind("AirSpeed", 0) == 0 ? kIndicatedAirspeed : kVerticalSpeed;
        // The value has to be set before the frame runs, because the check reads what that frame
        // computed.
        mb.bench.set_var(token, c.host_value);
        mb.bench.run_frame();
        EXPECT_NEAR(gauge.element_value(2), c.needle_value, 1e-9);
    }
}

// Checks the drawn angle, where the test above stops at the value. The angle comes from the table
// point seen from the pivot, with y growing downwards, so it increases clockwise from 3 o'clock.
TEST(PressureGaugesDials, AirspeedNeedleFollowsTheDialTable)
{
    gaugetest::ModuleBench mb("pressure_gauges");
    Gauge& as450 = mb.add("AirSpeed_US450");
    mb.bench.set_var(kIndicatedAirspeed, 0);
    mb.bench.run_frame();
    EXPECT_NEAR(as450.element(2).needle_angle_deg, -90.0, 1e-9) << "0 km/h at 12 o'clock";
    // Dividing undoes the conversion to km/h: about 107.99 knots land on the 200 row, so no
    // interpolation between points matters. The angle is atan2(100 - 75, 133 - 75) = atan2(25,
    // 58), given to four decimals, hence the wider tolerance.
    mb.bench.set_var(kIndicatedAirspeed, 200 / 1.852);
    mb.bench.run_frame();
    // Row 9, (133,100) about the pivot (75,75).
    EXPECT_NEAR(as450.element(2).needle_angle_deg, 23.3177, 1e-3);
}

}  // namespace
