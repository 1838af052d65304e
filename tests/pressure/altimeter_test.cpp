// The Altimeter of pressure_gauges through the bench: pressure setting ring,
// strip and index marks, the two altitude needles in either unit system, and
// the magnified pressure window with its knob.
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/support/test_support.h"

#include <vector>

namespace {

using gaugebench::Gauge;

using host_token::kAltitude;
using host_token::kPressureSetting;
using host_token::kUnitSystem;

constexpr uint32_t kRing = 1, kMetreIndex = 4, kKilometreIndex = 5, kShortNeedle = 6, kLongNeedle = 7;
constexpr uint32_t kWindowDepths[] = {8, 9, 10};
constexpr uint32_t kStrip = 9;

class AltimeterTest : public ::testing::Test {
protected:
    gaugetest::ModuleBench mb{"pressure_gauges"};
    Gauge& altimeter = mb.add("Altimeter");

    // Whether the three elements of the pressure window were drawn in the last frame.
    bool window_shown() const
    {
        int hidden = 0;
        for (uint32_t d : kWindowDepths)
            hidden += altimeter.element(d).hidden ? 1 : 0;
        EXPECT_TRUE(hidden == 0 || hidden == 3) << "the window's elements hide and show together";
        return hidden == 0;
    }
};

TEST_F(AltimeterTest, PressureSettingTurnsTheRingAndMovesStripAndIndexMarks)
{
    struct Case {
        double inhg;
        double ring, metre_index, kilometre_index, strip;
    };
    const Case cases[] = {
        {29.92, -0.096, -90, -89.98710, 49.968},  // 759.968 mmHg: the metre index truncates to 0
        {30.00, 6.0, -98, -90.8064, 52},          // 762 mmHg: -8.064 truncates toward zero
        {28.00, -146.4, 106, -70.32384, 1.2},     // 711.2 mmHg: 196.76 truncates to 196
        {31.00, 82.2, -200, -101.04768, 77.4},    // 787.4 mmHg
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inhg);
        mb.bench.set_var(kPressureSetting, c.inhg);
        mb.bench.run_frame();
        EXPECT_NEAR(altimeter.element_value(kRing), c.ring, 1e-9);
        EXPECT_NEAR(altimeter.element_value(kMetreIndex), c.metre_index, 1e-9);
        EXPECT_NEAR(altimeter.element_value(kKilometreIndex), c.kilometre_index, 5e-6);
        EXPECT_NEAR(altimeter.element(kStrip).value_y, c.strip, 1e-9);
    }
}

TEST_F(AltimeterTest, NeedlesShowWholeMetresInEitherUnitSystem)
{
    struct Case {
        double units;
        double altitude;
        double long_needle, short_needle;
    };
    const Case cases[] = {
        {0, 1500, 74.52, -73.548},         // 457 m
        {0, -100, -100.8, -91.08},         // -30 m: truncated toward zero, the remainder keeps the sign
        {2, 12000, -90, 342},              // remainder 0; the short needle is not wrapped
        {2, -0.5, -90, -90},               // 0 m
        {2.9, 457.9, 74.52, -73.548},      // the unit value truncates to 2
        {3, 1500, 74.52, -73.548},         // any other value means feet
        {2, 1999, 269.64, -18.036},
        {2, 1e12, -323.28, -77309501.328},  // beyond 32 bits: the truncation's one answer, INT32_MIN
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.units << " " << c.altitude);
        mb.bench.set_var(kUnitSystem, c.units);
        mb.bench.set_var(kAltitude, c.altitude);
        mb.bench.run_frame();  // the unit system read this frame applies to this frame
        EXPECT_NEAR(altimeter.element_value(kLongNeedle), c.long_needle, 1e-9);
        EXPECT_NEAR(altimeter.element_value(kShortNeedle), c.short_needle, 1e-6);
    }
}

TEST_F(AltimeterTest, PressureWindowShowsForTheHundredEightyFramesAfterTheLastClick)
{
    for (uint32_t d : kWindowDepths)
        EXPECT_FALSE(altimeter.element_hidden(d)) << "not hidden in the records";
    mb.bench.run_frame();
    EXPECT_FALSE(window_shown()) << "the first frame hides it";

    ASSERT_TRUE(mb.bench.press(altimeter, 75, 75));
    EXPECT_EQ(mb.bench.last_handler_result(), 1);
    mb.bench.run_frames(100);
    EXPECT_TRUE(window_shown());
    ASSERT_TRUE(mb.bench.press(altimeter, 60, 60));  // a second click 100 frames later
    mb.bench.run_frames(180);
    EXPECT_TRUE(window_shown());
    mb.bench.run_frame();
    EXPECT_FALSE(window_shown());
    EXPECT_TRUE(mb.bench.key_events().empty());
    // The rest of the chain is never hidden.
    for (uint32_t d = 0; d < 8; ++d)
        EXPECT_FALSE(altimeter.element(d).hidden) << d;
}

TEST_F(AltimeterTest, KnobSendsOneEventPerRepetitionAndKeepsTheWindowShown)
{
    struct Case {
        int x, y;
        uint32_t event;
    };
    for (const Case& c : {Case{60, 150, key_event::kPressureSettingDown}, Case{90, 165, key_event::kPressureSettingUp}}) {
        SCOPED_TRACE(c.event);
        mb.bench.clear_key_events();
        mb.bench.run_frames(200);
        ASSERT_FALSE(window_shown());
        // A 20-frame hold: the press, then repeats on frames 6, 8, ... 20.
        ASSERT_TRUE(mb.bench.hold(altimeter, c.x, c.y, 20));
        EXPECT_EQ(mb.bench.last_handler_result(), 1);
        EXPECT_EQ(mb.bench.key_events(c.event).size(), 9u);
        EXPECT_EQ(mb.bench.key_events().size(), 9u);
        for (const auto& k : mb.bench.key_events())
            EXPECT_EQ(k.value, 0u);
        mb.bench.run_frames(180);
        EXPECT_TRUE(window_shown());
        mb.bench.run_frame();
        EXPECT_FALSE(window_shown());
    }
}

}  // namespace
