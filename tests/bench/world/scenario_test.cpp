// Scenario files: what they set, and every mistake named by file and line.
#include "bench/world/scenario.h"
#include "bench/host/bench_error.h"
#include "frame/key_events.h"

#include <gtest/gtest.h>

namespace {

using gaugebench::BenchError;
using gaugebench::FlightStep;
using gaugebench::parse_scenario;

TEST(Scenario, ReadsWorldStationsAndFlight)
{
    const auto s = parse_scenario(R"(
[aircraft]
latitude = 55.5
heading = 90
altitude_m = 600
airspeed_kmh = 220
[time]
start = "14:05:30"
[settings]
units = "us"
[radios]
com_mhz = 121.525
nav_mhz = 110.3
adf_khz = 1050
[[ndb]]
name = "NB"
frequency_khz = 456
latitude = 55
longitude = 37
[[ils]]
name = "ILS27"
frequency_mhz = 110.30
latitude = 55
longitude = 37
course = 270
[output]
pictures = [10, 20.5]
[flight]
steps = [
  { turn_to = 270, direction = "left" },
  { descend_to = 300, rate = 4 },
  { fly_to = "NB" },
  { click = "AZS_ARK", x = 8, y = 17, frames = 20, times = 2 },
  { key = 65883 },
  { set = { pressure_inhg = 29.5 } },
  { intercept = "ILS27", until_height_m = 15 },
]
)",
                                  "s.toml");
    EXPECT_DOUBLE_EQ(s.aircraft.latitude_deg, 55.5);
    // Seconds since midnight: 50400 + 300 + 30 = 50730.
    EXPECT_DOUBLE_EQ(s.start_time_s, 14 * 3600 + 5 * 60 + 30);
    EXPECT_FALSE(s.metric);
    // Given in MHz and held as whole kHz: 121.525 becomes 121525. The ADF frequency is in kHz
    // already and stays as it is.
    EXPECT_EQ(s.com_khz, 121525);
    EXPECT_EQ(s.nav_khz, 110300);
    EXPECT_EQ(s.adf_khz, 1050);
    EXPECT_EQ(s.ils.at(0).frequency_khz, 110300);
    EXPECT_EQ(s.picture_times_s, (std::vector<double>{10, 20.5}));
    // One line number for each picture time; both times come from the same list, hence 27 twice.
    EXPECT_EQ(s.picture_lines, (std::vector<int>{27, 27}));
    ASSERT_EQ(s.flight.size(), 7u);
    EXPECT_EQ(s.flight[0].kind, FlightStep::Kind::TurnTo);
    // A left turn is held as -1.
    EXPECT_EQ(s.flight[0].direction, -1);
    // A descent has no kind of its own: descend_to is stored as ClimbTo with the target altitude
    // in value.
    EXPECT_EQ(s.flight[1].kind, FlightStep::Kind::ClimbTo);
    EXPECT_EQ(s.flight[1].value, 300);
    EXPECT_EQ(s.flight[3].frames, 20);
    EXPECT_EQ(s.flight[3].times, 2);
    EXPECT_EQ(s.flight[3].line, 33);
    // The text gives the event as the number 65883, which must be the same as the named constant.
    EXPECT_EQ(s.flight[4].event_id, key_event::kPressureSettingUp);
    EXPECT_EQ(s.flight[5].settings.at("pressure_inhg"), 29.5);
    // The height from until_height_m, kept as metres.
    EXPECT_EQ(s.flight[6].until, 15);
}

TEST(Scenario, MistakesNameFileAndLine)
{
    const struct {
        const char* text;
        // Looked for anywhere in the message, so an entry may stop early where the rest of the
        // wording is left free, as with the TOML syntax error.
        const char* expected;
    } cases[] = {
        {"[aircraft]\nheading = \n", "s.toml:2:"},  // TOML syntax
        {"[aircraft]\nheadin = 90\n", "s.toml:2: unknown key 'headin' in [aircraft] (did you mean 'heading'?)"},
        {"[aircraft]\nheading = 400\n", "s.toml:2: heading = 400 is out of range 0 to 360"},
        {"[time]\nstart = 86400\n", "s.toml:2: start = 86400 is out of range 0 to 86399.999"},
        {"[aircraft]\nheading = \"north\"\n", "s.toml:2: heading must be a number"},
        {"[time]\nstart = \"25:00\"\n", "s.toml:2: start wants \"HH:MM\""},
        {"[settings]\nunits = \"imperial\"\n", "s.toml:2: units wants"},
        {"[radios]\ncom_mhz = 140\n", "s.toml:2: com_mhz = 140 is out of range"},
        {"[[ndb]]\nname = \"A\"\nlatitude = 1\nlongitude = 2\n", "s.toml:1: [[ndb]] \"A\" needs frequency_khz"},
        {"[[ndb]]\nname = \"A\"\nfrequency_khz = 400\nlatitude = 1\nlongitude = 2\n"
         "[[ndb]]\nname = \"A\"\nfrequency_khz = 400\nlatitude = 1\nlongitude = 2\n",
         "s.toml:7: station name \"A\" is empty or used twice"},
        {"flight = [\n { turn_to = 90 },\n { fly = 3 },\n]\n", "s.toml:3: flight step 2 has no command"},
        {"flight = [\n { hold = 1 },\n { rate = 3, climb_too = 500 },\n]\n",
         "s.toml:3: flight step 2 has no command: unknown key 'climb_too' (did you mean 'climb_to'?)"},
        {"flight = [\n { rate = 3, x = 1, y = 2 },\n]\n", "s.toml:2: flight step 1 has no command (one of turn_to,"},
        {"flight = [\n { turn_to = 90, hold = 3 },\n]\n", "s.toml:2: flight step 1 has two commands"},
        {"flight = [\n { fly_to = \"XX\" },\n]\n", "s.toml:2: fly_to names no station: \"XX\""},
        {"flight = [\n { intercept = \"XX\" },\n]\n", "s.toml:2: intercept names no [[ils]]"},
        {"flight = [\n { click = \"ADF\", x = 1 },\n]\n", "s.toml:2: flight step 1: click needs x and y"},
        {"flight = [\n { turn_to = 90, rat = 3 },\n]\n", "s.toml:2: unknown key 'rat' in flight step 1 (did you mean 'rate'?)"},
        {"flight = [\n { key = 12 },\n]\n", "s.toml:2: key (event id) = 12 is out of range 65536 to 4294967295"},
        {"flight = [\n { key = 66000, value = 5e9 },\n]\n", "s.toml:2: value = 5000000000 is out of range 0 to 4294967295"},
        {"flight = [\n { key = 66000, value = 2.5 },\n]\n", "s.toml:2: value = 2.5 wants a whole number from 0 to 4294967295"},
        {"flight = [\n { click = \"ADF\", x = 1.5, y = 2 },\n]\n", "s.toml:2: x = 1.5 wants a whole number from -10000 to 10000"},
        {"flight = [\n { click = \"ADF\", x = 1, y = 2, times = 2.5 },\n]\n", "s.toml:2: times = 2.5 wants a whole number from 1 to 1000"},
        {"flight = [\n { set = { fuel = 3 } },\n]\n", "s.toml:2: unknown key 'fuel' in set"},
        {"flight = [\n { picture = \"../x\" },\n]\n", "s.toml:2: picture names use letters"},
        {"[flight]\nstep = []\n", "s.toml:2: unknown key 'step' in [flight]"},
        {"flight = 3\n", "s.toml:1: flight must be a list"},
        {"[weather]\nwind = 3\n", "s.toml:1: unknown key 'weather' in the scenario"},
    };
    for (const auto& c : cases) {
        // Set afresh for each case. A text that is accepted leaves this value, which matches no
        // expected fragment, so the check below fails.
        std::string error = "(no error)";
        try {
            parse_scenario(c.text, "s.toml");
        } catch (const BenchError& e) {
            error = e.what();
        }
        EXPECT_NE(error.find(c.expected), std::string::npos) << "for:\n" << c.text << "got: " << error;
    }
}

}  // namespace
