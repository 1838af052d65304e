// gaugebench run as a panel builder uses it: files written whole, or not at all.
#include "bench/draw/plot.h"
#include "tests/bench/draw/video_probe.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>

// These run the native gaugebench program as a child process.
#if !defined(_WIN32)

namespace {

namespace fs = std::filesystem;

// Each test gets its own fixture, hence a fresh folder with a good panel and a good scenario. A
// test overwrites or adds inputs with write, starts the program with run, and judges it by its
// exit status, its two captured streams and what lies in the out folder.
class RunCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The modules' folder is also where the program itself and the demo folder are looked for,
        // so all three must be put in one place before these tests run.
        dist = fs::path(gaugetest::module_path("panel_gauges")).parent_path();
        scratch = std::make_unique<gaugetest::ScratchFolder>("run_command");
        folder = scratch->path();
        write("panel.cfg", "[Window00]\nsize_mm=400,200\ngauge00=panel_gauges!GIK_2K2, 0, 0, 150\n"
                           "gauge01=panel_gauges!AZS_GIK, 200, 0\n");
        // One click takes a frame. Turning from 10 to 20 degrees at 3 degrees a second takes 3.33
        // s, which is 60 frames at 18 a second: 61 in all, the count several tests rely on.
        write("ok.toml", "[aircraft]\nheading = 10\nairspeed_kmh = 200\n"
                         "[flight]\nsteps = [ { click = \"AZS_GIK\", x = 8, y = 17 }, { turn_to = 20 } ]\n");
    }
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // a child process reads it. An existing file of that name is replaced.
    void write(const std::string& name, const std::string& text) { std::ofstream((folder / name).string()) << text; }
    // Returns what std::system gives, not a decoded exit code, so callers compare it with 0 and
    // nothing else. Both captured streams are overwritten by the next call: read stdout.txt before
    // running again.
    int run(const std::string& arguments, std::string* errors = nullptr)
    {
        const std::string err = (folder / "stderr.txt").string();
        const std::string command = (dist / "gaugebench").string() + " " + arguments + " > " +
                                    (folder / "stdout.txt").string() + " 2> " + err;
        // Waits for the child to end, so its output files are complete when they are read below.
        const int status = std::system(command.c_str());
        if (errors != nullptr) {
            std::ifstream in(err);
            std::stringstream s;
            s << in.rdbuf();
            *errors = s.str();
        }
        return status;
    }
    // The options most runs share. --out comes last with no space after it, so whatever a caller
    // appends must begin with one. No --scenario is given: leaving it out is itself a case under
    // test.
    std::string common() const
    {
        return "run --modules " + dist.string() + " --panel " + (folder / "panel.cfg").string() + " --fast --quiet --out " +
               (folder / "out").string();
    }
    std::unique_ptr<gaugetest::ScratchFolder> scratch;
    fs::path dist, folder;
};

TEST_F(RunCommand, WritesPicturesTraceAndSummary)
{
    ASSERT_EQ(run(common() + " --scenario " + (folder / "ok.toml").string() + " --pictures 1"), 0);
    for (const char* f : {"panel_start.png", "panel_00001.0s.png", "panel_end.png", "summary.txt", "trace.csv"})
        EXPECT_TRUE(fs::exists(folder / "out" / f)) << f;
    std::ifstream trace((folder / "out" / "trace.csv").string());
    std::string header, row;
    // Takes the header off first, so that the loop below counts only frames.
    std::getline(trace, header);
    EXPECT_NE(header.find(",GIK_2K2.5,"), std::string::npos) << header;
    EXPECT_NE(header.find(",events,windows"), std::string::npos);
    int rows = 0;
    while (std::getline(trace, row))
        ++rows;
    EXPECT_EQ(rows, 1 + 60) << "a click frame, then a 10-degree turn at 3 degrees a second";
    EXPECT_FALSE(fs::exists(folder / "out" / "trace.csv.part"));
    // The compass asks for the ADF's station audio every frame: named beside its number.
    std::ifstream summary((folder / "out" / "summary.txt").string());
    // The extra parentheses round the first iterator matter: without them the line would declare a
    // function called text instead of reading the file. The 61 in the expected text is one request
    // for each of the run's frames.
    const std::string text((std::istreambuf_iterator<char>(summary)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("events:\n  65851 (ADF station audio): 61 times, last value 0\n"), std::string::npos) << text;
}

TEST_F(RunCommand, BadInputNamesTheLineAndWritesNothing)
{
    write("bad.toml", "[aircraft]\nheading = 10\n\n[flight]\nsteps = [ { turn_to = 500 } ]\n");
    std::string errors;
    EXPECT_NE(run(common() + " --scenario " + (folder / "bad.toml").string(), &errors), 0);
    EXPECT_NE(errors.find("bad.toml:5: turn_to = 500 is out of range"), std::string::npos) << errors;
    // The out folder itself must be absent, not just empty: the input has to be checked before any
    // output is prepared.
    EXPECT_FALSE(fs::exists(folder / "out"));

    write("panel.cfg", "[Window00]\nsize_mm=400,200\ngauge00=panel_gauges GIK_2K2, 0, 0\n");
    EXPECT_NE(run(common() + " --scenario " + (folder / "ok.toml").string(), &errors), 0);
    EXPECT_NE(errors.find("panel.cfg:3: gauge line wants MODULE!GAUGE"), std::string::npos) << errors;

    // The panel is still the malformed one here, and the message about the option is wanted all
    // the same.
    EXPECT_NE(run(common() + " --seconds soon", &errors), 0);
    EXPECT_NE(errors.find("--seconds wants seconds"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(folder / "out"));
}

// What a flight will not do is said before it flies, whether or not the run
// reaches the step: a click on a gauge the panel lacks, a toggle of an ident
// no window has, a picture after the end (of the flight, or of --seconds).
TEST_F(RunCommand, WhatTheFlightWillNotDoIsWarnedBeforeItFlies)
{
    write("late.toml", "[output]\npictures = [1,\n  30, 35]\n[flight]\nsteps = [\n { hold = 10 },\n"
                       " { click = \"GIK_2k2\", x = 1, y = 1 },\n { toggle_window = 99 },\n]\n");
    const struct {
        const char* options;
        std::vector<std::string> warnings;
    } cases[] = {
        {"",
         {"late.toml:7: warning: no gauge 'GIK_2k2' on the panel (did you mean 'GIK_2K2'?)",
          "late.toml:8: warning: toggle_window 99: the panel has no window with that ident",
          "late.toml:3: warning: the pictures at 30 and 35 s come after the flight's end (its steps take at most 10.",
          "warning: --pictures 40 s comes after the flight's end"}},
        {" --seconds 2",
         {"late.toml:7: warning: no gauge 'GIK_2k2'", "late.toml:8: warning: toggle_window 99",
          "late.toml:3: warning: the pictures at 30 and 35 s come after the run's end (--seconds 2 s) and are never taken",
          "warning: --pictures 40 s comes after the run's end (--seconds 2 s)"}},
    };
    // With --seconds 2 the run stops during the 10 s hold, so it never gets to the click or the
    // toggle, yet both must be warned of. The late pictures are then measured against the run's
    // end instead of the flight's.
    for (const auto& c : cases) {
        std::string errors;
        // Of the two pictures asked for, 1.5 s falls within both runs and 40 s within neither. The
        // status must still be 0: these are warnings and do not stop the run.
        ASSERT_EQ(run(common() + " --scenario " + (folder / "late.toml").string() + " --pictures 1.5,40" + c.options, &errors),
                  0)
            << errors;
        // Each search starts just past the previous match, so warnings in the wrong order fail.
        // When one is missing the position stays put, and the later ones are still looked for.
        size_t at = 0;
        for (const std::string& w : c.warnings) {
            const size_t found = errors.find(w, at);
            EXPECT_NE(found, std::string::npos) << "in order, once each: " << w << "\nin:\n" << errors;
            at = found == std::string::npos ? at : found + 1;
        }
        // Looks for a second GIK_2k2 after the first. The suggested GIK_2K2 does not count as one,
        // since the search tells k from K.
        EXPECT_EQ(errors.find("GIK_2k2", errors.find("GIK_2k2") + 1), std::string::npos) << "warned once:\n" << errors;
        // The pictures at 1 s and 1.5 s are in time, so neither may turn up in a warning.
        EXPECT_EQ(errors.find("at 1,"), std::string::npos) << errors;
        EXPECT_EQ(errors.find("--pictures 1.5"), std::string::npos) << errors;
    }
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
// which then fails the caller's search for text in it.
std::string file_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The cells of a trace's column, a row a frame.
std::vector<std::string> trace_column(const fs::path& trace, const std::string& name)
{
    std::ifstream in(trace);
    std::vector<std::string> cells;
    size_t index = std::string::npos;
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> row;
        std::stringstream fields(line);
        // Splits at every comma and knows no quoting. An empty last field is dropped, so a row can
        // come out shorter than the header; the size check below gives such a cell as empty text.
        for (std::string f; std::getline(fields, f, ',');)
            row.push_back(f);
        // While index is npos the line is the header, which only sets the column. A name the
        // header lacks gives the header's length, so rows no longer than it yield empty cells
        // rather than an error.
        if (index == std::string::npos)
            index = static_cast<size_t>(std::find(row.begin(), row.end(), name) - row.begin());
        else
            cells.push_back(index < row.size() ? row[index] : "");
    }
    return cells;
}

// Without --scenario a panel of the user's own flies straight and level
// with the breakers it has closed, clicking nothing it lacks; the demo's
// panel (or a copy of it) flies the demo, as does --scenario demo.
TEST_F(RunCommand, ThePlainFlightForTheirOwnPanelTheDemoFlightForTheDemos)
{
    std::string errors;
    ASSERT_EQ(run(common(), &errors), 0) << errors;
    // Nothing about clicks on gauges it lacks: only that this panel has no window for GIK_2K2's popup.
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("no window has ident=62"), std::string::npos) << errors;
    const std::string summary = file_text(folder / "stdout.txt");
    // AZS_GIK is the one breaker on this panel, and the summary has to name it as closed at the
    // start.
    EXPECT_NE(summary.find("scenario:  the plain flight: straight and level for 60 s, AZS_GIK closed at the start\n"),
              std::string::npos) << summary;
    EXPECT_NE(summary.find("flight:    finished\naircraft:  heading 90.0, altitude 800.0 m"), std::string::npos) << summary;
    const std::vector<std::string> lever = trace_column(folder / "out" / "trace.csv", "AZS_GIK.1");
    // 60 s at 18 frames a second is about 1080 rows. The assertion also guards the index 4 and
    // back() below, which a short or empty column would not have.
    ASSERT_GT(lever.size(), 1000u);
    EXPECT_EQ(lever[4], "2") << "closed (lever up) at the start";
    EXPECT_EQ(lever.back(), "2");

    // The demo's flight clicks gauges this panel lacks. When asked for by name it flies anyway,
    // with warnings and status 0; half a second is enough, since the warnings come before the
    // flight.
    ASSERT_EQ(run(common() + " --seconds 0.5 --scenario demo", &errors), 0) << errors;
    EXPECT_NE(errors.find("flight.toml:"), std::string::npos) << errors;
    EXPECT_NE(errors.find("warning: no gauge 'AZS_GPK' on the panel"), std::string::npos) << errors;

    // The copy takes the place of the panel that flew the plain flight above, under the same path,
    // so only the content can make the program choose the demo's flight.
    for (const char* file : {"panel.cfg", "panel_background.bmp"})
        fs::copy_file(dist / "demo" / file, folder / file, fs::copy_options::overwrite_existing);
    ASSERT_EQ(run(common() + " --seconds 0.5", &errors), 0) << errors;
    EXPECT_NE(file_text(folder / "stdout.txt").find("scenario:  " + (dist / "demo" / "flight.toml").string() + "\n"),
              std::string::npos) << file_text(folder / "stdout.txt");
}

// trace_columns.csv beside the trace: a row for each of its columns, in its
// order, saying what the column is; `list --elements` says the same of an
// element.
TEST_F(RunCommand, TheTraceColumnsAreExplainedBesideTheTraceAndByList)
{
    ASSERT_EQ(run(common() + " --scenario " + (folder / "ok.toml").string()), 0);
    const gaugebench::TraceTable trace = gaugebench::read_trace((folder / "out" / "trace.csv").string());
    const gaugebench::TraceTable notes = gaugebench::read_trace((folder / "out" / "trace_columns.csv").string());
    // The indices below count on this order: 0 is the column, 3 the kind, 6 what it shows and 7
    // the unit. A new column in the middle would shift them, so the test stops here if the header
    // differs.
    ASSERT_EQ(notes.columns, (std::vector<std::string>{"column", "gauge", "element", "kind", "bitmap", "reads", "shows", "unit"}));
    // The loop below uses one index for both tables, so it must not start unless they are equally
    // long.
    ASSERT_EQ(notes.rows.size(), trace.columns.size());
    std::map<std::string, std::vector<std::string>> by_column;
    for (size_t i = 0; i < notes.rows.size(); ++i) {
        EXPECT_EQ(notes.rows[i][0], trace.columns[i]) << "row " << i;
        EXPECT_FALSE(notes.rows[i][6].empty()) << trace.columns[i] << " says nothing";
        by_column[notes.rows[i][0]] = notes.rows[i];
    }
    using Row = std::vector<std::string>;
    const Row& pointer = by_column.at("GIK_2K2.5");
    // Compares fields 1 to 5, gauge to reads; the end iterator is one past the last. What it shows
    // is left out here and checked against the listing further down.
    EXPECT_EQ(Row(pointer.begin() + 1, pointer.begin() + 6),
              (Row{"panel_gauges!GIK_2K2", "5", "needle", "8848", "adf_bearing (token 39, degrees)"}));
    EXPECT_EQ(pointer[7], "deg");
    EXPECT_EQ(by_column.at("adf_bearing")[7], "deg") << "the pointer and the bearing it follows share a unit";
    EXPECT_EQ(by_column.at("altitude_m")[7], "m");
    EXPECT_EQ(by_column.at("AZS_GIK.1")[3], "icon");

    std::string errors;
    ASSERT_EQ(run("list --elements --modules " + dist.string() + " panel_gauges", &errors), 0) << errors;
    std::ifstream listed((folder / "stdout.txt").string());
    const std::string listing((std::istreambuf_iterator<char>(listed)), std::istreambuf_iterator<char>());
    // The spaces on both sides pick out the gauge's own entry, not a mention of the name elsewhere
    // or a longer name that contains it.
    const size_t gauge = listing.find("  GIK_2K2  ");
    ASSERT_NE(gauge, std::string::npos) << listing;
    // Searching from the gauge's entry onward skips elements numbered 5 of gauges listed before
    // it, and the space after the 5 keeps .50 and the like from matching.
    const size_t line = listing.find("    .5 ", gauge);
    ASSERT_NE(line, std::string::npos) << listing;
    const std::string text = listing.substr(line, listing.find('\n', line) - line);
    // Only the first 40 characters of the description are compared, so the two outputs must agree
    // on its beginning and not on the whole text.
    EXPECT_NE(text.find("needle, bitmap 8848, reads adf_bearing (token 39, degrees): " + pointer[6].substr(0, 40)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("[deg]"), std::string::npos) << text;

    // plot reads the units beside the trace: two units want two panels, which 160 pixels cannot hold.
    const std::string plot = "plot " + (folder / "out" / "trace.csv").string() + " -o " + (folder / "p.png").string() +
                             " --size 400x160 --columns ";
    // Heading and the pointer are both in degrees and share one panel, which fits. Swapping
    // heading for an altitude in metres brings a second unit, and the same height is then refused.
    EXPECT_EQ(run(plot + "heading,GIK_2K2.5", &errors), 0) << errors;
    EXPECT_NE(run(plot + "altitude_m,GIK_2K2.5", &errors), 0);
    EXPECT_NE(errors.find("too low for 2 units"), std::string::npos) << errors;
}

TEST_F(RunCommand, BadNumbersNameTheOptionAndTheRangeItTakes)
{
    // These arguments go to the program without common(), so no modules or panel are named: the
    // bad value has to be what the message is about. Cases cover words, values outside the range,
    // fractions where whole numbers are wanted, and numbers with letters after them.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {"run --seconds soon", "--seconds wants seconds from 0 to 10000000, got 'soon'"},
        {"run --seconds 20000000", "--seconds wants seconds from 0 to 10000000, got '20000000'"},
        {"demo --every -1", "--every wants seconds from 0 to 10000000, got '-1'"},
        {"run --pictures 5,x", "--pictures wants seconds from 0 to 10000000, got 'x'"},
        {"window --frames 0", "--frames wants a frame number from 1 to 9007199254740992, got '0'"},
        {"window --click 10,10@2.5", "--click wants a frame number from 1 to 9007199254740992, got '2.5'"},
        {"window --click 12abc,10@2", "--click wants X,Y in whole window pixels from -100000 to 100000, got '12abc'"},
        {"window --click 10,10@2+1e12", "--click wants a number of frames held from 1 to 1000000, got '1e12'"},
        {"window --scale 5", "--scale wants a scale from 0.25 to 4, got '5'"},
        {"window --key PageUp@0", "--key wants a frame number from 1 to 9007199254740992, got '0'"},
        {"window --key PageUp@3*0", "--key wants a number of presses from 1 to 1000, got '0'"},
        {"window --key Shift+Nokey@3", "--key: no key named 'Shift+Nokey'"},
        {"render --frames 1.5", "--frames wants a number of frames from 0 to 100000000, got '1.5'"},
        {"render --scale inf", "--scale wants a scale from 0.05 to 16, got 'inf'"},
        {"plot t.csv --from 3s", "--from wants a number, got '3s'"},
        {"plot t.csv --size 300x100", "--size wants a height in whole pixels from 150 to 10000, got '100'"},
        {"flightgear --port 0", "--port wants a UDP port from 1 to 65535, got '0'"},
        {"plot t.csv --size 1e300x500", "--size wants a width in whole pixels from 200 to 10000, got '1e300'"},
    };
    for (const auto& c : cases) {
        std::string errors;
        EXPECT_NE(run(c.arguments, &errors), 0) << c.arguments;
        EXPECT_NE(errors.find(c.message), std::string::npos) << c.arguments << ": " << errors;
    }
}

// render draws one gauge, window and sheet the panel: each --scale takes its
// range, refuses a value past it naming it, and its --help says the same.
TEST_F(RunCommand, EachScaleOptionSaysItsRangeInItsErrorAndItsHelp)
{
    // The values lie just outside one end of their range, such as 16.5 above 16 and 0.04 below
    // 0.05, so a limit that moved a little is noticed.
    const struct {
        const char* command;
        const char* beyond;  // past the range's end
        const char* range;
    } cases[] = {
        {"render", "render panel_gauges GIK_2K2 x.png --scale 16.5", "0.05 to 16"},
        {"render", "render panel_gauges GIK_2K2 x.png --scale 0.04", "0.05 to 16"},
        {"window", "window --scale 4.01", "0.25 to 4"},
        {"sheet", "sheet -o x.png --scale 0.2", "0.25 to 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.beyond);
        std::string errors;
        EXPECT_NE(run(c.beyond, &errors), 0);
        // The same range string is looked for in the error and in the help, so a limit changed in
        // only one of them fails the test.
        EXPECT_NE(errors.find(std::string("--scale wants a scale from ") + c.range), std::string::npos) << errors;
        EXPECT_EQ(run(std::string(c.command) + " --help"), 0);
        std::ifstream in((folder / "stdout.txt").string());
        std::stringstream help;
        help << in.rdbuf();
        const size_t option = help.str().find("\n  --scale S");  // its line, not the usage
        ASSERT_NE(option, std::string::npos) << help.str();
        // The match begins at the newline before the option, hence the + 1 to skip it and the - 1
        // in the length. With newlines at 100 and 150 this takes 49 characters from 101.
        const std::string line = help.str().substr(option + 1, help.str().find('\n', option + 1) - option - 1);
        EXPECT_NE(line.find(c.range), std::string::npos) << line;
    }
}

TEST_F(RunCommand, WritesAVideoFrameForEverySimulatedFrame)
{
    const std::string video = (folder / "out" / "flight.mp4").string();
    // The video goes into the run's own out folder, which does not exist yet when the command
    // starts.
    ASSERT_EQ(run(common() + " --scenario " + (folder / "ok.toml").string() + " --video " + video), 0);
    const gaugetest::DecodedVideo back = gaugetest::decode_video(video);
    EXPECT_EQ(back.frames.size(), 61u) << "as many as the trace's rows";
    EXPECT_EQ(back.width, 400);
    EXPECT_EQ(back.height, 200);
    EXPECT_NEAR(back.frames_per_second(), 18, 0.01);
    std::ifstream summary((folder / "out" / "summary.txt").string());
    std::stringstream text;
    text << summary.rdbuf();
    EXPECT_NE(text.str().find("video:     " + video + " (61 frames of 400x200, 18 per second)"), std::string::npos)
        << text.str();

    // A name it cannot write stops the run before anything is written.
    fs::remove_all(folder / "out");
    std::string errors;
    const std::string avi = (folder / "out" / "flight.avi").string();
    EXPECT_NE(run(common() + " --scenario " + (folder / "ok.toml").string() + " --video " + avi, &errors), 0);
    EXPECT_NE(errors.find(avi + ": a video is written as .mp4 (H.264) or .gif, not '.avi'"), std::string::npos) << errors;
    EXPECT_FALSE(fs::exists(folder / "out"));
}

TEST_F(RunCommand, EveryCommandHasHelp)
{
    // Help must work with no modules, panel or scenario given, and count as success rather than as
    // a usage error.
    for (const char* command : {"run", "demo", "window", "plot"})
        EXPECT_EQ(run(std::string(command) + " --help"), 0) << command;
}

}  // namespace

#endif
