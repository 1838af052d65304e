// What `gaugebench run` leaves behind and says: a run stopped by Ctrl-C or
// SIGTERM keeps its trace whole and no temporary file; the start picture
// shows the gauges' first frame; stderr carries no sound-library noise (a
// machine without a sound device is said in the summary); a
// popup shown and pictured in one frame shows its gauges run.
#include "bench/draw/panel_picture.h"
#include "bench/draw/png_writer.h"
#include "bench/run/run_outputs.h"
#include "tests/support/test_support.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#if !defined(_WIN32)
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path gaugebench_program() { return fs::path(gaugetest::module_path("panel_gauges")).parent_path() / "gaugebench"; }

// Starts gaugebench with the arguments, stdout and stderr into files; returns its process id.
pid_t start_gaugebench(const std::vector<std::string>& arguments, const fs::path& out, const fs::path& err)
{
    const pid_t pid = fork();
    if (pid == 0) {
        const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(o, 1);
        dup2(e, 2);
        std::string program = gaugebench_program().string();
        std::vector<std::string> copies(arguments);
        std::vector<char*> argv{program.data()};
        for (std::string& a : copies)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

int wait_exit_code(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// The start picture is drawn after the first frame: from then on the run
// takes the signals.
void wait_for_first_frame(const fs::path& out)
{
    for (int i = 0; i < 1200 && !fs::exists(out / "panel_start.png"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

TEST(RunOutputs, ASignalEndsTheRunKeepingTheTraceWholeAndNoTemporaryFile)
{
    const struct {
        int signal;
        int exit_code;
        const char* name;
    } cases[] = {{SIGINT, 130, "SIGINT"}, {SIGTERM, 143, "SIGTERM"}};
    for (const auto& c : cases) {
        gaugetest::ScratchFolder scratch("run_signal");
        const fs::path out = scratch / "out";
        // The demo in real time: it runs for minutes unless stopped.
        const pid_t pid = start_gaugebench({"run", "--quiet", "--out", out.string()}, scratch / "stdout.txt",
                                           scratch / "stderr.txt");
        wait_for_first_frame(out);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(pid, c.signal);
        EXPECT_EQ(wait_exit_code(pid), c.exit_code) << c.name;
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(out))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        EXPECT_EQ(left, (std::vector<std::string>{"panel_start.png", "summary.txt", "trace.csv", "trace_columns.csv"})) << c.name;
        const std::string trace = read_text(out / "trace.csv");
        ASSERT_FALSE(trace.empty());
        EXPECT_EQ(trace.back(), '\n') << "the last row is whole";
        const std::string summary = read_text(out / "summary.txt");
        EXPECT_NE(summary.find(std::string("flight:    interrupted by ") + c.name), std::string::npos) << summary;
        const std::string errors = read_text(scratch / "stderr.txt");
        EXPECT_NE(errors.find(std::string(c.name) + ": stopped after"), std::string::npos) << errors;
        EXPECT_NE(errors.find("kept " + out.string() + "/trace.csv"), std::string::npos) << errors;
    }
}

TEST(RunOutputs, TheStartPictureShowsTheFirstFrameAndStderrHasNoSoundLibraryNoise)
{
    gaugetest::ScratchFolder scratch("run_start_picture");
    const fs::path out = scratch / "out";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);  // a machine without a sound device
    // One frame is 1/18 s: the picture at that time is the first frame's.
    const pid_t pid = start_gaugebench(
        {"run", "--fast", "--quiet", "--seconds", "0.2", "--pictures", "0.05", "--out", out.string()},
        scratch / "stdout.txt", scratch / "stderr.txt");
    ASSERT_EQ(wait_exit_code(pid), 0) << read_text(scratch / "stderr.txt");
    EXPECT_EQ(read_text(out / "panel_start.png"), read_text(out / "panel_00000.1s.png"));
    const std::string errors = read_text(scratch / "stderr.txt");
    EXPECT_EQ(errors.find("ALSA lib"), std::string::npos) << errors;
    // No sound device: said once, in the summary, not on stderr.
    EXPECT_EQ(errors.find("no sound device"), std::string::npos) << errors;
    const std::string summary = read_text(out / "summary.txt");
    const size_t said = summary.find("\nsound:     no sound device: the warning sound stays off\n");
    EXPECT_NE(said, std::string::npos) << summary;
    EXPECT_EQ(summary.find("no sound device", said + 20), std::string::npos) << summary;
}

// A device that fills up at the first picture: the run ends there with the
// system's reason, keeps the trace of the frame run and the summary (which
// names the failed file), and leaves no .part behind. A read-only device:
// nothing can be made, and the error says why.
TEST(RunOutputs, ARunThatCannotWriteAFileEndsThereSayingWhyAndWhatItKept)
{
    gaugetest::ScratchFolder scratch("run_full_device");
    fs::create_directory(scratch / "small");
    fs::create_directory(scratch / "read_only");
    gaugetest::SmallMount small(scratch / "small", 98304);  // the trace, its columns and the summary, not a picture
    gaugetest::SmallMount read_only(scratch / "read_only", 32768, true);
    if (!small.mounted() || !read_only.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";

    const fs::path out = scratch / "small" / "out";
    pid_t pid = start_gaugebench({"run", "--fast", "--quiet", "--seconds", "5", "--out", out.string()},
                                 scratch / "stdout.txt", scratch / "stderr.txt");
    EXPECT_EQ(wait_exit_code(pid), 1);
    const std::string errors = read_text(scratch / "stderr.txt");
    const std::string failure = (out / "panel_start.png").string() + ": cannot write the file (" +
                                std::strerror(ENOSPC) + "); nothing was written under that name";
    EXPECT_NE(errors.find(failure + "\nthe run ended there, after 00000.1s (1 frame); kept " + out.string() +
                          "/trace.csv (every frame run), trace_columns.csv, summary.txt and 0 pictures\n"),
              std::string::npos)
        << errors;
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(out))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"summary.txt", "trace.csv", "trace_columns.csv"}));
    const std::string summary = read_text(out / "summary.txt");
    EXPECT_NE(summary.find("a file could not be written\nwrite:     " + failure + "\n"), std::string::npos) << summary;
    EXPECT_EQ(read_text(scratch / "stdout.txt"), summary);
    const std::string trace = read_text(out / "trace.csv");
    EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 2) << "the header and the one frame run";

    pid = start_gaugebench({"run", "--fast", "--quiet", "--seconds", "1", "--out", (scratch / "read_only" / "out").string()},
                           scratch / "stdout.txt", scratch / "stderr.txt");
    EXPECT_EQ(wait_exit_code(pid), 1);
    EXPECT_NE(read_text(scratch / "stderr.txt")
                  .find((scratch / "read_only" / "out").string() + ": cannot create the output folder (" +
                        std::strerror(EROFS) + ")"),
              std::string::npos)
        << read_text(scratch / "stderr.txt");
}

TEST(RunOutputs, ARunWhoseTraceWouldPassAFewGigabytesIsWarnedOfFirst)
{
    gaugetest::ScratchFolder scratch("run_large_trace");
    // The warning comes before the first frame; the run is then stopped.
    const pid_t pid = start_gaugebench({"run", "--fast", "--quiet", "--seconds", "9000000", "--out",
                                        (scratch / "out").string()},
                                       scratch / "stdout.txt", scratch / "stderr.txt");
    wait_for_first_frame(scratch / "out");
    kill(pid, SIGINT);
    wait_exit_code(pid);
    const std::string errors = read_text(scratch / "stderr.txt");
    EXPECT_NE(errors.find("warning: the trace of 9000000 simulated seconds would be about"), std::string::npos)
        << errors;
    const pid_t help = start_gaugebench({"run", "--help"}, scratch / "help.txt", scratch / "help_err.txt");
    ASSERT_EQ(wait_exit_code(help), 0);
    EXPECT_NE(read_text(scratch / "help.txt").find("--seconds T         simulated seconds to run, at most 10000000"),
              std::string::npos);
}

// A simmer's own panel with its mistakes: a missing module, a hidden popup
// whose bitmap is missing, a misspelt gauge, no window for the compass's
// popup. Each warning is printed once, as it comes, on the console; the
// summary there counts them, summary.txt lists them; the toggle of the
// missing window says what happened.
TEST(RunOutputs, APanelsMistakesAreSaidOnceAndTheFlightFliesOn)
{
    gaugetest::ScratchFolder scratch("run_panel_mistakes");
    const fs::path out = scratch / "out";
    std::ofstream(scratch / "panel.cfg") << "[Window00]\nsize_mm=400,300\n"
                                            "gauge00=panel_gauges!GIK_2K2, 10, 10\n"
                                            "gauge01=no_such_module!Gauge, 300, 10\n"
                                            "gauge02=panel_gauges!gik_2k2, 10, 200, 50\n"
                                            "[Window01]\nfile=popup_missing.bmp\nsize_mm=200,100\nvisible=0\nident=63\n";
    std::ofstream(scratch / "s.toml") << "[flight]\nsteps = [ { hold = 0.5 }, { toggle_window = 62 }, { hold = 0.5 } ]\n";
    const pid_t pid = start_gaugebench({"run", "--fast", "--quiet", "--panel", (scratch / "panel.cfg").string(),
                                        "--scenario", (scratch / "s.toml").string(), "--out", out.string()},
                                       scratch / "stdout.txt", scratch / "stderr.txt");
    ASSERT_EQ(wait_exit_code(pid), 0) << read_text(scratch / "stderr.txt");
    const std::string console = read_text(scratch / "stdout.txt") + read_text(scratch / "stderr.txt");
    const std::string summary = read_text(out / "summary.txt");
    const std::string said[] = {
        ":3: warning: panel_gauges!GIK_2K2 opens and closes window 62",
        ":4: warning: module 'no_such_module' not found in",
        ":5: warning: module panel_gauges has no gauge 'gik_2k2' (did you mean 'GIK_2K2'?): drawn as a placeholder",
        ":7: warning: ",
    };
    for (const std::string& w : said) {
        const size_t at = console.find(w);
        EXPECT_NE(at, std::string::npos) << w << "\n" << console;
        EXPECT_EQ(console.find(w, at + 1), std::string::npos) << "said twice: " << w << "\n" << console;
        EXPECT_NE(summary.find(w), std::string::npos) << w << "\n" << summary;
    }
    EXPECT_NE(console.find("popup_missing.bmp"), std::string::npos) << console;
    EXPECT_NE(console.find("warnings:  5 printed above (summary.txt lists them)\n"), std::string::npos) << console;
    EXPECT_NE(summary.find("window 62 toggled (no window has ident=62: nothing shown) at"), std::string::npos) << summary;
    EXPECT_NE(summary.find("(2 windows, 1 gauge, 2 placeholders)"), std::string::npos) << summary;
}

}  // namespace

#endif

// A popup shown by a scenario step and pictured in the same frame: its
// gauges have run in that frame, in the picture and in the trace's row.
namespace {

std::string file_bytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> csv_cells(const std::string& line)
{
    std::vector<std::string> cells(1);
    for (char c : line) {
        if (c == ',')
            cells.emplace_back();
        else
            cells.back().push_back(c);
    }
    return cells;
}

struct PopupFlight {
    explicit PopupFlight(const gaugetest::ScratchFolder& scratch)
    {
        const std::filesystem::path dist =
            std::filesystem::path(gaugetest::module_path("timepiece_gauges")).parent_path();
        std::ofstream(scratch / "panel.cfg") << "[Window00]\nsize_mm=50,50\n"
                                                "[Window01]\nsize_mm=150,150\nvisible=0\nident=62\n"
                                                "gauge00=timepiece_gauges!Clock, 0, 0, 150\n";
        std::ofstream(scratch / "s.toml")
            << "[flight]\nsteps = [ { hold = 1 }, { toggle_window = 62 }, { picture = \"popup\" }, { hold = 1 } ]\n";
        options.modules_dir = dist.string();
        options.panel_path = (scratch / "panel.cfg").string();
        options.scenario_path = (scratch / "s.toml").string();
        options.out_dir = (scratch / "out").string();
    }
    gaugebench::RunOptions options;
};

TEST(RunOutputs, APopupShownAndPicturedInOneFrameShowsItsGaugesRun)
{
    const gaugetest::ScratchFolder scratch("run_popup_picture");
    const PopupFlight flight(scratch);
    gaugebench::RunSetup setup(flight.options);
    gaugebench::RunOutputs outputs(setup, 10);
    const gaugebench::Gauge& clock = *setup.panel->windows()[1].gauges[0].gauge;
    while (outputs.pictures().size() < 2 && setup.sim->frames() < 60) {  // panel_start, then the step's
        setup.sim->step_frame();
        outputs.after_frame();
    }
    ASSERT_EQ(outputs.pictures().size(), 2u);
    const uint64_t frame = setup.sim->frames();
    ASSERT_TRUE(setup.bench.window_shown(62));
    // At noon no hand points to 3 o'clock (angle 0): a hand there has not run.
    std::vector<std::pair<uint32_t, double>> angles;
    for (const gaugebench::ElementState& e : clock.elements())
        if (e.element->element_type == ELEMENT_TYPE_NEEDLE) {
            EXPECT_NE(e.needle_angle_deg, 0.0) << "Clock." << e.depth << " at 3 o'clock: the clock has not run";
            angles.push_back({e.depth, e.needle_angle_deg});
        }
    ASSERT_FALSE(angles.empty());
    const gaugebench::RenderOptions day;
    const std::string picture = file_bytes(outputs.pictures()[1]);
    const std::vector<uint8_t> as_run = gaugebench::encode_png(gaugebench::render_panel(*setup.panel, setup.bench, day));
    EXPECT_EQ(picture, std::string(as_run.begin(), as_run.end())) << "the picture shows the clock as it ran";
    outputs.finish(0);

    // The trace's row of that frame holds the hands the picture shows.
    std::ifstream trace(scratch / "out" / "trace.csv");
    std::string line;
    std::getline(trace, line);
    const std::vector<std::string> columns = csv_cells(line);
    std::vector<std::string> row;
    while (std::getline(trace, line))
        if (csv_cells(line)[1] == std::to_string(frame))
            row = csv_cells(line);
    ASSERT_EQ(row.size(), columns.size()) << "no row for frame " << frame;
    for (const auto& [depth, angle] : angles) {
        const auto column = std::find(columns.begin(), columns.end(), "Clock." + std::to_string(depth));
        ASSERT_NE(column, columns.end());
        EXPECT_NEAR(std::stod(row[static_cast<size_t>(column - columns.begin())]), angle, 1e-3)
            << "Clock." << depth;
    }

    // The same panel with the popup shown but never run: the picture above is not that one.
    gaugebench::RunSetup unrun(flight.options);
    unrun.bench.set_window_shown(62, true);
    const std::vector<uint8_t> still = gaugebench::encode_png(gaugebench::render_panel(*unrun.panel, unrun.bench, day));
    EXPECT_NE(picture, std::string(still.begin(), still.end()));
}

}  // namespace
