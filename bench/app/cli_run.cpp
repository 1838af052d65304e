// gaugebench run: flies a scenario in front of a panel without a window and
// writes panel pictures, a trace and a summary. gaugebench demo: the same
// with the demo panel and flight, then the window when there is a display.
#include "bench/app/cli.h"
#include "bench/draw/panel_renderer.h"
#include "bench/draw/png_writer.h"
#include "bench/draw/video.h"
#include "bench/run/run_setup.h"
#include "bench/run/stop_signals.h"
#include "bench/run/trace.h"
#include "frame/key_events.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#if defined(_WIN32)
#include <io.h>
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

void print_run_help(std::ostream& out, const char* command)
{
    out << "usage: gaugebench " << command << " [OPTIONS]\n\n";
    if (std::string(command) == "demo")
        out << "Runs the demo panel (all 24 gauges and the window-" << panel_window::kCompassPopup
            << " popup) through the demo flight, an NDB\n"
               "approach and an ILS approach, as fast as it can, writing pictures, trace.csv and summary.txt\n"
               "to the output folder; then opens the window when a display exists (not with --no-window).\n\n";
    else
        out << "Loads a panel.cfg and its gauge modules, flies a scenario (TOML) and writes, to the output\n"
               "folder: panel pictures (PNG) at chosen times and at the end, trace.csv (per frame the main\n"
               "variables, every element value, the key events and window toggles) and summary.txt.\n"
               "Without --panel and --scenario it runs the demo.\n\n";
    out << "options:\n" << kRunOptionsHelp << (std::string(command) == "demo" ? "  --no-window         no window afterwards\n" : "")
        << "  --help              this text\n";
}

std::string seconds_label(double t)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%07.1fs", t);
    return buffer;
}

class ProgressBar {
public:
    ProgressBar(bool enabled, double total, const char* unit)
        : enabled_(enabled), terminal_(GAUGEBENCH_ISATTY(2) != 0), total_s_(std::max(total, 1e-9)), unit_(unit) {}
    void update(double done_s)
    {
        if (!enabled_)
            return;
        const int percent = std::clamp(static_cast<int>(done_s / total_s_ * 100), 0, 100);
        if (percent == last_)
            return;
        last_ = percent;
        if (terminal_) {
            const int filled = percent * 40 / 100;
            std::fprintf(stderr, "\r[%s%s] %3d%%  %.0f of %.0f %s", std::string(filled, '#').c_str(),
                         std::string(40 - filled, '.').c_str(), percent, done_s, total_s_, unit_);
            if (percent == 100)
                std::fprintf(stderr, "\n");
        } else if (percent % 10 == 0) {
            std::fprintf(stderr, "%d%% (%.0f of %.0f %s)\n", percent, done_s, total_s_, unit_);
        }
        std::fflush(stderr);
    }

private:
    bool enabled_;
    bool terminal_;
    double total_s_;
    const char* unit_;
    int last_ = -1;
};

}  // namespace

int run_headless(const RunOptions& options, std::ostream& out)
{
    namespace fs = std::filesystem;
    RunSetup setup(options);
    Simulation& sim = *setup.sim;
    for (const std::string& w : setup.panel->warnings())
        std::cerr << w << "\n";
    // The flight's checks come before it flies; what its steps find, after.
    const size_t warned_before_flight = sim.warnings().size();
    for (const std::string& w : sim.warnings())
        std::cerr << w << "\n";
    if (!options.seconds && setup.scenario.flight.empty())
        throw BenchError(setup.scenario.path + ": the scenario has no flight; give --seconds");
    std::error_code ec;
    fs::create_directories(options.out_dir, ec);
    if (ec || !fs::is_directory(options.out_dir))
        throw BenchError(options.out_dir + ": cannot create the output folder");

    std::set<double> picture_times(options.picture_times.begin(), options.picture_times.end());
    picture_times.insert(setup.scenario.picture_times_s.begin(), setup.scenario.picture_times_s.end());
    const double limit_s = options.seconds.value_or(kLongestRunS);
    if (options.picture_every_s > 0)
        for (double t = options.picture_every_s; t <= limit_s && picture_times.size() < 100000; t += options.picture_every_s)
            picture_times.insert(t);

    RenderOptions render;
    render.night = options.night;
    std::vector<std::string> pictures;
    PanelRenderer renderer;  // kept between pictures: each draws only what changed since the last
    auto take_picture = [&](const std::string& name) {
        const std::string path = options.out_dir + "/" + name + ".png";
        renderer.update(*setup.panel, setup.bench, render);
        const std::vector<uint8_t> png = encode_png(renderer.image());
        write_file_whole(path, std::string(png.begin(), png.end()));
        pictures.push_back(path);
    };

#if !defined(_WIN32)
    // A picture of every frame; the Windows build refused --video in parse_run_options.
    std::unique_ptr<VideoWriter> video;
    if (!options.video_path.empty()) {
        int width = 0, height = 0;
        setup.panel->screen_size(width, height);
        video = std::make_unique<VideoWriter>(options.video_path, width, height);
    }
#endif

    const StopSignals stop;
    TraceWriter trace(options.out_dir + "/trace.csv", *setup.panel, setup.bench);
    if (options.seconds)
        warn_of_a_large_trace(*options.seconds, trace.columns().size());
    // Progress in seconds when the run has a length, else in flight steps.
    const double progress_total = options.seconds ? limit_s : static_cast<double>(setup.scenario.flight.size());
    ProgressBar progress(options.progress, progress_total, options.seconds ? "s" : "steps");
    const auto wall_start = std::chrono::steady_clock::now();
    auto next_picture = picture_times.begin();
    std::map<uint32_t, std::pair<uint64_t, uint32_t>> event_counts;  // id -> count, last value
    std::vector<std::string> toggles;
    double min_height = 1e9;
    while (stop.received() == 0) {
        if (options.seconds ? sim.elapsed_s() + 1e-9 >= limit_s : (sim.flight_done() || sim.elapsed_s() >= limit_s))
            break;
        sim.step_frame();
        trace.write_frame(sim);
        if (sim.frames() == 1)  // the needles stand where the gauges put them, not at rest
            take_picture("panel_start");
        for (const KeyEvent& k : sim.frame_events()) {
            auto& c = event_counts[k.id];
            ++c.first;
            c.second = k.value;
        }
        for (const WindowToggle& t : sim.frame_toggles())
            toggles.push_back("window " + std::to_string(t.window_id) + (t.now_shown ? " shown" : " hidden") +
                              " at " + seconds_label(sim.elapsed_s()));
        min_height = std::min(min_height, sim.aircraft().altitude_m - sim.aircraft().ground_elevation_m);
#if !defined(_WIN32)
        if (video) {
            renderer.update(*setup.panel, setup.bench, render);
            video->add_frame(renderer.argb(), renderer.width(), renderer.height());
        }
#endif
        for (const std::string& name : sim.take_picture_requests())
            take_picture(name);
        while (next_picture != picture_times.end() && sim.elapsed_s() + 1e-9 >= *next_picture) {
            take_picture("panel_" + seconds_label(*next_picture));
            ++next_picture;
        }
        progress.update(options.seconds ? sim.elapsed_s() : static_cast<double>(sim.steps_done()));
        if (!options.fast)
            std::this_thread::sleep_until(wall_start + std::chrono::microseconds(static_cast<int64_t>(sim.elapsed_s() * 1e6)));
    }
    const int signal = stop.received();
    if (sim.frames() == 0 && signal == 0)
        take_picture("panel_start");
    if (signal == 0 && !options.seconds && !sim.flight_done())
        std::cerr << "warning: the flight did not end within " << kLongestRunS << " s; stopped at " << sim.current_step()
                  << "\n";
    if (signal == 0) {
        progress.update(progress_total);
        take_picture("panel_end");
    }
    trace.finish();
#if !defined(_WIN32)
    if (video)
        video->finish();
#endif
    const double wall_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();

    std::ostringstream summary;
    const AircraftState& a = sim.aircraft();
    const Radios& r = sim.radios();
    size_t gauges = 0;
    for (const PanelWindow& w : setup.panel->windows())
        gauges += w.gauges.size();
    summary << "panel:     " << setup.options.panel_path << " (" << setup.panel->windows().size() << " windows, " << gauges
            << " gauges)\n"
            << "scenario:  " << setup.options.scenario_path << "\n";
    char line[256];
    std::snprintf(line, sizeof line, "simulated: %.1f s (%llu frames) in %.1f s of wall time\n", sim.elapsed_s(),
                  static_cast<unsigned long long>(sim.frames()), wall_s);
    summary << line << "flight:    "
            << (signal != 0                ? std::string("interrupted by ") + StopSignals::name(signal) + " at " + sim.current_step()
                : sim.flight_done() ? "finished"
                                    : "stopped at " + sim.current_step())
            << "\n";
    std::snprintf(line, sizeof line,
                  "aircraft:  heading %.1f, altitude %.1f m, %.1f m above the ground (lowest %.1f m), %.0f km/h\n",
                  a.heading_deg, a.altitude_m, a.altitude_m - a.ground_elevation_m, min_height, a.airspeed_kmh);
    summary << line;
    std::snprintf(line, sizeof line, "radios:    COM %.3f MHz, NAV %.2f MHz, ADF %d kHz (audio %s), pressure %.2f inHg\n",
                  r.com_khz / 1000.0, r.nav_khz / 1000.0, r.adf_khz, r.adf_audio ? "on" : "off", r.pressure_inhg);
    summary << line << "events:\n";
    for (const auto& [id, c] : event_counts)
        summary << "  " << id << ": " << c.first << " times, last value " << c.second << "\n";
    summary << "window toggles:" << (toggles.empty() ? " none" : "") << "\n";
    for (const std::string& t : toggles)
        summary << "  " << t << "\n";
    summary << "pictures:\n";
    for (const std::string& p : pictures)
        summary << "  " << p << "\n";
#if !defined(_WIN32)
    if (video)
        summary << "video:     " << video->path() << " (" << video->description() << ")\n";
#endif
    summary << "trace:     " << options.out_dir << "/trace.csv (" << trace.columns().size() << " columns)\n";
    std::vector<std::string> warnings = setup.panel->warnings();
    warnings.insert(warnings.end(), sim.warnings().begin(), sim.warnings().end());
    for (const auto& [token, count] : setup.bench.variables().unknown_lookups())
        warnings.push_back("warning: gauges looked up token " + std::to_string(token) + ", which the bench does not know (" +
                           std::to_string(count) + " times)");
    summary << "warnings:" << (warnings.empty() ? " none" : "") << "\n";
    for (const std::string& w : warnings)
        summary << "  " << w << "\n";
    write_file_whole(options.out_dir + "/summary.txt", summary.str());
    for (size_t i = warned_before_flight; i < sim.warnings().size(); ++i)
        std::cerr << sim.warnings()[i] << "\n";
    out << summary.str();
    if (signal == 0)
        return 0;
    std::cerr << "\n" << StopSignals::name(signal) << ": stopped after " << seconds_label(sim.elapsed_s()) << " ("
              << sim.frames() << " frames); kept " << options.out_dir << "/trace.csv (every frame run), summary.txt and "
              << pictures.size() << (pictures.size() == 1 ? " picture" : " pictures") << "\n";
    return StopSignals::exit_code(signal);
}

int run_command(const Args& args)
{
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
    const int status = run_headless(options, std::cout);
#ifdef GAUGEBENCH_HAS_WINDOW
    const bool display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
    if (status == 0 && display && !options.no_window) {
        std::cout << "opening the window (close it or press Esc to end)\n";
        Args window_args;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--video")
                ++i;  // the flight's video is written; the window does not write over it
            else if (args[i] != "--no-window" && args[i] != "--fast")
                window_args.push_back(args[i]);
        }
        return window_command(window_args);
    }
#endif
    return status;
}

}  // namespace gaugebench::cli
