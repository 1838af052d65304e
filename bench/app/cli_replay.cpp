// gaugebench replay: flies a panel again on a FlightGear session kept with
// `gaugebench flightgear --record FILE`, frame for frame and with no
// FlightGear: each frame reads the datagrams the session read in that frame,
// so that the trace comes out as the session's own. A command of its own
// rather than an option of run: the recording brings its panel, scenario,
// modules and length with it, and run's flight ends with its scenario's
// steps, a recorded session with its last frame.
#include "bench/app/cli.h"
#include "bench/run/recorded_taps.h"
#include "bench/serve/serve_limits.h"
#include "bench/world/flightgear_recording.h"
#include "bench/world/link_source.h"

#include <algorithm>
#include <filesystem>
#include <cstdio>
#include <iostream>

#ifdef GAUGEBENCH_HAS_WINDOW
#include "bench/app/window.h"
#endif

namespace gaugebench::cli {
namespace {

const char* const kHelp =
    "usage: gaugebench replay FILE [OPTIONS]\n\n"
#ifdef GAUGEBENCH_HAS_FLIGHTGEAR
    "Flies a panel again on a FlightGear session kept with gaugebench flightgear --record FILE (or a\n"
#else
    // This build cannot fly on FlightGear: its FlightGear recordings come from the Linux bench.
    "Flies a panel again on a FlightGear session recorded by the Linux bench (its --record FILE; or a\n"
#endif
    "simulator session kept with gaugebench link --record FILE), frame for frame, with neither running:\n"
    "each frame gets the datagrams the session got in it, so the\n"
    "trace is the session's own, byte for byte. The panel, scenario and modules are those the recording\n"
    "names unless given. A recording cut short or damaged replays up to the damage, which is named.\n"
#ifdef GAUGEBENCH_HAS_WINDOW
    "In the window: P/Space pause, S one frame, [ and ] 10 s back and on (Shift: 60 s), and the side\n"
    "panel's slider and Go to seek to a time;\n"
    "the replay stops, paused, at the session's last frame.\n"
#endif
    "\noptions:\n"
#ifdef GAUGEBENCH_HAS_WINDOW
    "  --no-window         headless: pictures, trace.csv and summary.txt to --out, as `run`\n"
#endif
    "  --seconds T         replay only the first T seconds\n"
#ifdef GAUGEBENCH_HAS_WINDOW
    "  --click, --key, --screenshot, --frames, --scale   as for window\n"
#endif
    "  --fast              as fast as the machine allows (default: the session's pace, 18 frames a second)\n"
    "  --panel, --codepage, --scenario, --modules, --out, --pictures, --every, --night, --quiet, --video,\n"
    "  --no-trace, --token as for run\n"
    "  --serve [ADDR:]PORT the panel live to browsers, as for run (a recording's gaps say so on the pages)\n"
    "  --serve-edit        as for run\n"
    GAUGEBENCH_SERVE_LIMITS_HELP
    "  --help              this text\n";

// "at frame 1026 (57.0 s)"
std::string frame_label(uint64_t frame)
{
    char text[64];
    std::snprintf(text, sizeof text, "frame %llu (%.1f s)", static_cast<unsigned long long>(frame), frame * kFrameSeconds);
    return text;
}

std::string absolute(const std::string& path) { return std::filesystem::absolute(path).lexically_normal().string(); }

// The recording's panel, scenario and modules where the command line names none.
void take_recorded_paths(const Recording& recording, RunOptions& run)
{
    auto take = [&](std::string& option, const char* key) {
        const auto it = recording.header.find(key);
        if (option.empty() && it != recording.header.end())
            option = it->second;
    };
    take(run.panel_path, "panel");
    take(run.scenario_path, "scenario");
    take(run.modules_dir, "modules");
    if (const auto it = recording.header.find("codepage"); run.code_page == 0 && it != recording.header.end())
        run.code_page = code_page_argument("the recording's codepage", it->second);
}

// The recorded session's world: FlightGear's, or the simulator's through
// panel_link (a recording whose header says source=link). What the session
// read while it waited for the first packet is read as it was: the wait
// polls until nothing is left, past the most a frame reads.
class ReplayFeed {
public:
    explicit ReplayFeed(const Recording& recording) : port_(recording)
    {
        const auto source = recording.header.find("source");
        if (source != recording.header.end() && source->second == "link") {
            link_.emplace(port_, recorded_session(recording));
            while (port_.waiting())
                link_->poll(0);
        } else {
            flightgear_.emplace(port_);
            while (port_.waiting())
                flightgear_->poll(0);
        }
    }
    ReplayFeed(const ReplayFeed&) = delete;
    ReplayFeed& operator=(const ReplayFeed&) = delete;

    WorldFeed* feed() { return link_ ? static_cast<WorldFeed*>(&*link_) : &*flightgear_; }
    const ReplayPort& port() const { return port_; }

private:
    static uint32_t recorded_session(const Recording& recording)
    {
        const auto it = recording.header.find("session");
        const double session = it != recording.header.end()
                                   ? number_argument("the recording's session", it->second, {"a session", 1, 4294967295.0, true})
                                   : 0;
        if (session == 0)
            throw BenchError("the recording of a link session names no session");
        return static_cast<uint32_t>(session);
    }

    ReplayPort port_;
    std::optional<FlightgearSource> flightgear_;
    std::optional<LinkSource> link_;
};

void tell_divergence(const ReplayPort& port)
{
    if (const std::string d = port.divergence(); !d.empty())
        std::cerr << "note: " << d << "; the session had input the replay does not make (a click in its window, say), "
                     "so from there the replay may differ from it\n";
}

// Where a damaged recording stopped and what is replayed of it, for the terminal and the summary.
std::string damage_note(const std::string& path, const Recording& recording)
{
    return path + ": " + recording.damage + "; replaying what came before, up to " + frame_label(recording.last_frame());
}

// One flight of a recording: its feed (the summary saying where a damaged
// one stopped), the run set up on it, and the taps of the session's pages
// pressed again at their frames.
struct ReplayFlight {
    ReplayFlight(const std::string& path, const Recording& recording, RunOptions run) :
        feed(recording), setup(on_the_feed(std::move(run), path, recording)), taps(recording, *setup.sim)
    {
        setup.options.recorded_taps = &taps;
    }

    ReplayFeed feed;
    RunSetup setup;
    ReplayedTaps taps;

private:
    RunOptions on_the_feed(RunOptions run, const std::string& path, const Recording& recording)
    {
        if (!recording.damage.empty())
            feed.feed()->add_summary_note("recording: " + damage_note(path, recording));
        run.feed = feed.feed();
        return run;
    }
};

#ifdef GAUGEBENCH_HAS_WINDOW
// The window, started afresh (and run up to the time) whenever it seeks back.
struct ReplayWindowOptions {
    WindowScript script;  // screenshots and the frame to close at
    WindowOptions window;
};

int replay_in_window(const std::string& path, const Recording& recording, RunOptions run, ReplayWindowOptions o)
{
    WindowReplay replay;
    replay.frames = recording.last_frame();
    WindowOptions& window = o.window;
    window.replay = &replay;
    check_window_display();
    while (true) {
        ReplayFlight flight(path, recording, run);
        for (const std::string& w : flight.setup.warnings_before_the_flight(false))
            std::cerr << w << "\n";
        const int status = run_window(flight.setup, o.script, window);
        if (!replay.seek_back_to) {
            tell_divergence(flight.feed.port());
            return status;
        }
        replay.start_at_s = *replay.seek_back_to;
        replay.seek_back_to.reset();
    }
}
#endif

}  // namespace

std::map<std::string, std::string> recorded_run_paths(const RunOptions& run)
{
    std::map<std::string, std::string> header;
    header["panel"] = absolute(run.panel_path.empty() ? demo_folder() + "/panel.cfg" : run.panel_path);
    const bool named = run.scenario_path == kDemoScenario || run.scenario_path == kPlainScenario;
    header["scenario"] = named ? run.scenario_path : absolute(run.scenario_path);
    header["modules"] = absolute(run.modules_dir.empty() ? executable_folder() : run.modules_dir);
    if (run.code_page != 0)
        header["codepage"] = std::to_string(run.code_page);
    return header;
}

int replay_command(const Args& args)
{
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << kHelp;
        return 0;
    }
    Args extra;
    RunOptions run = parse_run_options(args, &extra);
    std::string path;
#ifdef GAUGEBENCH_HAS_WINDOW
    ReplayWindowOptions window;
    window.window.write_outputs = asks_for_outputs(args);
#endif
    for (size_t i = 0; i < extra.size(); ++i) {
        const std::string& a = extra[i];
#ifdef GAUGEBENCH_HAS_WINDOW
        if (parse_window_option(extra, i, window.script, window.window))
            continue;
#endif
        if (!a.empty() && a[0] == '-')
            throw unknown_argument(args, a);
        if (!path.empty()) {
            const std::string split = split_path_text(args, a);
            throw BenchError(!split.empty() ? split : "one recording at a time: '" + a + "'");
        }
        path = a;
    }
    if (path.empty())
        throw BenchError("give the recording to replay (see --help)");

    const Recording recording = read_recording_file(path);
    const uint64_t frames = recording.last_frame();
    if (!recording.damage.empty())
        std::cerr << damage_note(path, recording) << "\n";
    take_recorded_paths(recording, run);
    const double length_s = static_cast<double>(frames) * kFrameSeconds;
    if (run.seconds && *run.seconds > length_s + 1e-9)
        std::cerr << "--seconds " << *run.seconds << ": the recording holds " << frame_label(frames) << "; replaying all of it\n";
    if (!run.seconds || *run.seconds > length_s)
        run.seconds = length_s;  // the same product as the frames' elapsed time: the last frame is the session's
#ifdef GAUGEBENCH_HAS_WINDOW
    if (!run.no_window) {
        if (!run.seconds || *run.seconds >= length_s)
            run.seconds.reset();  // the window stays open at the end, for seeking back
        return replay_in_window(path, recording, run, window);
    }
#endif
    ReplayFlight flight(path, recording, run);
    const int status = run_headless(flight.setup, std::cout, nullptr);
    tell_divergence(flight.feed.port());
    return status;
}

}  // namespace gaugebench::cli
