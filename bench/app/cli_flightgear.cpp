// gaugebench flightgear: flies a panel on FlightGear's live data, in the
// window or headless, and tunes FlightGear from the panel's radios. It starts
// fgfs itself (or, with --connect, listens for one the user started), waits
// for its first packet, runs the frames as `run` and `window` do with
// FlightGear as the world, and stops fgfs at the end.
#include "bench/app/cli.h"
#include "bench/host/number_text.h"
#include "bench/host/path_text.h"
#include "bench/app/window.h"
#include "bench/run/run_outputs.h"
#include "bench/serve/serve_limits.h"
#include "bench/world/flightgear_process.h"
#include "bench/world/flightgear_recording.h"
#include "bench/world/flightgear_udp.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>

#ifndef GAUGEBENCH_SOURCE_FLIGHTGEAR_DIR
// The build can define this as a second place for protocol_folder to look, after the folder beside
// the executable.
#define GAUGEBENCH_SOURCE_FLIGHTGEAR_DIR ""
#endif

namespace gaugebench::cli {
namespace {

// With --connect the user starts fgfs separately, so both sides must agree on ports beforehand.
// These fixed numbers are also what --print-fgfs-args prints.
constexpr uint16_t kDefaultPort = 5750;       // FlightGear -> bench, with --connect
constexpr uint16_t kDefaultInputPort = 5751;  // bench -> FlightGear, with --connect
constexpr double kDefaultWaitS = 180;
constexpr size_t kLogLinesShown = 15;

// FlightGear without its out-of-window drawing (which crashes software
// OpenGL and costs most of its time), sound, downloads and traffic; frames
// capped at twice the packet rate, since packets go out from its main loop.
const char* const kQuietFgfs[] = {
    "--prop:/sim/rendering/draw-otw=false", "--prop:/sim/rendering/draw-mask/terrain=false",
    "--prop:/sim/rendering/draw-mask/models=false", "--prop:/sim/rendering/draw-mask/aircraft=false",
    "--prop:/sim/rendering/draw-mask/clouds=false", "--prop:/sim/rendering/shaders/quality-level=0",
    "--max-fps=36", "--geometry=320x240", "--disable-splash-screen", "--disable-sound", "--disable-terrasync",
    "--disable-real-weather-fetch", "--disable-ai-traffic", "--disable-ai-models", "--disable-hud", "--disable-panel",
    "--disable-clouds", "--disable-clouds3d", "--fog-fastest", "--timeofday=noon"};

// The flight when none is given after "--": the Cessna 8 nm out on the ILS of
// Keflavik's runway 10, NAV1 on that ILS, the ADF on the Keflavik NDB "KF".
// Nobody flies it, so FlightGear's own generic autopilot (loaded beside the
// c172p's, whose KAP140 resets its modes as it powers up) holds the
// approach's true heading, 090, and 2500 ft; left alone the Cessna rolls
// into a 30-40 degree left bank after about 10 s and circles.
const char* const kDefaultFlight[] = {
    "--aircraft=c172p", "--airport=BIKF", "--runway=10", "--offset-distance=8", "--altitude=2500", "--vc=100",
    "--in-air", "--nav1=109.50", "--adf1=392", "--com1=118.30",
    "--prop:/sim/systems/autopilot[10]/path=Aircraft/Generic/generic-autopilot-helper.xml",
    "--prop:/sim/systems/autopilot[11]/path=Aircraft/Generic/generic-autopilot.xml",
    "--prop:/autopilot/settings/true-heading-deg=90", "--prop:/autopilot/locks/heading=true-heading-hold",
    "--prop:/autopilot/settings/target-altitude-ft=2500", "--prop:/autopilot/locks/altitude=altitude-hold"};

const char* const kHelp =
    "usage: gaugebench flightgear [OPTIONS] [-- FGFS ARGUMENTS...]\n\n"
    "Flies a panel (default: the demo panel) on FlightGear's live data: every host variable the gauges\n"
    "read comes from FlightGear, and the panel's radios (ADF, COM, NAV, pressure setting) tune it. It\n"
    "starts fgfs itself (under xvfb-run, without its 3D view), passing on the arguments after \"--\" (default:\n"
    "a Cessna 172 on the ILS of Keflavik, BIKF, runway 10, FlightGear's autopilot holding heading 090 and\n"
    "2500 ft), waits for the first packet and stops fgfs at the end. The scenario's clicks and keys still\n"
    "run (default: switch on the instruments, tune the ADF to 392 kHz, then switch it to channel 2, set\n"
    "to 355 kHz); its aircraft, stations and flight steps give way to FlightGear's.\n\n"
    "options:\n"
    "  --no-window         headless: pictures, trace.csv and summary.txt to --out, as `run` (needs --seconds)\n"
    "  --seconds T         simulated seconds to run, counted from the first packet\n"
    "  --fgfs PATH         the fgfs program (default: on PATH, else /usr/games/fgfs)\n"
    "  --connect           start no fgfs: listen for one started with --print-fgfs-args' arguments\n"
    "  --print-fgfs-args   print the arguments that make an fgfs talk to the bench, and end\n"
    "  --listen ADDRESS    IPv4 address to listen on and send to (default 127.0.0.1)\n"
    "  --port N            UDP port FlightGear sends to (default 5750 with --connect, else a free one)\n"
    "  --input-port N      UDP port FlightGear reads input from (default 5751 with --connect, else a free one)\n"
    "  --wait S            seconds to wait for the first packet (default 180; a cold start takes a while)\n"
    "  --record FILE       keep the session: every datagram read and sent, with its frame (replay it with\n"
    "                      gaugebench replay FILE; written as it goes, so a killed bench leaves all but its last second)\n"
    "  --panel, --codepage, --scenario, --modules, --out, --pictures, --every, --night, --quiet, --video as for run\n"
    "  --serve [ADDR:]PORT the panel live to browsers, as for run\n"
    GAUGEBENCH_SERVE_LIMITS_HELP
    "  --help              this text\n";

struct FlightgearOptions {
    RunOptions run;
    bool window_outputs = false;  // the window writes files only when asked
    std::string fgfs;
    bool connect = false;
    bool print_args = false;
    std::string listen = "127.0.0.1";
    std::optional<uint16_t> port, input_port;
    double wait_s = kDefaultWaitS;
    std::string record_path;
    std::vector<std::string> fgfs_args;  // after "--"
};

FlightgearOptions parse_options(const Args& args)
{
    FlightgearOptions o;
    const auto dashes = std::find(args.begin(), args.end(), "--");
    const Args ours(args.begin(), dashes);
    if (dashes != args.end())
        o.fgfs_args.assign(dashes + 1, args.end());
    Args extra;
    o.run = parse_run_options(ours, &extra);
    o.window_outputs = asks_for_outputs(ours);
    if (o.run.scenario_path.empty())
        o.run.scenario_path = demo_folder() + "/flightgear.toml";
    constexpr NumberRange kPort{"a UDP port", 1, 65535, true};
    for (size_t i = 0; i < extra.size(); ++i) {
        const std::string& a = extra[i];
        if (a == "--fgfs")
            o.fgfs = option_value(extra, i);
        else if (a == "--connect")
            o.connect = true;
        else if (a == "--print-fgfs-args")
            o.print_args = true;
        else if (a == "--listen")
            o.listen = option_value(extra, i);
        else if (a == "--port")
            o.port = static_cast<uint16_t>(number_argument(a, option_value(extra, i), kPort));
        else if (a == "--input-port")
            o.input_port = static_cast<uint16_t>(number_argument(a, option_value(extra, i), kPort));
        else if (a == "--record")
            o.record_path = option_value(extra, i);
        else if (a == "--wait")
            o.wait_s = number_argument(a, option_value(extra, i), {"seconds", 1, 1e6});
        else
            throw unknown_argument(ours, a);
    }
    if (o.run.fast)
        throw BenchError("--fast: FlightGear flies in real time");
    if (o.run.no_window && !o.run.seconds)
        throw BenchError("--no-window needs --seconds (FlightGear's flight does not end by itself)");
    if (o.connect && !o.fgfs_args.empty())
        throw BenchError("arguments after \"--\" go to the fgfs the bench starts; with --connect give them to yours");
    return o;
}

bool has_protocol(const std::string& folder)
{
    // Both directions are needed, so a folder with only one of the two files does not count.
    return std::filesystem::is_regular_file(folder + "/Protocol/gaugebench-out.xml") &&
           std::filesystem::is_regular_file(folder + "/Protocol/gaugebench-in.xml");
}

// The folder holding Protocol/gaugebench-*.xml, given to fgfs as an extra
// data root (--data=), since fgfs reads protocols only from its data roots.
std::string protocol_folder()
{
    const std::string beside = executable_folder() + "/flightgear";
    // The path is made absolute because an fgfs started from the printed arguments may run in
    // another working directory.
    if (has_protocol(beside))
        return std::filesystem::absolute(beside).string();
    if (has_protocol(GAUGEBENCH_SOURCE_FLIGHTGEAR_DIR))
        return GAUGEBENCH_SOURCE_FLIGHTGEAR_DIR;
    throw BenchError("the bench's FlightGear protocol is missing (looked in " + beside + "/Protocol)");
}

// What makes any fgfs talk to the bench.
std::vector<std::string> protocol_args(const std::string& host, uint16_t port, uint16_t input_port)
{
    // The directions are FlightGear's: "out" goes to the port the bench listens on, "in" is the
    // port the bench sends to. The 18 is the packet rate per second, and kQuietFgfs caps the
    // frames at 36 to match, so change the two together.
    return {"--data=" + protocol_folder(),
            "--generic=socket,out,18," + host + "," + std::to_string(port) + ",udp,gaugebench-out",
            "--generic=socket,in,18," + host + "," + std::to_string(input_port) + ",udp,gaugebench-in",
            // The c172p's ADF starts in antenna mode, which never reports a station.
            "--prop:/instrumentation/adf[0]/adf-btn=true"};
}

std::string fgfs_failure(FgfsProcess& fgfs, const std::string& when)
{
    // Puts the end of fgfs's output into the error itself and names the log for the rest. It
    // serves both failures before the first packet and failures during the run, with `when`
    // telling them apart.
    std::ostringstream message;
    message << "fgfs " << fgfs.how_it_ended() << " " << when << "; its last lines:\n";
    for (const std::string& line : fgfs.last_lines(kLogLinesShown))
        message << "  | " << line << "\n";
    message << "(all of its output: " << fgfs.log_path() << ")";
    return message.str();
}

// Waits for FlightGear's first good packet; throws when fgfs ends first or the wait runs out.
void wait_for_first_packet(UdpPort& port, FlightgearSource& source, FgfsProcess* fgfs, const FlightgearOptions& o)
{
    const auto start = std::chrono::steady_clock::now();
    double next_note_s = 10;
    std::cerr << "waiting for FlightGear's first packet on " << o.listen << ":" << port.port() << " (up to " << o.wait_s
              << " s)\n";
    while (true) {
        port.wait(0.25);
        if (source.poll(0))
            break;
        if (fgfs != nullptr && !fgfs->running())
            throw BenchError(fgfs_failure(*fgfs, "before its first packet"));
        const double waited_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (waited_s >= o.wait_s) {
            std::string message = "no packet from FlightGear on " + o.listen + ":" + std::to_string(port.port()) +
                                  " within " + std::to_string(static_cast<int>(o.wait_s)) + " s (--wait)";
            if (fgfs != nullptr) {
                message += "; fgfs's last lines:\n";
                for (const std::string& line : fgfs->last_lines(kLogLinesShown))
                    message += "  | " + line + "\n";
                message += "(all of its output: " + fgfs->log_path() + ")";
            } else {
                message += "; start fgfs with the arguments of gaugebench flightgear --print-fgfs-args";
            }
            throw BenchError(message);
        }
        if (waited_s >= next_note_s) {
            std::cerr << "  still waiting (" << static_cast<int>(waited_s) << " s; " << counted(source.blanks(), "blank packet")
                      << " while FlightGear starts)\n";
            next_note_s += 10;
        }
    }
    std::cerr << "FlightGear is streaming\n";
}

// Where fgfs's output goes, kept after the run: fgfs.log in the output
// folder (made for it, as the run's other files), replaced by the next run
// as they are.
std::string fgfs_log_path(const std::string& out_dir)
{
    return path_in(made_folder(out_dir, "fgfs.log"), "fgfs.log");
}

std::unique_ptr<FgfsProcess> start_fgfs(const FlightgearOptions& o, uint16_t port, uint16_t input_port)
{
    FgfsLaunch launch;
    launch.fgfs = o.fgfs;
    launch.args.assign(std::begin(kQuietFgfs), std::end(kQuietFgfs));
    const std::vector<std::string> protocol = protocol_args(o.listen, port, input_port);
    launch.args.insert(launch.args.end(), protocol.begin(), protocol.end());
    if (o.fgfs_args.empty())
        launch.args.insert(launch.args.end(), std::begin(kDefaultFlight), std::end(kDefaultFlight));
    else
        launch.args.insert(launch.args.end(), o.fgfs_args.begin(), o.fgfs_args.end());
    launch.log_path = fgfs_log_path(o.run.out_dir);
    auto fgfs = std::make_unique<FgfsProcess>(launch);
    std::cerr << "started fgfs (its output: " << launch.log_path << ")\n";
    return fgfs;
}

std::string utc_now()
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// What a replay needs to fly the session again, and when and how it was flown.
RecordingHeader recording_header(const FlightgearOptions& o)
{
    RecordingHeader header = recorded_run_paths(o.run);
    header["recorded"] = utc_now();
    header["fgfs"] = o.connect ? "connected to a running fgfs" : "started by the bench";
    return header;
}

// Tells, once the run is over, how FlightGear's going away ended it; the exit code.
int report_fgfs_end(FgfsProcess& fgfs, const RunOptions& run, bool wrote_outputs)
{
    std::cerr << fgfs_failure(fgfs, "during the run") << "\n";
    if (wrote_outputs)
        std::cerr << "the run ended there; kept " << path_in(run.out_dir, "trace.csv")
                  << " (every frame run), trace_columns.csv, summary.txt and its pictures\n";
    return 1;
}

}  // namespace

int flightgear_command(const Args& args)
{
    const auto dashes = std::find(args.begin(), args.end(), "--");  // what follows is fgfs's
    if (std::find(args.begin(), dashes, "--help") != dashes) {
        std::cout << kHelp;
        return 0;
    }
    const FlightgearOptions o = parse_options(args);
    const bool fixed_ports = o.connect || o.print_args;
    const uint16_t input_port = o.input_port.value_or(fixed_ports ? kDefaultInputPort : free_udp_port(o.listen));
    if (o.print_args) {
        const std::vector<std::string> protocol = protocol_args(o.listen, o.port.value_or(kDefaultPort), input_port);
        for (size_t i = 0; i < protocol.size(); ++i)
            std::cout << (i ? " " : "") << "'" << protocol[i] << "'";
        std::cout << "\n";
        return 0;
    }
    if (!o.run.no_window)
        check_window_display();  // before fgfs starts for it
    UdpPort port(o.listen, o.port.value_or(fixed_ports ? kDefaultPort : 0), o.listen, input_port);
    std::unique_ptr<RecordingWriter> recording;
    std::unique_ptr<RecordingPort> recording_port;
    if (!o.record_path.empty()) {
        recording = std::make_unique<RecordingWriter>(o.record_path, recording_header(o));
        recording_port = std::make_unique<RecordingPort>(port, *recording);
    }
    FlightgearSource source(recording_port ? static_cast<DatagramPort&>(*recording_port) : port);
    std::unique_ptr<FgfsProcess> fgfs;
    if (!o.connect) {
        fgfs = start_fgfs(o, port.port(), input_port);
        source.set_failure_check([&fgfs] { return fgfs->running() ? std::string() : fgfs_failure(*fgfs, "during the run"); });
    } else {
        source.set_link_notes([](const std::string& line) { std::cerr << line << "\n"; });
    }
    wait_for_first_packet(port, source, fgfs.get(), o);

    RunOptions run = o.run;
    run.feed = &source;
    int status = 0;
    if (run.no_window) {
        status = run_headless(run, std::cout);
    } else {
        RunSetup setup(run);
        for (const std::string& w : setup.warnings_before_the_flight(false))
            std::cerr << w << "\n";
        WindowOptions window;
        window.write_outputs = o.window_outputs;
        status = run_window(setup, WindowScript{}, window);
    }
    if (recording) {
        recording->finish(recording_port->frame());
        std::cerr << "recorded the session in " << recording->path() << " (" << counted(recording->bytes_written(), "byte")
                  << ", " << counted(recording_port->frame(), "frame") << ")\n";
    }
    if (fgfs && !fgfs->running())  // headless, the run said so itself
        return run.no_window ? status : report_fgfs_end(*fgfs, run, o.window_outputs);
    if (fgfs) {
        fgfs->stop();
        std::cerr << "fgfs's output: " << fgfs->log_path() << "\n";
    }
    return status;
}

}  // namespace gaugebench::cli
