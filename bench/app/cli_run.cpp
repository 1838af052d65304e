// gaugebench run: flies a scenario in front of a panel without a window and
// writes panel pictures, a trace and a summary. gaugebench demo: the same
// with the demo panel and flight, then the window when there is a display.
#include "bench/app/cli.h"
#include "bench/host/number_text.h"
#include "bench/run/frame_loop.h"
#include "bench/run/run_outputs.h"
#include "bench/run/run_setup.h"
#include "bench/run/stop_signals.h"
#include "frame/key_events.h"
#include "bench/serve/panel_server.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#if defined(_WIN32)
#include <io.h>
// Runs a simulation frame by frame without a window, feeding outputs and a progress display, and
// prints the summary at the end. Both commands parse their options and go through run_headless;
// demo forces full speed and may then hand over to the window command. The setup must exist before
// the outputs, which are started before the first frame, told of each frame after it, and finished
// once the loop ends.
#define GAUGEBENCH_ISATTY(fd) _isatty(fd)
#else
#include <unistd.h>
#define GAUGEBENCH_ISATTY(fd) isatty(fd)
#endif

namespace gaugebench::cli {
namespace {

constexpr double kLongestRunS = 4 * 3600.0;  // a flight that never ends stops here
// A trace cell takes about 3.4 bytes on average (the demo's: 7.2 MB, 177 columns, 12,072 frames).
constexpr double kTraceBytesPerCell = 4.0;
constexpr double kLargeTraceBytes = 2e9;

// Before a run whose trace would pass a few GB: the estimate, so that a
// mistyped --seconds does not fill the disk unnoticed.
void warn_of_a_large_trace(double seconds, size_t columns)
{
    const double bytes = seconds * kFramesPerSecond * static_cast<double>(columns) * kTraceBytesPerCell;
    if (bytes < kLargeTraceBytes)
        return;
    char line[200];
    std::snprintf(line, sizeof line,
                  "warning: the trace of %.0f simulated seconds would be about %.1f GB (%zu columns, %.0f frames)\n",
                  seconds, bytes / 1e9, columns, seconds * kFramesPerSecond);
    std::cerr << line;
}

// The run options as demo takes them: its own run is always as fast as the
// machine allows (real time only when it serves with no window after it),
// and the window after it flies in real time, so --fast is not among them.
std::string demo_options_help()
{
    std::istringstream lines(run_options_help());
    std::string help, line;
    while (std::getline(lines, line))
        if (line.rfind("  --fast ", 0) != 0)
            help += line + "\n";
    return help;
}

void print_run_help(std::ostream& out, const char* command)
{
    out << "usage: gaugebench " << command << " [OPTIONS]\n\n";
    const bool demo = std::string(command) == "demo";
    if (demo)
        out << "Runs the demo panel (all 24 gauges and the window-" << panel_window::kCompassPopup
            << " popup) through the demo flight, an NDB\n"
#ifdef _WIN32
               "approach and an ILS approach, as fast as the machine allows, writing pictures, trace.csv and\n"
               "summary.txt to the output folder; then, unless given --no-window, opens the window, which flies\n"
               "the demo again in real time and writes nothing.\n\n";
#else
               "approach and an ILS approach, as fast as the machine allows (in real time with --serve when\n"
               "no window follows), writing pictures, trace.csv and summary.txt to the output folder; then,\n"
               "when a display exists (not with --no-window), opens the window, which flies the demo again\n"
               "in real time and writes nothing.\n\n";
#endif
    else
        out << "Loads a panel.cfg and its gauge modules, flies a scenario (TOML) and writes, to the output\n"
               "folder: panel pictures (PNG) at chosen times and at the end, trace.csv (per frame the main\n"
               "variables, every element value, the key events and window toggles), trace_columns.csv\n"
               "(what each column of the trace is: gauge, element, kind, bitmap, what it reads, shows and\n"
               "its unit) and summary.txt. Warnings about the flight (a click on a gauge the panel lacks, a\n"
               "picture after the end, ...) come before the first frame. Without --panel and --scenario it\n"
               "runs the demo; a panel of your own without --scenario flies the plain flight.\n\n";
    out << "options:\n" << (demo ? demo_options_help() : run_options_help())
        << (demo ? "  --no-window         no window afterwards\n" : "")
        << "  --help              this text\n";
}

// Shows progress on stderr, so stdout carries only the results. It redraws one line on a terminal
// and writes separate lines elsewhere, and prints only when the whole percentage has changed.
class ProgressBar {
public:
    // Descriptor 2 is stderr, the stream written to. The total is kept at 1e-9 or more so that
    // update never divides by zero, as it would for a run of 0 seconds.
    ProgressBar(bool enabled, double total, const char* unit)
        : enabled_(enabled), terminal_(GAUGEBENCH_ISATTY(2) != 0), total_s_(std::max(total, 1e-9)), unit_(unit) {}
    void update(double done_s)
    {
        if (!enabled_)
            return;
        // 30 of 120 gives 25. Clamping keeps the bar at 100 when the last frame runs past the
        // total, so the fill counts below stay between 0 and 40.
        const int percent = std::clamp(static_cast<int>(done_s / total_s_ * 100), 0, 100);
        if (percent == last_)
            return;
        last_ = percent;
        if (terminal_) {
            const int filled = percent * 40 / 100;
            std::fprintf(stderr, "\r[%s%s] %3d%%  %.0f of %.0f %s", std::string(filled, '#').c_str(),
                         std::string(40 - filled, '.').c_str(), percent, done_s, total_s_, unit_);
            // Reached once, since a repeated 100 returns above; it ends the line that was being
            // redrawn.
            if (percent == 100)
                std::fprintf(stderr, "\n");
        } else if (percent % 10 == 0) {
            // Written only when the percentage lands on a multiple of ten; a jump from 19 to 21
            // prints nothing.
            std::fprintf(stderr, "%d%% (%.0f of %.0f %s)\n", percent, done_s, total_s_, unit_);
        }
        std::fflush(stderr);
    }

private:
    bool enabled_;
    bool terminal_;
    double total_s_;
    const char* unit_;
    // Starts at a value no percentage can have, so the first update prints even at 0.
    int last_ = -1;
};

}  // namespace

int run_headless(const RunOptions& options, std::ostream& out)
{
    RunSetup setup(options);
    Simulation& sim = *setup.sim;
    // The flight's checks come before it flies; what its steps find, after.
    const size_t warned_before_flight = sim.warnings().size();
    for (const std::string& w : setup.warnings_before_the_flight(true))
        std::cerr << w << "\n";
    if (!options.seconds && setup.scenario.flight.empty())
        throw BenchError(setup.scenario.path + ": the scenario has no flight; give --seconds");
    const double limit_s = options.seconds.value_or(kLongestRunS);
    RunOutputs outputs(setup, limit_s);
    FrameLoop frames(sim, &outputs);
    std::unique_ptr<PanelServer> server;
    if (!options.serve.empty()) {
        server = std::make_unique<PanelServer>(setup, options.serve);
        std::cout << server->banner() << std::flush;
        frames.listen(*server);
    }

    const StopSignals stop;
    if (options.seconds)
        warn_of_a_large_trace(*options.seconds, outputs.trace_columns());
    // Progress in seconds when the run has a length, else in flight steps.
    const double progress_total = options.seconds ? limit_s : static_cast<double>(setup.scenario.flight.size());
    ProgressBar progress(options.progress, progress_total, options.seconds ? "s" : "steps");
    const auto wall_start = std::chrono::steady_clock::now();
    while (stop.received() == 0) {
        if (options.seconds ? sim.elapsed_s() + 1e-9 >= limit_s : (sim.flight_done() || sim.elapsed_s() >= limit_s))
            break;
        if (!frames.run_frame())
            break;  // the world from outside went away or a file was not written: the outputs so far kept
        progress.update(options.seconds ? sim.elapsed_s() : static_cast<double>(sim.steps_done()));
        if (!options.fast)
            std::this_thread::sleep_until(wall_start + std::chrono::microseconds(static_cast<int64_t>(sim.elapsed_s() * 1e6)));
    }
    const int signal = stop.received();
    if (signal == 0 && !options.seconds && !sim.flight_done())
        std::cerr << "warning: the flight did not end within " << kLongestRunS << " s; stopped at " << sim.current_step()
                  << "\n";
    if (signal == 0 && frames.failure().empty() && outputs.write_failure().empty())
        progress.update(progress_total);
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    const std::string summary = outputs.finish(wall_s, signal);
    for (size_t i = warned_before_flight; i < sim.warnings().size(); ++i)
        std::cerr << sim.warnings()[i] << "\n";
    out << summary;
    // A failed write is said first: what ended the run may be what filled the disk.
    const std::string& failure = !outputs.write_failure().empty() ? outputs.write_failure() : frames.failure();
    if (!failure.empty()) {
        std::cerr << "\n" << failure << "\nthe run ended there, after " << seconds_label(sim.elapsed_s()) << " ("
                  << counted(sim.frames(), "frame") << "); kept " << outputs.kept() << "\n";
        return 1;
    }
    if (signal == 0)
        return 0;
    std::cerr << "\n" << StopSignals::name(signal) << ": stopped after " << seconds_label(sim.elapsed_s()) << " ("
              << counted(sim.frames(), "frame") << "); kept " << outputs.kept() << "\n";
    return StopSignals::exit_code(signal);
}

int run_command(const Args& args)
{
    // Looked for anywhere in the arguments and before parsing, so help appears even beside options
    // that would be refused.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        print_run_help(std::cout, "run");
        return 0;
    }
    RunOptions options = parse_run_options(args);
    if (options.no_window)
        throw BenchError("--no-window belongs to demo");
    return run_headless(options, std::cout);
}

int demo_command(const Args& args)
{
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        print_run_help(std::cout, "demo");
        return 0;
    }
    RunOptions options = parse_run_options(args);
    options.fast = true;
    if (options.scenario_path.empty())
        options.scenario_path = kDemoScenario;  // the demo's flight, before another panel too
#if defined(GAUGEBENCH_HAS_WINDOW) && defined(_WIN32)
    const bool display = true;  // Windows always has its desktop
#elif defined(GAUGEBENCH_HAS_WINDOW)
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
#else
    const bool display = false;
#endif
    RunOptions headless = options;
    if (display && !options.no_window)
        headless.serve.clear();  // the window that follows serves the panel
    else if (!options.serve.empty())
        headless.fast = false;  // no window: the served run flies in real time
    const int status = run_headless(headless, std::cout);
#ifdef GAUGEBENCH_HAS_WINDOW
    if (status == 0 && display && !options.no_window) {
        std::cout << "opening the window (close it or press Esc to end)\n";
        // The window flies the demo again for the eye: it does not write
        // over the outputs just written.
        Args window_args;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--out" || a == "--pictures" || a == "--every" || a == "--video")
                ++i;
            else if (a != "--no-window" && a != "--fast")
                window_args.push_back(a);
        }
        if (std::find(args.begin(), args.end(), "--scenario") == args.end())
            window_args.insert(window_args.end(), {"--scenario", kDemoScenario});
        return window_command(window_args);
    }
#endif
    return status;
}

int serve_command(const Args& args)
{
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << "usage: gaugebench serve [[ADDR:]PORT] [OPTIONS]\n\n"
                     "Flies the demo panel and flight (or --panel, --scenario) in real time without a window and\n"
                     "serves the panel live to browsers: open the printed URL (default port "
                  << kDefaultServePort
                  << ", on 127.0.0.1 unless ADDR is\n"
                     "given: 0.0.0.0 for every network of this machine). Short for run --serve [ADDR:]PORT.\n\n"
                     "options:\n"
                  << run_options_help() << "  --help              this text\n";
        return 0;
    }
    Args rest = args;
    std::string address = std::to_string(kDefaultServePort);
    if (!rest.empty() && rest.front().rfind("--", 0) != 0) {
        address = rest.front();
        rest.erase(rest.begin());
    }
    RunOptions options = parse_run_options(rest);
    if (options.no_window)
        throw BenchError("--no-window belongs to demo");
    if (options.serve.empty())
        options.serve = address;
    return run_headless(options, std::cout);
}

}  // namespace gaugebench::cli
