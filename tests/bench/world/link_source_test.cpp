// The simulator through panel_link as the world behind the demo panel: its
// frames become the host variables (raw) and the world the trace shows, a
// lost frame holds the last values and is counted, and the panel's key
// events go to the simulator until it acknowledges them. Then the Link gauge
// itself on the loopback as the simulator, and a relay that loses frames.
#include "bench/run/run_setup.h"
#include "bench/world/flightgear_recording.h"
#include "bench/world/link_source.h"
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "tests/support/test_support.h"

#include <cstring>
#include <filesystem>
#include <sstream>
#include <fstream>
#include <memory>

#if !defined(_WIN32)
#include "bench/world/flightgear_udp.h"
#endif

namespace {

using namespace host_token;
constexpr uint32_t kSession = 77;

std::string dist_folder() { return std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path().string(); }

link_wire::Value double_value(int32_t token, double d)
{
    link_wire::Value v{token, 0, {}};
    std::memcpy(v.bytes, &d, 8);
    return v;
}

link_wire::Value word_value(int32_t token, uint32_t w)
{
    link_wire::Value v{token, 1, {static_cast<uint8_t>(w), static_cast<uint8_t>(w >> 8), static_cast<uint8_t>(w >> 16),
                                  static_cast<uint8_t>(w >> 24), 0, 0, 0, 0}};
    return v;
}

std::string frame_datagram(uint32_t frame, const std::vector<link_wire::Value>& values, uint32_t keys_done = 0,
                           uint32_t session = kSession)
{
    std::string d(link_wire::kMaxDatagramBytes, '\0');
    d.resize(link_wire::write_frame(reinterpret_cast<uint8_t*>(d.data()), d.size(), session, frame, keys_done, 0,
                                    values.data(), static_cast<uint32_t>(values.size())));
    return d;
}

link_wire::Message read(const std::string& d)
{
    link_wire::Message m{};
    EXPECT_EQ(link_wire::kReadOk, link_wire::read(reinterpret_cast<const uint8_t*>(d.data()), d.size(), &m));
    return m;
}

// The demo panel on a LinkSource that reads what the test hands it.
struct LinkBench {
    explicit LinkBench(gaugebench::DatagramPort& port_in, uint32_t session = kSession) : source(port_in, session)
    {
        gaugebench::RunOptions options;
        options.panel_path = dist_folder() + "/demo/panel.cfg";
        options.modules_dir = dist_folder();
        options.scenario_path = (scratch / "link.toml").string();
        std::ofstream(options.scenario_path) << "[flight]\nsteps = []\n";
        options.feed = &source;
        setup = std::make_unique<gaugebench::RunSetup>(options);
    }
    gaugebench::Simulation& sim() { return *setup->sim; }
    gaugebench::Bench& bench() { return setup->bench; }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            sim().step_frame();
    }

    gaugebench::LinkSource source;
    gaugetest::ScratchFolder scratch{"link_source"};
    std::unique_ptr<gaugebench::RunSetup> setup;
};

struct QueueHolder {
    gaugebench::DatagramQueue queue;
};
// The queue made first: the bench's set-up reads from it.
struct QueueLinkBench : QueueHolder, LinkBench {
    QueueLinkBench() : LinkBench(queue) {}
};

TEST(LinkWorld, FramesBecomeTheVariablesRawAndTheWorld)
{
    QueueLinkBench lb;
    const double altitude_ft = 2495.123456789;
    lb.queue.waiting.push_back(frame_datagram(
        40, {word_value(kComFrequency, 0x2302), word_value(kNavFrequency, 0x0950), double_value(kUnitSystem, 0),
             double_value(kAltitude, altitude_ft), double_value(kBank, 357.5), double_value(kRadioHeight, 100),
             word_value(kNavFlags, 0x7), double_value(kTimeOfDay, 45671.25)}));
    lb.frames(1);
    gaugebench::Bench& b = lb.bench();
    EXPECT_EQ(lb.sim().status(), "");
    EXPECT_EQ(altitude_ft, b.var(kAltitude));  // the very double
    EXPECT_EQ(0x2302u, b.variables().get_bits(kComFrequency));
    const gaugebench::Simulation& w = lb.sim();
    EXPECT_EQ(123025, w.radios().com_khz);  // the 25 kHz step the four digits leave out
    EXPECT_EQ(109500, w.radios().nav_khz);
    EXPECT_FALSE(w.metric());
    EXPECT_NEAR(altitude_ft * 0.3048, w.aircraft().altitude_m, 1e-9);
    EXPECT_NEAR(100, w.aircraft().altitude_m - w.aircraft().ground_elevation_m, 1e-9);
    EXPECT_EQ(-2.5, w.aircraft().bank_deg);
    EXPECT_TRUE(w.reception().localizer && w.reception().glide_slope);
    EXPECT_EQ(45671.25, w.time_of_day_s());
}

TEST(LinkWorld, ALostFrameHoldsTheValuesAndIsCountedOthersAreLeft)
{
    QueueLinkBench lb;
    lb.queue.waiting.push_back(frame_datagram(10, {double_value(kAltitude, 100)}));
    lb.frames(1);
    lb.queue.waiting.push_back(frame_datagram(13, {double_value(kAltitude, 130)}));  // 11 and 12 lost
    lb.frames(1);
    lb.frames(1);  // nothing came: held
    EXPECT_EQ(130, lb.bench().var(kAltitude));
    lb.queue.waiting.push_back(frame_datagram(12, {double_value(kAltitude, 120)}));  // out of order: left
    lb.queue.waiting.push_back(frame_datagram(14, {double_value(kAltitude, 140)}, 0, kSession + 1));  // another bench's
    lb.queue.waiting.push_back("GLNK garbage");
    lb.frames(1);
    EXPECT_EQ(130, lb.bench().var(kAltitude));
    lb.queue.waiting.push_back(frame_datagram(1, {double_value(kAltitude, 10)}));  // the simulator started again
    lb.frames(1);
    EXPECT_EQ(10, lb.bench().var(kAltitude));
    const gaugebench::LinkHealth h = *lb.source.link_health();
    EXPECT_EQ(3u, h.packets);
    EXPECT_EQ(2u, h.lost);
    EXPECT_EQ(1u, h.late);
    EXPECT_EQ(2u, h.dropped);
    EXPECT_FALSE(h.in_gap);

    lb.frames(19);  // over a second without a frame: a gap, the values still held
    EXPECT_TRUE(lb.source.link_health()->in_gap);
    EXPECT_EQ("waiting for the simulator", lb.sim().status());
    EXPECT_EQ(10, lb.bench().var(kAltitude));
}

TEST(LinkWorld, KeyEventsGoToTheSimulatorUntilAcknowledged)
{
    QueueLinkBench lb;
    // The sequence numbers of the key events with `id` the last frame sent.
    auto sent = [&](uint32_t id) {
        std::vector<uint32_t> sequences;
        for (const std::string& d : lb.queue.sent) {
            const link_wire::Message m = read(d);
            if (m.kind == link_wire::kKey && m.event == id)
                sequences.push_back(m.sequence);
        }
        return sequences;
    };
    // A frame on a simulator frame that acknowledges up to `keys_done`.
    uint32_t simulator_frame = 0;
    auto frame = [&](uint32_t keys_done) {
        lb.queue.sent.clear();
        lb.queue.waiting.push_back(frame_datagram(++simulator_frame, {}, keys_done));
        lb.frames(1);
    };
    // Made while no frame has come: not sent, ever.
    lb.bench().inject(gaugebench::SendKeyEvent{key_event::kNavWholeUp, 0});
    lb.frames(1);
    ASSERT_FALSE(lb.queue.sent.empty());
    EXPECT_EQ(link_wire::kSubscribe, read(lb.queue.sent[0]).kind);
    EXPECT_GE(read(lb.queue.sent[0]).count, 20u);
    EXPECT_TRUE(sent(key_event::kNavWholeUp).empty());

    frame(0);
    lb.bench().inject(gaugebench::SendKeyEvent{key_event::kComWholeUp, 0});
    lb.bench().inject(gaugebench::SendKeyEvent{key_event::kPressureSettingDown, 0});
    frame(0);
    const std::vector<uint32_t> com = sent(key_event::kComWholeUp);
    ASSERT_EQ(1u, com.size());
    ASSERT_EQ(1u, sent(key_event::kPressureSettingDown).size());
    lb.bench().inject(gaugebench::SendKeyEvent{key_event::kPressureSettingDown, 0});
    frame(0);
    EXPECT_EQ(com, sent(key_event::kComWholeUp)) << "not acknowledged: sent again";
    const std::vector<uint32_t> pressure = sent(key_event::kPressureSettingDown);
    ASSERT_EQ(2u, pressure.size()) << "the first again and the second";
    EXPECT_LT(com[0], pressure[0]);
    EXPECT_LT(pressure[0], pressure[1]);

    frame(pressure[0]);
    EXPECT_TRUE(sent(key_event::kComWholeUp).empty());
    EXPECT_EQ(std::vector<uint32_t>{pressure[1]}, sent(key_event::kPressureSettingDown));
    frame(pressure[1]);
    EXPECT_TRUE(sent(key_event::kPressureSettingDown).empty());
    EXPECT_TRUE(sent(key_event::kNavWholeUp).empty());
    EXPECT_EQ(pressure[1], lb.source.keys_acknowledged());
}

#if !defined(_WIN32)
// A session kept with a recording (as `gaugebench link --record` keeps it)
// flies again frame for frame with `gaugebench replay`: the same altitude at
// every frame, the lost frame counted again.
TEST(LinkReplay, ARecordedSessionFliesAgainFrameForFrame)
{
    gaugetest::ScratchFolder scratch("link_replay");
    const std::string recording_path = (scratch / "session.rec").string();
    std::vector<double> altitudes;
    {
        gaugebench::DatagramQueue queue;
        gaugebench::RecordingWriter writer(recording_path, {{"source", "link"},
                                                            {"session", std::to_string(kSession)},
                                                            {"panel", dist_folder() + "/demo/panel.cfg"},
                                                            {"scenario", dist_folder() + "/demo/link.toml"},
                                                            {"modules", dist_folder()}});
        gaugebench::RecordingPort port(queue, writer);
        LinkBench lb(port);
        for (uint32_t frame = 1; frame <= 40; ++frame) {
            if (frame != 10)  // lost on the way
                queue.waiting.push_back(frame_datagram(frame, {double_value(kAltitude, 1000 + frame)}));
            lb.frames(1);
            altitudes.push_back(lb.sim().aircraft().altitude_m);
        }
        EXPECT_EQ(1u, lb.source.lost());
        writer.finish(port.frame());
    }
    const gaugetest::CommandResult replay =
        gaugetest::run_gaugebench("replay " + recording_path + " --no-window --quiet --out " + (scratch / "out").string(),
                                  scratch.path());
    ASSERT_EQ(0, replay.exit_code) << replay.err;
    EXPECT_EQ(std::string::npos, replay.err.find("note:")) << "the replay sends what the session sent: " << replay.err;
    EXPECT_NE(std::string::npos, replay.out.find("1 lost")) << replay.out;
    std::ifstream trace(scratch / "out" / "trace.csv");
    std::string line;
    std::getline(trace, line);
    const size_t column = static_cast<size_t>(std::count(line.begin(), line.begin() + line.find("altitude_m"), ','));
    size_t frame = 0;
    for (; std::getline(trace, line) && frame < altitudes.size(); ++frame) {
        std::stringstream cells(line);
        std::string cell;
        for (size_t i = 0; i <= column; ++i)
            std::getline(cells, cell, ',');
        EXPECT_NEAR(altitudes[frame], std::stod(cell), 0.05) << "frame " << frame + 1;
    }
    EXPECT_EQ(altitudes.size(), frame);
}

// The Link gauge in a bench of its own as the simulator, and the demo panel
// on it through a real socket: the simulator's values arrive, and a key
// event from the panel is applied there once.
TEST(LinkSession, TheLinkGaugeAsTheSimulatorOverTheLoopback)
{
    const uint16_t link_port = gaugebench::free_udp_port("127.0.0.1");
    gaugetest::ModuleBench simulator("panel_link");
    simulator.bench.add_gauge(simulator.module, "Link", std::nullopt, "port=" + std::to_string(link_port));
    simulator.bench.variables().set_bits(kComFrequency, 0x2345);
    simulator.bench.variables().set(kAltitude, 1234.5);

    gaugebench::UdpPort port("127.0.0.1", 0, "127.0.0.1", link_port);
    LinkBench lb(port, 99);
    auto both_frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            simulator.bench.run_frames(1);
            port.wait(0.2);
            lb.frames(1);
        }
    };
    both_frames(3);
    EXPECT_EQ(1234.5, lb.bench().var(kAltitude));
    EXPECT_EQ(0x2345u, lb.bench().variables().get_bits(kComFrequency));
    EXPECT_GT(lb.source.frames(), 0u);

    lb.bench().inject(gaugebench::SendKeyEvent{key_event::kComFractionUp, 0});
    lb.bench().inject(gaugebench::SendKeyEvent{65580, 0});  // not ours to send: refused there
    both_frames(6);
    EXPECT_EQ(1u, simulator.bench.key_events(key_event::kComFractionUp).size());
    EXPECT_EQ(0u, simulator.bench.key_events(65580).size());
    // The ADF sends its audio each frame: the last frame's waits for the next acknowledgement.
    EXPECT_GE(lb.source.keys_acknowledged() + 1, lb.source.keys_sent());
}
#endif

}  // namespace
