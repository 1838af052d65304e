// The simulated world: radio tuning by key events, the receivers, the clock
// variables and the flight timeline, seen through the host variables.
#include "bench/world/simulation.h"
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/support/test_support.h"

namespace {

using gaugebench::Radios;

TEST(SimulationRadios, KeyEventsStepAndWrapLikeTheReceivers)
{
    const struct {
        int com_khz, nav_khz;
        uint32_t event;
        int com_after, nav_after;
    } cases[] = {
        {118000, 108000, key_event::kComWholeDown, 136000, 108000},  // COM whole down wraps to the top
        {136975, 108000, key_event::kComWholeUp, 118975, 108000},  // COM whole up wraps, fraction kept
        {118975, 108000, key_event::kComFractionUp, 118000, 108000},  // COM fraction up wraps inside the MHz
        {118000, 108000, key_event::kComFractionDown, 118975, 108000},
        {118000, 117950, key_event::kNavWholeUp, 118000, 108950},  // NAV whole up wraps
        {118000, 108000, key_event::kNavFractionDown, 118000, 108950},  // NAV fraction down wraps
        {118000, 110250, key_event::kNavFractionUp, 118000, 110300},
    };
    for (const auto& c : cases) {
        Radios r;
        r.com_khz = c.com_khz;
        r.nav_khz = c.nav_khz;
        EXPECT_TRUE(r.apply(c.event, 0));
        EXPECT_EQ(r.com_khz, c.com_after) << c.event;
        EXPECT_EQ(r.nav_khz, c.nav_after) << c.event;
    }
    Radios r;
    r.com_khz = 123450;
    r.nav_khz = 110300;
    EXPECT_EQ(r.com_bcd(), 0x2345u);
    EXPECT_EQ(r.nav_bcd(), 0x1030u);
}

TEST(SimulationRadios, AdfFrequencyPressureAndAudio)
{
    Radios r;
    EXPECT_TRUE(r.apply(key_event::kAdfFrequencyBelow1000, 0x4560));
    EXPECT_EQ(r.adf_khz, 456);
    EXPECT_TRUE(r.apply(key_event::kAdfFrequencyFrom1000, 0x2990));
    EXPECT_EQ(r.adf_khz, 1299);
    EXPECT_TRUE(r.apply(key_event::kAdfFrequencyBelow1000, 0xA000));  // not a frequency: kept
    EXPECT_EQ(r.adf_khz, 1299);
    r.pressure_inhg = 31.49;
    r.apply(key_event::kPressureSettingUp, 0);
    r.apply(key_event::kPressureSettingUp, 0);
    EXPECT_DOUBLE_EQ(r.pressure_inhg, 31.50);
    r.pressure_inhg = 29.92;
    r.apply(key_event::kPressureSettingDown, 0);
    EXPECT_DOUBLE_EQ(r.pressure_inhg, 29.91);
    r.apply(key_event::kAdfStationAudio, 1);
    EXPECT_TRUE(r.adf_audio);
    EXPECT_FALSE(r.apply(70000, 0));
}

// The list the flight's warnings quote is the one apply() acts on: no event
// answered outside it, none in it left unanswered.
TEST(SimulationRadios, TheAnsweredListIsWhatApplyAnswers)
{
    for (uint32_t id = 65000; id < 67000; ++id) {
        Radios r;
        EXPECT_EQ(Radios::answers(id), r.apply(id, 0)) << id;
    }
    EXPECT_EQ(Radios::answered_events_text(), "65636-65643, 65851, 65883, 65884, 66122 and 66123");
}

gaugebench::Scenario approach_scenario()
{
    gaugebench::Scenario s;
    s.path = "test.toml";
    s.aircraft.latitude_deg = 55.0;
    s.aircraft.longitude_deg = 37.2;  // about 13 km east of the threshold
    s.aircraft.heading_deg = 270;
    s.aircraft.altitude_m = 150 + 500;
    s.aircraft.airspeed_kmh = 250;
    s.aircraft.ground_elevation_m = 150;
    s.start_time_s = 23 * 3600 + 59 * 60 + 59;
    s.adf_khz = 456;
    s.nav_khz = 110300;
    s.ndbs.push_back({"NB", 456, 55.0, 37.1, 100});
    gaugebench::IlsStation ils;
    ils.name = "ILS27";
    ils.frequency_khz = 110300;
    ils.latitude_deg = 55.0;
    ils.longitude_deg = 37.0;
    ils.course_deg = 270;
    ils.elevation_m = 150;
    s.ils.push_back(ils);
    return s;
}

TEST(Simulation, ReceiversGiveBearingSignalAndDeviationSigns)
{
    gaugebench::Bench bench;
    auto s = approach_scenario();
    gaugebench::Simulation sim(bench, s, nullptr);
    // On the centre line, NDB dead ahead, the glide path above (500 m at 13 km is below 3 degrees).
    EXPECT_NEAR(bench.var(host_token::kAdfBearing), 0, 0.5);
    EXPECT_GT(bench.var(host_token::kAdfSignal), 10);
    EXPECT_NEAR(bench.var(host_token::kCourseDeviation), 0, 6);  // a parallel of latitude is not quite a great circle
    EXPECT_LT(bench.var(host_token::kGlideSlopeDeviation), 0);
    EXPECT_EQ(bench.variables().get_bits(host_token::kNavFlags) & 2u, 2u);
    EXPECT_EQ(bench.var(host_token::kGlideSlopeSignal), 1.0);
    // North of the centre line, flying west: the course lies to the left.
    sim.set("latitude", 55.02);
    sim.update_reception();
    sim.step_frame();
    EXPECT_LT(bench.var(host_token::kCourseDeviation), 0);
    EXPECT_GT(bench.var(host_token::kAdfBearing), 180);  // the NDB is now off to the left
    // Another frequency: no localizer, no flag bit.
    sim.radios().apply(key_event::kNavWholeUp, 0);
    sim.step_frame();
    EXPECT_EQ(bench.variables().get_bits(host_token::kNavFlags), 0u);
    EXPECT_EQ(bench.var(host_token::kCourseSignal), 0);
    // Out of range: no ADF signal.
    sim.set("longitude", 40.0);
    sim.step_frame();
    EXPECT_EQ(bench.var(host_token::kAdfSignal), 0);
}

TEST(Simulation, ClockVariablesAndTicksRunAcrossMidnight)
{
    gaugebench::Bench bench;
    auto s = approach_scenario();
    gaugebench::Simulation sim(bench, s, nullptr);
    EXPECT_EQ(bench.var(host_token::kClockSeconds), 59);
    EXPECT_EQ(bench.var(host_token::kClockMinutes), 59);
    for (int i = 0; i < 18; ++i)
        sim.step_frame();
    EXPECT_EQ(bench.var(host_token::kTickCount), 18);
    EXPECT_NEAR(bench.var(host_token::kTimeOfDay), 0, 1e-6);
    EXPECT_EQ(bench.var(host_token::kClockSeconds), 0);
    EXPECT_EQ(bench.var(host_token::kClockMinutes), 0);
    EXPECT_EQ(bench.var(host_token::kUnitSystem), 2);
    EXPECT_NEAR(bench.var(host_token::kRadioHeight), 500, 0.5);
}

TEST(Simulation, TimelineTurnsClimbsAndInterceptsTheLocalizer)
{
    gaugebench::Bench bench;
    auto s = approach_scenario();
    s.aircraft.latitude_deg = 55.03;  // about 3 km north of the centre line
    s.aircraft.heading_deg = 180;
    gaugebench::FlightStep turn;
    turn.kind = gaugebench::FlightStep::Kind::TurnTo;
    turn.value = 270;
    gaugebench::FlightStep climb;
    climb.kind = gaugebench::FlightStep::Kind::ClimbTo;
    climb.value = 700;
    gaugebench::FlightStep intercept;
    intercept.kind = gaugebench::FlightStep::Kind::Intercept;
    intercept.name = "ILS27";
    intercept.until = 30;
    s.flight = {turn, climb, intercept};
    gaugebench::Simulation sim(bench, s, nullptr);
    for (int i = 0; i < 18 * 35 && sim.steps_done() == 0; ++i)
        sim.step_frame();
    EXPECT_EQ(sim.steps_done(), 1u) << "a 90-degree turn at 3 degrees a second takes 30 s";
    EXPECT_NEAR(sim.aircraft().heading_deg, 270, 1e-6);
    for (int i = 0; i < 18 * 60 && sim.steps_done() == 1; ++i)
        sim.step_frame();
    EXPECT_NEAR(sim.aircraft().altitude_m, 700, 1e-6);
    for (int i = 0; i < 18 * 600 && !sim.flight_done(); ++i)
        sim.step_frame();
    ASSERT_TRUE(sim.flight_done());
    EXPECT_NEAR(sim.aircraft().altitude_m - sim.aircraft().ground_elevation_m, 30, 2);
    EXPECT_NEAR(bench.var(host_token::kCourseDeviation), 0, 15) << "established on the localizer";
    EXPECT_NEAR(bench.var(host_token::kGlideSlopeDeviation), 0, 30) << "on the glide path";
}

TEST(Simulation, AFrameReturnsTheEventsItsStepsSentAndTheWorldAnswersThemInOrder)
{
    gaugebench::Bench bench;
    auto s = approach_scenario();
    gaugebench::FlightStep up;
    up.kind = gaugebench::FlightStep::Kind::Key;
    up.event_id = key_event::kPressureSettingUp;
    gaugebench::FlightStep set;
    set.kind = gaugebench::FlightStep::Kind::Set;
    set.settings = {{"pressure_inhg", 29.5}};
    gaugebench::FlightStep toggle;
    toggle.kind = gaugebench::FlightStep::Kind::ToggleWindow;
    toggle.value = panel_window::kCompassPopup;
    s.flight = {up, set, up, toggle};
    gaugebench::Simulation sim(bench, s, nullptr);

    const gaugebench::FrameEvents& frame = sim.step_frame();
    EXPECT_DOUBLE_EQ(sim.radios().pressure_inhg, 29.51) << "up, then set, then up";
    EXPECT_DOUBLE_EQ(bench.var(host_token::kPressureSetting), 29.51) << "written in the same frame";
    ASSERT_EQ(frame.key_events.size(), 2u);
    EXPECT_EQ(frame.key_events[1].id, key_event::kPressureSettingUp);
    ASSERT_EQ(frame.window_toggles.size(), 1u);
    EXPECT_TRUE(frame.window_toggles[0].now_shown);
    ASSERT_GE(sim.log().size(), 3u);
    EXPECT_NE(sim.log().back().find(" window 62 shown"), std::string::npos) << sim.log().back();
    EXPECT_NE(sim.log()[1].find(": pressure 29.51 inHg"), std::string::npos) << sim.log()[1];

    // Sent between frames (a click in the window): answered once, on request
    // or at the next frame, and counted in the next frame's events (its trace
    // row); a toggle is logged as soon as it is answered.
    bench.inject(gaugebench::SendKeyEvent{key_event::kComWholeUp, 0});
    bench.inject(gaugebench::ToggleWindow{62});
    sim.answer_key_events();
    EXPECT_EQ(sim.radios().com_khz, 119000);
    EXPECT_NE(sim.log().back().find(" window 62 hidden"), std::string::npos) << sim.log().back();
    const gaugebench::FrameEvents& next = sim.step_frame();
    ASSERT_EQ(next.key_events.size(), 1u);
    EXPECT_EQ(next.key_events[0].id, key_event::kComWholeUp);
    ASSERT_EQ(next.window_toggles.size(), 1u);
    EXPECT_FALSE(next.window_toggles[0].now_shown);
    bench.inject(gaugebench::SendKeyEvent{key_event::kComWholeUp, 0});
    EXPECT_EQ(sim.step_frame().key_events.size(), 1u);
    EXPECT_EQ(sim.radios().com_khz, 120000);
    EXPECT_TRUE(sim.step_frame().key_events.empty()) << "each event in one frame only";
}

// A long run does not grow the bench's log: what the world answered and the
// last frame showed is let go of, while each frame still sees its own events.
TEST(Simulation, TheLogHoldsNoMoreThanTheLastFrameHoweverLongTheRun)
{
    gaugebench::Bench bench;
    const gaugebench::Scenario scenario = approach_scenario();  // the simulation keeps a reference
    gaugebench::Simulation sim(bench, scenario, nullptr);
    for (int frame = 0; frame < 2000; ++frame) {
        bench.inject(gaugebench::SendKeyEvent{key_event::kComWholeUp, 0});  // as a click between frames
        bench.inject(gaugebench::SendKeyEvent{key_event::kComWholeDown, 0});
        const gaugebench::FrameEvents events = sim.step_frame();
        ASSERT_EQ(events.key_events.size(), 2u) << frame;
        ASSERT_EQ(sim.frame_events().size(), 2u) << frame;
        ASSERT_LE(bench.key_events().size(), 2u) << frame;
    }
    EXPECT_EQ(bench.events().end().key_events, 4000u);
    EXPECT_EQ(sim.radios().com_khz, 118000) << "every event answered once";
}

TEST(Simulation, PinnedVariablesWinOverTheWorld)
{
    gaugebench::Bench bench;
    auto s = approach_scenario();
    gaugebench::Simulation sim(bench, s, nullptr);
    sim.pin(host_token::kCompassHeading, 42);
    sim.pin(host_token::kComFrequency, 0x2345);
    sim.step_frame();
    EXPECT_EQ(bench.var(host_token::kCompassHeading), 42);
    EXPECT_EQ(bench.variables().get_bits(host_token::kComFrequency), 0x2345u);
    sim.unpin(host_token::kCompassHeading);
    sim.step_frame();
    EXPECT_NEAR(bench.var(host_token::kCompassHeading), 270, 1e-6);
}

}  // namespace
