// The flight steps as a panel builder reads them back: the trace's step
// labels on the frame each step ran in, targets below the ground, steps
// that would do nothing, and the ILS intercept's capture from below.
#include "bench/host/module_files.h"
#include "bench/world/simulation.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace {

using gaugebench::Scenario;
using gaugebench::Simulation;

// Seven lines of TOML. Adding or removing one shifts the line numbers that the tests below expect
// in labels and warnings.
const char* const kIls =
    "[[ils]]\nname = \"ILS27\"\nfrequency_mhz = 110.30\nlatitude = 55.0\nlongitude = 37.0\ncourse = 270\n"
    "elevation_m = 150\n";

Scenario scenario(const std::string& aircraft, const std::string& steps)
{
    return gaugebench::parse_scenario("[aircraft]\n" + aircraft + "\n[radios]\nnav_mhz = 110.30\n" + kIls +
                                          "[flight]\nsteps = [\n" + steps + "]\n",
                                      "test.toml");
}

// Looks only at the events of the frame just flown, so it has to be asked after each step_frame,
// before the next one replaces them.
bool has_event(const Simulation& sim, uint32_t id)
{
    return std::any_of(sim.frame_events().begin(), sim.frame_events().end(),
                       [&](const gaugebench::KeyEvent& k) { return k.id == id; });
}

TEST(FlightSteps, EachFrameNamesTheStepsItRanAndAKeyStepItsEventOnThatRow)
{
    gaugebench::Bench bench;
    const Scenario s = scenario("altitude_m = 500\nground_elevation_m = 100",
                                "{ hold = 0.2 },\n{ key = 65883 },\n{ hold = 0.2 },\n{ descend_to = 490, rate = 50 },\n");
    Simulation sim(bench, s, nullptr);
    std::vector<std::string> labels;
    int key_frame = -1;
    // The frame limit keeps a flight that never ends from hanging the test; a healthy one leaves
    // the loop by flight_done.
    for (int i = 0; i < 100 && !sim.flight_done(); ++i) {
        sim.step_frame();
        labels.push_back(sim.frame_steps());
        if (has_event(sim, 65883))
            key_frame = i;
    }
    // key_frame is still -1 if the event never came, and the row before it is read below, so it
    // must be at least 1.
    ASSERT_GE(key_frame, 1);
    // A key step takes no time, so the hold after it starts in the same frame and the row names
    // both, in order. The step gives no value, and the label shows 0.
    EXPECT_EQ(labels[key_frame], "key 65883 value 0 (line 16); hold 0.2 (line 17)");
    EXPECT_EQ(labels[key_frame - 1], "hold 0.2 (line 15)") << "the hold ends on its own row, not the key's";
    EXPECT_EQ(labels.back(), "descend_to 490 (line 18)");
    EXPECT_EQ(sim.frame_steps(), "descend_to 490 (line 18)");
    // The flight's last frame still names its last step; "done" appears only on a frame flown
    // after the end.
    sim.step_frame();
    EXPECT_EQ(sim.frame_steps(), "done");
}

TEST(FlightSteps, ATargetBelowTheGroundEndsTheStepAtTheGroundWithAWarning)
{
    const struct {
        const char* step;
        const char* warning;
    } cases[] = {
        {"{ descend_to = 50, rate = 20 }", "test.toml:15: warning: descend_to 50 m is below the ground (100 m)"},
        {"{ climb_to = -20, rate = 20 }", "test.toml:15: warning: climb_to -20 m is below the ground (100 m)"},
    };
    // Both targets, 50 and -20, lie under ground at 100 m, so both flights end at exactly 100. The
    // second shows that climb_to with a target below the aircraft goes down to it. The limit of 18
    // * 60 frames is a minute of flight.
    for (const auto& c : cases) {
        gaugebench::Bench bench;
        const Scenario s = scenario("altitude_m = 300\nground_elevation_m = 100", std::string(c.step) + ",\n");
        Simulation sim(bench, s, nullptr);
        for (int i = 0; i < 18 * 60 && !sim.flight_done(); ++i)
            sim.step_frame();
        EXPECT_TRUE(sim.flight_done()) << c.step;
        EXPECT_DOUBLE_EQ(sim.aircraft().altitude_m, 100) << c.step;
        // Exactly one warning for the whole flight, not one for each frame spent at the ground.
        ASSERT_EQ(sim.warnings().size(), 1u) << c.step;
        // rfind from position 0 is a prefix test: the warning must begin with this text, and what
        // follows may change freely.
        EXPECT_EQ(sim.warnings()[0].rfind(c.warning, 0), 0u) << sim.warnings()[0];
    }
}

TEST(FlightSteps, StepsThatWouldDoNothingAndMisplacedGaugesAreWarnedWithTheirLine)
{
    gaugetest::ScratchFolder folder("flight_step_warnings");
    const std::string modules = std::filesystem::path(gaugetest::module_path("pressure_gauges")).parent_path().string();
    gaugebench::Bench bench;
    const auto config = gaugebench::parse_panel_config("[Window00]\nsize_mm=400,200\nident=62\n"
                                                       "gauge00=Pressure_Gauges!Altimetr, 0, 0, 150\n"
                                                       "gauge01=pressure_gauges!Altimeter, 300, 0, 150\n",
                                                       (folder / "panel.cfg").string());
    gaugebench::Panel panel(bench, config, modules);
    ASSERT_EQ(panel.warnings().size(), 2u);
    EXPECT_NE(panel.warnings()[0].find("panel.cfg:4: warning: module Pressure_Gauges has no gauge 'Altimetr' "
                                       "(did you mean 'Altimeter'?)"),
              std::string::npos)
        << panel.warnings()[0];
    EXPECT_NE(panel.warnings()[1].find("panel.cfg:5: warning: gauge pressure_gauges!Altimeter at (300, 0), 150x"),
              std::string::npos)
        << panel.warnings()[1];
    EXPECT_NE(panel.warnings()[1].find("reaches outside window 00 (0, 0 to 400, 200)"), std::string::npos);

    const Scenario s = scenario("altitude_m = 500", "{ key = 70000 },\n{ key = 65883 },\n{ toggle_window = 5 },\n"
                                                    "{ toggle_window = 62 },\n{ click = \"altimeter\", x = 1, y = 1 },\n"
                                                    "{ toggle_window = \"GPS_PANEL\" },\n");
    // Said before the first frame, in the file's order; reaching the steps adds nothing.
    Simulation sim(bench, s, &panel);
    const std::vector<std::string> expected = {
        "test.toml:14: warning: key 70000 is not an event the bench answers",
        "test.toml:16: warning: toggle_window 5: the panel has no window with that ident (idents: 62)",
        "test.toml:18: warning: no gauge 'altimeter' on the panel (did you mean 'Altimeter'?); click skipped",
        "test.toml:19: warning: toggle_window GPS_PANEL: the panel has no window with that ident (idents: 62)",
    };
    // The first pass checks before any frame is flown, the second after one, so a warning repeated
    // when its step is reached would show as a changed count.
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_EQ(sim.warnings().size(), expected.size()) << "after " << frame << " frames";
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(sim.warnings()[i].rfind(expected[i], 0), 0u) << sim.warnings()[i];
        sim.step_frame();
    }
}

// The longest a flight can take, worked out before it flies, is never less
// than it takes, and no more than a frame a step above it.
TEST(FlightSteps, TheLongestFlightWorkedOutBeforehandBoundsTheFlightClosely)
{
    // Each case would expose a different wrong estimate. From heading 90 a right turn to 300 is
    // 210 degrees, not the shorter 150 to the left. The `set` step moves the start of what
    // follows: the turn is then 10 degrees, and the descent runs from 900 m only to the ground at
    // 100. The last mixes steps that take no time with a click counted in frames.
    const struct {
        const char* steps;
    } cases[] = {
        {"{ hold = 10 },\n"},
        {"{ turn_to = 300, direction = \"right\" },\n{ climb_to = 800, rate = 7 },\n"},
        {"{ set = { heading = 180, altitude_m = 900 } },\n{ turn_to = 170 },\n{ descend_to = 50 },\n"},
        {"{ speed = 300 },\n{ picture = \"a\" },\n{ key = 65883 },\n{ click = \"Altimeter\", x = 80, y = 150, frames = 9, times = 2 },\n"
         "{ hold = 0.5 },\n"},
    };
    const std::string modules =
        std::filesystem::path(gaugetest::module_path("pressure_gauges")).parent_path().string();
    const auto config = gaugebench::parse_panel_config(
        "[Window00]\nsize_mm=400,300\ngauge00=pressure_gauges!Altimeter, 0, 0\n", "panel.cfg");
    for (const auto& c : cases) {
        const Scenario s = scenario("heading = 90\naltitude_m = 500\nground_elevation_m = 100", c.steps);
        const std::optional<double> longest = gaugebench::longest_flight_s(s);
        ASSERT_TRUE(longest) << c.steps;
        gaugebench::Bench bench;
        gaugebench::Panel panel(bench, config, modules);
        Simulation sim(bench, s, &panel);
        // The hour's cap is there so that a flight that never finishes fails the bounds below
        // instead of looping forever.
        while (!sim.flight_done() && sim.elapsed_s() < 3600)
            sim.step_frame();
        // The small term absorbs rounding from adding up frame times; without it an exact estimate
        // could fail by a last digit.
        EXPECT_GE(*longest + 1e-9, sim.elapsed_s()) << c.steps;
        // Steps end on whole frames, so each may differ from its worked-out time by up to one; one
        // more frame is allowed for the flight. For the single hold that is two frames, about 0.11
        // s.
        EXPECT_LE(*longest, sim.elapsed_s() + (s.flight.size() + 1) * gaugebench::kFrameSeconds + 1e-9) << c.steps;
    }
    // The result is empty as soon as an intercept is among the steps, even though the hold beside
    // it has a known length.
    EXPECT_FALSE(gaugebench::longest_flight_s(scenario("", "{ hold = 3 },\n{ intercept = \"ILS27\" },\n")))
        << "an intercept's length is known only in flight";
}

// A rectangle may reach past its gauge's background; a click step there hits
// it, and is warned of, once for all its clicks.
TEST(FlightSteps, AClickOutsideTheBackgroundIsWarnedOf)
{
    const std::string modules = std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string();
    gaugebench::Bench bench;
    const auto config = gaugebench::parse_panel_config(
        "[Window00]\nsize_mm=400,300\ngauge00=panel_gauges!GPK, 100, 0\n", "panel.cfg");
    gaugebench::Panel panel(bench, config, modules);
    // GPK is 105x123; its setting knob's down arrow is (-11, 94) 17x30, the caging button (6, 94) 17x30.
    const Scenario s = scenario("altitude_m = 500", "{ click = \"GPK\", x = -8, y = 100, times = 2 },\n"
                                                    "{ click = \"GPK\", x = 10, y = 100 },\n"
                                                    "{ click = \"GPK\", x = 10, y = 123 },\n");
    Simulation sim(bench, s, &panel);
    for (int i = 0; i < 100 && !sim.flight_done(); ++i)
        sim.step_frame();
    ASSERT_TRUE(sim.flight_done());
    const std::vector<std::string> expected = {
        "test.toml:14: warning: click at (-8, 100) on GPK is outside its 105x123 background: a mouse rectangle "
        "reaches there, where the gauge is not drawn",
        "test.toml:16: warning: click at (10, 123) on GPK is outside its 105x123 background",
    };
    ASSERT_EQ(sim.warnings().size(), expected.size()) << (sim.warnings().empty() ? "" : sim.warnings()[0]);
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sim.warnings()[i].rfind(expected[i], 0), 0u) << sim.warnings()[i];
}

// The window's editor may delete a gauge only when no click step holds it.
TEST(FlightSteps, AClickStepHoldsItsGaugeOnlyUntilItIsDone)
{
    const std::string modules =
        std::filesystem::path(gaugetest::module_path("pressure_gauges")).parent_path().string();
    gaugebench::Bench bench;
    const auto config = gaugebench::parse_panel_config(
        "[Window00]\nsize_mm=400,300\ngauge00=pressure_gauges!Altimeter, 0, 0\n", "panel.cfg");
    gaugebench::Panel panel(bench, config, modules);
    // A reference into the panel, which has to outlive it; clicking() is asked about this very
    // gauge object, not about a name.
    const gaugebench::Gauge& altimeter = *panel.windows()[0].gauges[0].gauge;
    const Scenario s = scenario("altitude_m = 500", "{ click = \"Altimeter\", x = 80, y = 150, frames = 3 },\n"
                                                    "{ click = \"Altimeter\", x = 1, y = 1 },\n{ hold = 1 },\n");
    Simulation sim(bench, s, &panel);
    sim.step_frame();
    EXPECT_TRUE(sim.clicking(altimeter)) << "pressed in the first frame, held for three";
    // Five frames in all: three for the first click and the rest for the second. The one-second
    // hold after them lasts 18 frames, so the flight is still going here and the gauge is let go
    // because its clicks are done, not because the flight ended.
    for (int i = 0; i < 4; ++i)
        sim.step_frame();
    EXPECT_FALSE(sim.clicking(altimeter)) << "both clicks done (the second hits no rectangle): " << sim.frame_steps();
}

// From 16 km out, 3 km beside the centre line and below the glide path:
// level until the localizer is captured and the path comes down to the
// aircraft, then down it; never up to meet it.
TEST(FlightSteps, InterceptCapturesTheGlideSlopeFromBelowAfterTheLocalizer)
{
    gaugebench::Bench bench;
    const Scenario s = scenario("latitude = 55.03\nlongitude = 37.25\nheading = 270\naltitude_m = 550\n"
                                "airspeed_kmh = 250\nground_elevation_m = 150",
                                "{ intercept = \"ILS27\", until_height_m = 50 },\n");
    Simulation sim(bench, s, nullptr);
    // `highest` starts at the starting altitude, so it stays exactly 550 unless the aircraft
    // climbs.
    double highest = 550, course_deviation_at_descent = 0, glide_deviation_at_descent = 0;
    bool descending = false;
    // Ten minutes of frames; 16 km at 250 km/h takes under four, so running out means the approach
    // never ended.
    for (int i = 0; i < 18 * 600 && !sim.flight_done(); ++i) {
        sim.step_frame();
        highest = std::max(highest, sim.aircraft().altitude_m);
        // The margin keeps rounding in level flight from counting as a descent. The flag is set
        // once, so the two deviations are those of the first descending frame and later ones do
        // not overwrite them.
        if (!descending && sim.aircraft().altitude_m < 550 - 1e-6) {
            descending = true;
            course_deviation_at_descent = sim.reception().course_deviation;
            glide_deviation_at_descent = sim.reception().glide_deviation;
        }
    }
    ASSERT_TRUE(sim.flight_done());
    EXPECT_DOUBLE_EQ(highest, 550) << "climbed to meet the glide path";
    ASSERT_TRUE(descending);
    // Either side of the centre line counts, hence the absolute value: the needle has to be within
    // 63.5 when the descent starts.
    EXPECT_LT(std::fabs(course_deviation_at_descent), 127 / 2.0) << "down the glide path with the localizer not captured";
    // A negative deviation here means that the path is still above the aircraft; starting down
    // early would show as a value well under -5.
    EXPECT_GT(glide_deviation_at_descent, -5.0) << "down before the glide path came down to the aircraft";
    // The step's end height is counted from the ILS elevation of 150 m, so the flight ends near
    // 200 m; the tolerance allows for stopping on a whole frame.
    EXPECT_NEAR(sim.aircraft().altitude_m - 150, 50, 2);
}

}  // namespace
