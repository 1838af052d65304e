// Scenario text that the TOML library cannot take safely: non-ASCII
// characters outside comment lines are refused with the line they stand on,
// before the library sees them (found by the scenario fuzz target).
#include "bench/host/bench_error.h"
#include "bench/world/scenario.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScenarioText, NonAsciiOutsideCommentLinesIsAnErrorNamingTheLine)
{
    const struct {
        const char* text;
        const char* where;
    } cases[] = {
        {"\xC3\xBF", "flight.toml:1:"},                                      // at the very start
        {"[aircraft]\nheading = 90 \xC2\xB0\n", "flight.toml:2:"},             // after a value
        {"[[ndb]]\nname = \"\xD0\x92\xD0\xBD\"\n", "flight.toml:2:"},          // in a string
        {"[time]\nstart = \"\"\"\\\n  \xE3\x80\x80 12:00\"\"\"\n", "flight.toml:3:"},  // after a line-ending backslash
    };
    for (const auto& c : cases) {
        try {
            gaugebench::parse_scenario(c.text, "flight.toml");
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const gaugebench::BenchError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.where, 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("ASCII"), std::string::npos) << e.what();
        }
    }
}

TEST(ScenarioText, CommentLinesMayHoldAnyText)
{
    const gaugebench::Scenario s = gaugebench::parse_scenario(
        "# \xD0\x92\xD0\xBD\xD1\x83\xD0\xBA\xD0\xBE\xD0\xB2\xD0\xBE, 55\xC2\xB0 N\n[aircraft]\n  # \xC2\xB0\nheading = 90\n",
        "flight.toml");
    EXPECT_EQ(s.aircraft.heading_deg, 90);
}

}  // namespace
