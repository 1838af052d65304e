// gaugebench link: flies a panel on the simulator itself, through the Link
// gauge of panel_link running inside it (link/PROTOCOL.md): every host
// variable the gauges read comes from the simulator, frame by frame, and the
// key events the panel sends go to it. In the window or headless; one bench
// frame per simulator frame.
#include "bench/app/cli.h"
#include "bench/host/number_text.h"
#include "bench/run/run_outputs.h"
#include "bench/world/flightgear_recording.h"
#include "bench/world/flightgear_udp.h"
#include "bench/world/link_source.h"

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <random>

namespace gaugebench::cli {
namespace {

// Turns the command line into LinkOptions, opens a UDP port to the simulator and hands the
// LinkSource built on it to the bench's headless or window run as its feed. The order matters: the
// options are checked before the port opens, the first frame must have come before a run starts,
// and the frame wait is set on the source before that run. With --record a RecordingPort sits
// between the source and the UDP port, and the recording is finished with that port's frame count
// once the run has returned. Bad arguments and a silent simulator both end in a BenchError.
constexpr double kDefaultWaitS = 60;
// Before a frame, how long the bench waits for the simulator's next one:
// headless it runs on the simulator's frames (a frame and a half, then it
// holds the last values); in the window it keeps its own pace as well.
constexpr double kHeadlessFrameWaitS = 1.5 * kFrameSeconds;
constexpr double kWindowFrameWaitS = 0.5 * kFrameSeconds;

// The defaults in this text are typed out, so a change to kDefaultWaitS or link_wire::kDefaultPort
// has to be repeated here by hand.
const char* const kHelp =
    "usage: gaugebench link HOST[:PORT] [OPTIONS]\n\n"
    "Flies a panel (default: the demo panel) on the simulator itself, through the Link gauge of\n"
    "panel_link.gau running in its panel (gauge99=panel_link!Link, 0, 0, 16, 16, port=5760): every host\n"
    "variable the gauges read comes from the simulator, one bench frame per simulator frame, and the key\n"
    "events the panel sends (COM, NAV, ADF, pressure setting) go to it, each exactly once. A lost datagram\n"
    "holds the last values and is counted. The panel's switches and breakers are the screen's own. The\n"
    "scenario's clicks and keys still run (default: switch the instruments on); its aircraft, stations and\n"
    "flight steps give way to the simulator's. PORT defaults to 5760.\n\n"
    "options:\n"
    "  --no-window         headless: pictures, trace.csv and summary.txt to --out, as `run` (needs --seconds)\n"
    "  --seconds T         bench seconds to run (18 frames a second), counted from the first frame\n"
    "  --wait S            seconds to wait for the simulator's first frame (default 60)\n"
    "  --record FILE       keep the session: every datagram read and sent, with its frame (replay it with\n"
    "                      gaugebench replay FILE)\n"
    "  --panel, --scenario, --modules, --out, --pictures, --every, --night, --quiet, --serve as for run\n"
    "  --help              this text\n";

// What parse_options hands to link_command. An empty host means that no address has been read yet,
// which is also how a second address is noticed; an empty record_path means no recording.
struct LinkOptions {
    RunOptions run;
    // Used on the window path alone, where it becomes the window's write_outputs.
    bool window_outputs = false;
    std::string host;
    uint16_t port = link_wire::kDefaultPort;
    double wait_s = kDefaultWaitS;
    std::string record_path;
};

// "HOST" or "HOST:PORT".
void parse_address(const std::string& text, LinkOptions& o)
{
    const size_t colon = text.rfind(':');
    o.host = text.substr(0, colon);
    if (colon != std::string::npos)
        o.port = static_cast<uint16_t>(number_argument("the simulator's port", text.substr(colon + 1),
                                                       {"a UDP port", 1, 65535, true}));
    // Catches text such as :5760, where a port is given but nothing stands before the colon.
    if (o.host.empty())
        throw BenchError("'" + text + "': give the simulator's address, e.g. 127.0.0.1:5760");
}

LinkOptions parse_options(const Args& args)
{
    LinkOptions o;
    Args extra;
    // What the shared parser does not take as its own lands in extra, so the loop below deals only
    // with the address and link's own options.
    o.run = parse_run_options(args, &extra);
    o.window_outputs = asks_for_outputs(args);
    if (o.run.scenario_path.empty())
        o.run.scenario_path = demo_folder() + "/link.toml";
    for (size_t i = 0; i < extra.size(); ++i) {
        const std::string& a = extra[i];
        if (a == "--record")
            o.record_path = option_value(extra, i);
        else if (a == "--wait")
            o.wait_s = number_argument(a, option_value(extra, i), {"seconds", 1, 1e6});
        else if (!a.empty() && a[0] == '-')
            throw BenchError("unknown option '" + a + "' (see --help)");
        else if (!o.host.empty())
            throw BenchError("one simulator at a time: '" + a + "'");
        else
            parse_address(a, o);
    }
    if (o.host.empty())
        throw BenchError("give the simulator's address, e.g. gaugebench link 127.0.0.1:5760 (see --help)");
    // Refused from the user, although link_command sets the same flag itself for a headless run.
    if (o.run.fast)
        throw BenchError("--fast: the bench runs on the simulator's frames");
    if (o.run.no_window && !o.run.seconds)
        throw BenchError("--no-window needs --seconds (the simulator's flight does not end by itself)");
    return o;
}

uint32_t new_session()
{
    std::random_device random;
    uint32_t session = 0;
    // Starts at 0 and draws again whenever 0 comes up, so the session number returned is never
    // zero.
    while (session == 0)
        session = random();
    return session;
}

// Subscribes every second until the first frame comes; throws when the wait runs out.
void wait_for_first_frame(UdpPort& port, LinkSource& source, const LinkOptions& o)
{
    // A steady clock, so that setting the system time during the wait neither shortens nor
    // lengthens it.
    const auto start = std::chrono::steady_clock::now();
    std::cerr << "waiting for the simulator's first frame from " << o.host << ":" << o.port << " (up to " << o.wait_s
              << " s)\n";
    double next_subscribe_s = 0;
    while (true) {
        // Taken once per round, before the wait, and used for both the subscription and the
        // deadline. With --wait 60, a round begun at 59.9 s is followed by another, and the error
        // comes only after that one's wait and poll.
        const double waited_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (waited_s >= next_subscribe_s) {
            port.send(source.subscription());
            // Steps on from the planned time and not from now, so late rounds do not push the
            // schedule back. It begins at 0, so the first subscription goes out at once.
            next_subscribe_s += kLinkSubscribeEveryS;
        }
        port.wait(0.25);
        // Polled before the deadline test, so a frame that arrives during the last wait still
        // counts.
        if (source.poll(0))
            break;
        if (waited_s >= o.wait_s)
            throw BenchError("no frame from the simulator at " + o.host + ":" + std::to_string(o.port) + " within " +
                             std::to_string(static_cast<int>(o.wait_s)) +
                             " s (--wait); is panel_link!Link on its main panel, its lamp amber, and this address "
                             "allowed (allow= in its parameter string)?");
    }
    std::cerr << "the simulator is sending (its frame " << source.simulator_frame() << ")\n";
}

// A replay flies the recording on the link's frames (source=link) of this bench's session.
RecordingHeader recording_header(const LinkOptions& o, uint32_t session)
{
    RecordingHeader header = recorded_run_paths(o.run);
    header["source"] = "link";
    header["link"] = o.host + ":" + std::to_string(o.port);
    // This must be the number the LinkSource was built with; link_command passes the same value to
    // both.
    header["session"] = std::to_string(session);
    return header;
}

}  // namespace

int link_command(const Args& args)
{
    // Looked for anywhere in the arguments and before they are parsed, so the help also appears
    // when the rest of the line is invalid.
    if (std::find(args.begin(), args.end(), "--help") != args.end()) {
        std::cout << kHelp;
        return 0;
    }
    const LinkOptions o = parse_options(args);
    if (!o.run.no_window)
        check_window_display();
    const bool loopback = o.host.rfind("127.", 0) == 0;
    UdpPort port(loopback ? "127.0.0.1" : "0.0.0.0", 0, o.host, o.port);
    port.read_only_from_peer();  // frames from the simulator's address and port alone
    const uint32_t session = new_session();
    // Both stay null without --record. They are declared after the port and before the source
    // because destruction runs in reverse: the source goes before the port it was built on, and
    // the recording port before the writer.
    std::unique_ptr<RecordingWriter> recording;
    std::unique_ptr<RecordingPort> recording_port;
    if (!o.record_path.empty()) {
        recording = std::make_unique<RecordingWriter>(o.record_path, recording_header(o, session));
        recording_port = std::make_unique<RecordingPort>(port, *recording);
    }
    // The cast gives both arms of the conditional one type, since RecordingPort and UdpPort are
    // different classes.
    LinkSource source(recording_port ? static_cast<DatagramPort&>(*recording_port) : port, session);
    source.set_link_notes([](const std::string& line) { std::cerr << line << "\n"; });
    wait_for_first_frame(port, source, o);

    // The options are const, so the feed and the fast flag go into a copy. The feed is a plain
    // pointer to the local source, which therefore has to outlive the run.
    RunOptions run = o.run;
    run.feed = &source;
    int status = 0;
    if (run.no_window) {
        run.fast = true;  // paced by the simulator's frames
        source.set_frame_wait(kHeadlessFrameWaitS);
        status = run_headless(run, std::cout);
    } else {
        source.set_frame_wait(kWindowFrameWaitS);
        RunSetup setup(run);
        for (const std::string& w : setup.warnings_before_the_flight(false))
            std::cerr << w << "\n";
        WindowOptions window;
        window.write_outputs = o.window_outputs;
        status = run_window(setup, WindowScript{}, window);
    }
    // The writer and the recording port are created together, so testing one covers both.
    if (recording) {
        recording->finish(recording_port->frame());
        std::cerr << "recorded the session in " << recording->path() << " (" << counted(recording->bytes_written(), "byte")
                  << ", " << counted(recording_port->frame(), "frame") << ")\n";
    }
    return status;
}

}  // namespace gaugebench::cli
