// Bench scripts: mistakes are reported with file, line and text before
// anything runs; commands act on a real module (timepiece_gauges); a failed
// expectation stops the script and says what was expected and found.
#include "bench/run/script.h"

#include "frame/host_tokens.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using gaugebench::BenchError;
using gaugebench::ScriptResult;
using gaugebench::ScriptRunner;

// Runs bench scripts given as text through a ScriptRunner and checks what they leave: the text of
// a thrown BenchError, the returned ScriptResult, the printed output, and the state of the Bench
// the runner acts on. A malformed or impossible command throws, while an expectation that does not
// hold comes back as a result with passed false and a failure text. Modules, aliases, variables
// and the frame number stay in a ScriptBench between runs, so a test can set up with one script
// and probe with the next.
std::string modules_folder() { return fs::path(gaugetest::module_path("timepiece_gauges")).parent_path().string(); }

// Members are built in the order they are declared, whatever the initializer list says: folder
// reads scratch, and runner takes bench and out, so runner has to stay the last of them.
struct ScriptBench {
    // One folder per test: ctest runs tests side by side.
    ScriptBench()
        : scratch("gaugebench_script_test"), folder(scratch.path()), runner(bench, out, modules_folder())
    {
    }

    // "test.bench" is the file name that error texts begin with, and folder is where a relative
    // path in the script, such as clock.png, ends up.
    ScriptResult run(const std::string& text) { return runner.run_text(text, "test.bench", folder.string()); }
    // Commands that ran before the error keep their effect on the bench. An exception other than
    // BenchError passes through and fails the test.
    std::string error_of(const std::string& text)
    {
        try {
            run(text);
        } catch (const BenchError& e) {
            return e.what();
        }
        // This text matches none of the messages looked for, so a script that unexpectedly
        // succeeds fails its check with a readable reason.
        return "(no error)";
    }

    gaugetest::ScratchFolder scratch;
    fs::path folder;
    gaugebench::Bench bench;
    std::ostringstream out;
    ScriptRunner runner;
};

TEST(Script, MistakesNameFileLineAndText)
{
    // Mistakes found while reading stop the script before its first line
    // (frames 3) runs; the others stop it where they stand.
    struct Case {
        const char* script;
        // A part of the error text, not all of it; the row for a missing module checks just the
        // file and line.
        const char* message;
        // Decides the frame number expected afterwards: 0 if the first line, frames 3, never ran,
        // 3 if it did.
        bool found_while_reading;
    };
    const Case cases[] = {
        {"frames 3\nfly 10", "test.bench:2: unknown command 'fly'", true},
        {"frames 3\n\n# comment\nframes", "test.bench:4: wrong number of words; usage: frames N (in 'frames')", true},
        {"frames 3\nset compass_heading \"90", "test.bench:2: unclosed quote", true},
        {"frames 3\nexpect event 65851", "test.bench:2: wrong number of words", true},
        {"frames 3\nexpect clock needle 3 1", "test.bench:2: unknown expectation", true},
        {"frames 3\nexpect clock hidden 3 maybe", "test.bench:2: expected 'yes' or 'no', not 'maybe'", true},
        {"frames 3\nexpect clock element 3 1 -1", "test.bench:2: the tolerance must be zero or more", true},
        {"frames 3\nframes ten", "test.bench:2: 'ten' is not a whole number (frames) (in 'frames ten')", true},
        {"frames 3\nframes 08x", "test.bench:2: '08x' is not a whole number", true},
        {"frames 3\nframes -1", "test.bench:2: frames -1 is out of range", true},
        {"frames 3\nseconds -2", "test.bench:2: seconds -2 is out of range", true},
        {"frames 3\nhold clock 1 2 many", "test.bench:2: 'many' is not a whole number (frames)", true},
        {"frames 3\nrender clock x.png big", "test.bench:2: 'big' is not a number (scale)", true},
        {"frames 3\ngauge Clock like clock", "test.bench:2: usage: gauge NAME [as ALIAS]", true},
        {"frames 3\nset no_such_thing 1", "test.bench:2: unknown variable 'no_such_thing'", true},
        {"frames 3\nset 81 0x1FFFFFFFF", "test.bench:2: '0x1FFFFFFFF' is not a 32-bit hex word", true},
        {"frames 3\nset 81 fast", "test.bench:2: 'fast' is not a number", true},
        {"frames 3\ngauge Clock", "test.bench:2: no module loaded yet", false},
        {"frames 3\nprint clock", "test.bench:2: no gauge 'clock' in this script", false},
        {"frames 3\nload no_such_module", "test.bench:2: ", false},
    };
    for (const Case& c : cases) {
        // A new bench for each row: the frame number must start at 0, and the row expecting "no
        // module loaded yet" needs a runner that has loaded nothing.
        ScriptBench s;
        const std::string error = s.error_of(c.script);
        EXPECT_NE(error.find(c.message), std::string::npos) << c.script << "\n -> " << error;
        EXPECT_EQ(s.bench.frame_number(), c.found_while_reading ? 0u : 3u) << c.script;
    }
}

TEST(Script, SetsVariablesByNameOrTokenAndRawWords)
{
    ScriptBench s;
    // A 0x value is stored as those very 32 bits and is read back with get_bits, while a decimal
    // value is read back as a number. Token 5 has no name in the script, yet it is the variable
    // that kClockSeconds reads.
    const ScriptResult r = s.run("set compass_heading 12.5\nset 99999 0x80000010\nset 5 -3\n");
    EXPECT_EQ(r.commands_run, 3);
    EXPECT_DOUBLE_EQ(s.bench.var(host_token::kCompassHeading), 12.5);
    EXPECT_EQ(s.bench.variables().get_bits(99999), 0x80000010u);
    EXPECT_DOUBLE_EQ(s.bench.var(host_token::kClockSeconds), -3);
}

TEST(Script, LoadsPlacesPrintsAndRendersAGauge)
{
    ScriptBench s;
    // The order matters: load comes before gauge, and the alias has to exist before print and
    // render use it. The two frames are the "frame 2" in the printed heading.
    s.run("modules " + modules_folder() + "\n"
          "load timepiece_gauges\n"
          "gauge Clock as clock\n"
          "set time_of_day 36000\n"
          "frames 2\n"
          "print clock\n"
          "render clock clock.png 2\n"
          "events\n");
    ASSERT_EQ(s.bench.gauges().size(), 1u);
    const gaugebench::Gauge& clock = *s.bench.gauges()[0];
    EXPECT_EQ(clock.name(), "Clock");

    // print: a heading, then one line per element with depth, kind and bitmap.
    std::istringstream printed(s.out.str());
    std::string line;
    std::getline(printed, line);
    EXPECT_EQ(line, "clock (timepiece_gauges Clock, frame 2):");
    for (const gaugebench::ElementState& e : clock.elements()) {
        ASSERT_TRUE(std::getline(printed, line));
        // Position 0 means the line starts with the depth, and the space after it keeps depth 1
        // from matching a line for depth 10.
        EXPECT_EQ(line.find("  " + std::to_string(e.depth) + " "), 0u) << line;
        EXPECT_NE(line.find("bitmap " + std::to_string(e.element->resource_id)), std::string::npos) << line;
        EXPECT_NE(line.find(" hidden no"), std::string::npos) << line;
    }

    // render: relative to the script's folder, at twice the background size.
    const fs::path png = s.folder / "clock.png";
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 100u);
    EXPECT_NE(s.out.str().find("(" + std::to_string(2 * clock.width_px()) + "x" + std::to_string(2 * clock.height_px()) + ")"),
              std::string::npos)
        << s.out.str();
    EXPECT_NE(s.out.str().find("no events"), std::string::npos);

    // Gauge names are checked against every loaded module.
    const std::string unknown = s.error_of("gauge NoSuchClock");
    // Line numbers start again at 1 for this new text, though the module and the alias clock are
    // still there from the first script.
    EXPECT_NE(unknown.find("test.bench:1: no loaded module has a gauge named 'NoSuchClock'"), std::string::npos) << unknown;
    EXPECT_NE(unknown.find("timepiece_gauges: Clock, Clock_M, Clock_M_1"), std::string::npos) << unknown;
    // The alias is what must be unique: Clock_M is another gauge, but the name clock is taken.
    EXPECT_NE(s.error_of("gauge Clock_M as clock").find("already placed"), std::string::npos);

    // Remove: the alias is gone and the bench holds no gauge.
    s.run("remove clock");
    EXPECT_TRUE(s.bench.gauges().empty());
    EXPECT_NE(s.error_of("print clock").find("no gauge 'clock'"), std::string::npos);
}

TEST(Script, ExpectationsPassOrStopTheScriptWithExpectedAndActual)
{
    ScriptBench s;
    // The module is loaded by its full path here, without a modules command or a lookup by name.
    s.run("load " + gaugetest::module_path("timepiece_gauges") + "\ngauge Clock as clock\nset time_of_day 36000\nframes 2");
    const gaugebench::Gauge& clock = *s.bench.gauges()[0];
    uint32_t depth = 0;
    // Keeps the depth of the last needle met. Zero stands for none found, which the assertion
    // below turns into a failure.
    for (const auto& e : clock.elements())
        if (e.element->element_type == ELEMENT_TYPE_NEEDLE)
            depth = e.depth;
    ASSERT_GT(depth, 0u) << "Clock has a needle";
    char value[64];
    // Seventeen significant digits bring a double back exactly, so the expectation without a
    // tolerance can compare against this text.
    std::snprintf(value, sizeof value, "%.17g", clock.element_value(depth));
    char off[64];
    std::snprintf(off, sizeof off, "%.17g", clock.element_value(depth) + 0.5);
    const std::string d = std::to_string(depth);

    // The value that is 0.5 off passes with a tolerance of 0.5 and is used again below without
    // one, where it must fail. A tolerance of 360 makes the angle line a check of the command
    // rather than of a precise angle.
    const ScriptResult pass = s.run("expect clock element " + d + " " + value + "\n" +
                                    "expect clock element " + d + " " + off + " 0.5\n" +
                                    "expect clock angle " + d + " " + value + " 360\n" +
                                    "expect clock hidden " + d + " no\n" +
                                    "expect window 62 hidden\n");
    EXPECT_TRUE(pass.passed) << pass.failure;
    EXPECT_EQ(pass.expects_passed, 5);

    struct Case {
        std::string script;
        std::string failure;
    };
    const Case cases[] = {
        {"frames 0\nexpect clock element " + d + " " + off + "\nframes 7",
         "test.bench:2: expect clock element " + d + ": expected "},
        {"expect clock hidden " + d + " yes\nframes 7", "test.bench:1: expect clock hidden " + d + ": expected yes, got no"},
        {"expect event 65851 1\nframes 7", "test.bench:1: expect event 65851: expected 1, got no such event sent"},
        {"expect window 62 shown\nframes 7", "test.bench:1: expect window 62: expected shown, got hidden"},
    };
    for (const Case& c : cases) {
        const uint64_t frame = s.bench.frame_number();
        const ScriptResult r = s.run(c.script);
        EXPECT_FALSE(r.passed) << c.script;
        EXPECT_EQ(r.failure.find(c.failure), 0u) << r.failure;
        EXPECT_EQ(s.bench.frame_number(), frame) << "the script stops at the failed expectation";
    }
    // Asking for something the gauge cannot answer, an image of a needle or a depth it lacks,
    // throws like a malformed command instead of counting as a failed expectation.
    EXPECT_NE(s.error_of("expect clock image " + d + " 0").find("is not an icon"), std::string::npos);
    EXPECT_NE(s.error_of("expect clock element 99 0").find("test.bench:1: Clock: no element at depth 99"),
              std::string::npos);
}

}  // namespace
