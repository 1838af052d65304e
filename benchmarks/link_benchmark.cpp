// The Link gauge's cost in the simulator's frame (its pre-update service and
// its lamp), idle and with one bench subscribed to every variable our gauges
// read, and the bytes a second that bench's stream takes at the host's 18
// frames a second; what the platform's sockets alone take for the calls such
// a frame makes; then the time from the simulator's frame to the demo
// panel's frame on the loopback (the bench's logic, before drawing: the
// drawing's cost is render_benchmark's).
#include "bench/host/module_files.h"
#include "bench/run/run_setup.h"
#include "bench/world/flightgear_udp.h"
#include "bench/world/link_source.h"
#include "frame/host_tokens.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr double kHostFramesPerSecond = 18;

std::string dist(const std::string& file) { return std::string(GAUGES_BENCH_DIST_DIR) + "/" + file; }

// No sound device for the demo panel's warning sound.
void use_no_audio_device()
{
#ifdef _WIN32
    if (std::getenv("SDL_AUDIODRIVER") == nullptr)
        _putenv("SDL_AUDIODRIVER=dummy");
#else
    setenv("SDL_AUDIODRIVER", "dummy", 0);
#endif
}

// A bench with the Link gauge alone, as the simulator, on a free loopback port.
struct Simulator {
    Simulator() : port(gaugebench::free_udp_port("127.0.0.1"))
    {
        gaugebench::Module& m = bench.load_module(dist(std::string("panel_link") + gaugebench::module_extension()));
        bench.add_gauge(m, "Link", std::nullopt, "port=" + std::to_string(port));
        bench.variables().set(host_token::kAltitude, 1234.5);
    }
    gaugebench::Bench bench;
    uint16_t port;
};

void BM_LinkFrameIdle(benchmark::State& state)
{
    Simulator sim;
    for (auto _ : state)
        sim.bench.run_frame();
}
BENCHMARK(BM_LinkFrameIdle);

void BM_LinkFrameOneBench(benchmark::State& state)
{
    Simulator sim;
    gaugebench::UdpPort bench_port("127.0.0.1", 0, "127.0.0.1", sim.port);
    gaugebench::LinkSource subscriber(bench_port, 1);
    size_t frame_bytes = 0, frames = 0;
    uint64_t i = 0;
    for (auto _ : state) {
        sim.bench.run_frame();
        if (++i % 128 == 1) {  // the bench's side, out of the measure: read what came, subscribe again
            state.PauseTiming();
            while (const std::optional<std::string> d = bench_port.receive()) {
                frame_bytes += d->size();
                ++frames;
            }
            bench_port.send(subscriber.subscription());
            sim.bench.run_frame();
            state.ResumeTiming();
        }
    }
    const double datagram = frames > 0 ? static_cast<double>(frame_bytes) / static_cast<double>(frames) : 0;
    const double subscription = static_cast<double>(subscriber.subscription().size());
    state.counters["frame_datagram_bytes"] = datagram;
    // IPv4 and UDP headers (28 bytes) counted; the bench subscribes once a second.
    state.counters["wire_bytes_per_s_at_18_fps"] = (datagram + 28) * kHostFramesPerSecond + subscription + 28;
}
BENCHMARK(BM_LinkFrameOneBench);

// The two socket calls a subscribed frame makes, alone: a read that finds
// nothing and the send of a frame's 316 bytes (what the platform's sockets
// cost, under Wine its emulation of them).
void BM_LoopbackReceiveNothing(benchmark::State& state)
{
    gaugebench::UdpPort port("127.0.0.1", 0, "127.0.0.1", 9);
    for (auto _ : state)
        benchmark::DoNotOptimize(port.receive());
}
BENCHMARK(BM_LoopbackReceiveNothing);

void BM_LoopbackSendFrame(benchmark::State& state)
{
    gaugebench::UdpPort receiver("127.0.0.1", 0, "127.0.0.1", 9);
    gaugebench::UdpPort sender("127.0.0.1", 0, "127.0.0.1", receiver.port());
    const std::string datagram(316, 'x');
    uint64_t i = 0;
    for (auto _ : state) {
        sender.send(datagram);
        if (++i % 64 == 0) {  // emptied out of the measure
            state.PauseTiming();
            while (receiver.receive()) {
            }
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_LoopbackSendFrame);

// One simulator frame, its datagram over the loopback, and the demo panel's
// frame on it: the wall time from the simulator's frame to the bench's.
void BM_LinkSimulatorFrameToBenchFrame(benchmark::State& state)
{
    use_no_audio_device();
    Simulator sim;
    gaugebench::UdpPort bench_port("127.0.0.1", 0, "127.0.0.1", sim.port);
    gaugebench::LinkSource source(bench_port, 2);
    const std::string scenario = (std::filesystem::temp_directory_path() / "link_benchmark.toml").string();
    std::ofstream(scenario) << "[flight]\nsteps = []\n";
    gaugebench::RunOptions options;
    options.panel_path = dist("demo/panel.cfg");
    options.modules_dir = GAUGES_BENCH_DIST_DIR;
    options.scenario_path = scenario;
    options.feed = &source;
    gaugebench::RunSetup setup(options);
    source.set_frame_wait(0.1);
    for (int i = 0; i < 3; ++i) {  // subscribed, and the first frames through
        sim.bench.run_frame();
        bench_port.wait(0.1);
        setup.sim->step_frame();
    }
    for (auto _ : state) {
        sim.bench.run_frame();
        setup.sim->step_frame();  // waits for the datagram, then runs the panel's frame
    }
    state.counters["lost"] = static_cast<double>(source.lost());
    std::filesystem::remove(scenario);
}
BENCHMARK(BM_LinkSimulatorFrameToBenchFrame)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
