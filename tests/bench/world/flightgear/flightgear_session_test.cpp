// gaugebench flightgear as a user runs it, over UDP on the loopback: a
// session on the stored Keflavik stream, whose sending side stops for 2.5 s
// and starts again from another socket (FlightGear gone and back, with
// --connect), recorded and then replayed to the same trace, byte for byte;
// and an fgfs that the bench started ending mid-run (a stand-in script that
// streams for a few seconds and exits), which ends the run with its outputs
// kept and a non-zero exit. And a replay in the window, seeking on with
// `]`, writes the frames the headless replay writes.
#include "bench/world/flightgear_recording.h"
#include "bench/world/flightgear_udp.h"
#include "tests/support/test_support.h"

#include <gmock/gmock.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#ifndef GAUGES_FLIGHTGEAR_TEST_DIR
#define GAUGES_FLIGHTGEAR_TEST_DIR ""
#endif

namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

struct Timed {
    double time_s;
    std::string datagram;
};

std::vector<Timed> keflavik_stream()
{
    std::ifstream in(std::string(GAUGES_FLIGHTGEAR_TEST_DIR) + "/keflavik_stream.txt");
    std::vector<Timed> stream;
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.find(' ');
        stream.push_back({std::stod(line.substr(0, space)), line.substr(space + 1) + "\n"});
    }
    return stream;
}

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string gaugebench_program() { return (fs::path(gaugetest::module_path("panel_gauges")).parent_path() / "gaugebench").string(); }

// Runs a shell command in the background; its exit status when done.
std::future<int> start(const std::string& command)
{
    return std::async(std::launch::async, [command] {
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    });
}

// True once something is bound to the UDP port (the bench listening), within `seconds`.
bool wait_until_bound(uint16_t port, double seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        try {
            gaugebench::UdpPort probe("127.0.0.1", port, "127.0.0.1", 9);
        } catch (const gaugebench::BenchError&) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// One column of a CSV trace by name, a cell a row.
std::vector<std::string> column(const std::string& csv, const std::string& name)
{
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);
    std::istringstream header(line);
    size_t index = 0;
    for (std::string cell; std::getline(header, cell, ','); ++index)
        if (cell == name)
            break;
    std::vector<std::string> cells;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string cell;
        for (size_t i = 0; i <= index; ++i)
            std::getline(row, cell, ',');
        cells.push_back(cell);
    }
    return cells;
}

TEST(FlightgearSession, RecordedWithAGapAndReplayedToTheSameTrace)
{
    const std::vector<Timed> stream = keflavik_stream();
    ASSERT_GT(stream.size(), 200u);
    const gaugetest::ScratchFolder scratch("fg_session");
    const fs::path folder = scratch.path();
    const uint16_t port = gaugebench::free_udp_port("127.0.0.1");
    const uint16_t input_port = gaugebench::free_udp_port("127.0.0.1");
    const std::string bench = gaugebench_program();
    const std::string recording = (folder / "session.fgrec").string();
    constexpr double kSessionS = 12;
    std::future<int> live = start(bench + " flightgear --connect --no-window --quiet --port " + std::to_string(port) +
                                        " --input-port " + std::to_string(input_port) + " --seconds " +
                                        std::to_string(kSessionS) + " --every 4 --record " + recording + " --out " +
                                        (folder / "live").string() + " > " + (folder / "live.log").string() + " 2>&1");
    ASSERT_TRUE(wait_until_bound(port, 60)) << read_file(folder / "live.log");

    // FlightGear's packets at their recorded pace; from 6 s on, after a 2.5 s
    // silence, from a socket of its own, as a FlightGear started again would.
    constexpr double kStopS = 6.0, kSilenceS = 2.5;
    auto sender = std::make_unique<gaugebench::UdpPort>("127.0.0.1", 0, "127.0.0.1", port);
    bool restarted = false;
    const auto t0 = std::chrono::steady_clock::now();
    for (const Timed& t : stream) {
        if (live.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            break;
        const bool after_stop = t.time_s >= kStopS;
        std::this_thread::sleep_until(t0 + std::chrono::duration<double>(t.time_s + (after_stop ? kSilenceS : 0)));
        if (after_stop && !restarted) {
            sender = std::make_unique<gaugebench::UdpPort>("127.0.0.1", 0, "127.0.0.1", port);
            restarted = true;
        }
        sender->send(t.datagram);
    }
    ASSERT_EQ(live.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    const std::string live_log = read_file(folder / "live.log");
    ASSERT_EQ(live.get(), 0) << live_log;
    EXPECT_THAT(live_log, HasSubstr("FlightGear went quiet at"));
    EXPECT_THAT(live_log, HasSubstr("FlightGear is back at"));

    const std::string live_trace = read_file(folder / "live/trace.csv");
    const std::vector<std::string> gap = column(live_trace, "link_gap");
    ASSERT_EQ(gap.size(), static_cast<size_t>(kSessionS * 18));
    const size_t first_gap = std::find(gap.begin(), gap.end(), "1") - gap.begin();
    const size_t gap_rows = std::count(gap.begin(), gap.end(), "1");
    EXPECT_NEAR(static_cast<double>(gap_rows), (kSilenceS - 1.0) * 18, 8);  // the silence past its first second
    EXPECT_EQ(std::count(gap.begin() + first_gap, gap.begin() + first_gap + gap_rows, "1"), gap_rows);  // one gap
    EXPECT_EQ(gap.back(), "0");  // taken up again
    const std::string live_summary = read_file(folder / "live/summary.txt");
    EXPECT_THAT(live_summary, HasSubstr("the stream went quiet 1 time"));
    EXPECT_THAT(live_summary, HasSubstr("FlightGear: link: "));

    const int replayed = std::system((bench + " replay " + recording + " --no-window --fast --quiet --every 4 --out " +
                                      (folder / "replay").string() + " > " + (folder / "replay.log").string() + " 2>&1")
                                         .c_str());
    ASSERT_EQ(replayed, 0) << read_file(folder / "replay.log");
    EXPECT_EQ(read_file(folder / "replay.log").find("note:"), std::string::npos) << read_file(folder / "replay.log");
    const std::string replay_trace = read_file(folder / "replay/trace.csv");
    EXPECT_TRUE(replay_trace == live_trace) << "the replay's trace differs from the session's";
    for (const char* picture : {"panel_0004.0s.png", "panel_0008.0s.png", "panel_end.png"})
        EXPECT_EQ(read_file(folder / "replay" / picture), read_file(folder / "live" / picture)) << picture;
}

TEST(FlightgearSession, FgfsEndingMidRunEndsTheRunWithItsOutputs)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const gaugetest::ScratchFolder scratch("fg_ends");
    const fs::path folder = scratch.path();
    // A stand-in for fgfs: it streams the first 60 Keflavik datagrams to the
    // port its --generic output names, then fails as a crashing fgfs would.
    const fs::path fake = folder / "fgfs";
    std::ofstream(fake) << "#!/bin/bash\n"
                           "for a in \"$@\"; do case \"$a\" in --generic=socket,out,*) IFS=, read -r _ _ _ host port _ <<< \"${a#--generic=}\";; esac; done\n"
                           "head -n 60 '" GAUGES_FLIGHTGEAR_TEST_DIR "/keflavik_stream.txt' | while read -r _ line; do\n"
                           "  echo \"$line\" > /dev/udp/$host/$port; sleep 0.05; done\n"
                           "echo 'Segmentation fault in the stand-in'; exit 3\n";
    fs::permissions(fake, fs::perms::owner_all);
    const std::string recording = (folder / "session.fgrec").string();
    const int status = std::system((gaugebench_program() + " flightgear --fgfs " + fake.string() +
                                    " --no-window --quiet --seconds 60 --wait 120 --record " + recording + " --out " +
                                    (folder / "out").string() + " > " + (folder / "log").string() + " 2>&1")
                                       .c_str());
    const std::string log = read_file(folder / "log");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << log;
    EXPECT_THAT(log, HasSubstr("fgfs exited with status 3 during the run"));
    EXPECT_THAT(log, HasSubstr("Segmentation fault in the stand-in"));  // its last lines
    EXPECT_THAT(read_file(folder / "out/fgfs.log"), HasSubstr("Segmentation fault in the stand-in"));
    EXPECT_THAT(log, HasSubstr("kept " + (folder / "out").string() + "/trace.csv"));
    const std::string summary = read_file(folder / "out/summary.txt");
    EXPECT_THAT(summary, HasSubstr("the run ended early: fgfs exited with status 3"));
    const std::vector<std::string> frames = column(read_file(folder / "out/trace.csv"), "frame");
    EXPECT_GT(frames.size(), 18u);   // it flew while the stand-in streamed
    EXPECT_LT(frames.size(), 60u * 18);
    EXPECT_TRUE(fs::exists(folder / "out/panel_end.png"));

    // The recording ends where the run did, and replays to the same trace.
    const int replayed = std::system((gaugebench_program() + " replay " + recording + " --no-window --fast --quiet --out " +
                                      (folder / "replay").string() + " > " + (folder / "replay.log").string() + " 2>&1")
                                         .c_str());
    ASSERT_EQ(replayed, 0) << read_file(folder / "replay.log");
    EXPECT_EQ(read_file(folder / "replay/trace.csv"), read_file(folder / "out/trace.csv"));
}

// fgfs killed (by the kernel's OOM killer, or kill -9): said as killed by its
// signal, not as the keeper's exit status.
TEST(FlightgearSession, FgfsKilledBySignalIsSaidSo)
{
    const gaugetest::ScratchFolder scratch("fg_killed");
    const fs::path folder = scratch.path();
    const fs::path fake = folder / "fgfs";
    std::ofstream(fake) << "#!/bin/bash\n"
                           "for a in \"$@\"; do case \"$a\" in --generic=socket,out,*) IFS=, read -r _ _ _ host port _ <<< \"${a#--generic=}\";; esac; done\n"
                           "head -n 20 '" GAUGES_FLIGHTGEAR_TEST_DIR "/keflavik_stream.txt' | while read -r _ line; do\n"
                           "  echo \"$line\" > /dev/udp/$host/$port; sleep 0.05; done\n"
                           "kill -KILL $$\n";
    fs::permissions(fake, fs::perms::owner_all);
    const fs::path recording = folder / "session.fgrec";
    const int status = std::system((gaugebench_program() + " flightgear --fgfs " + fake.string() +
                                    " --no-window --quiet --seconds 60 --wait 120 --record " + recording.string() +
                                    " --out " + (folder / "out").string() + " > " + (folder / "log").string() + " 2>&1")
                                       .c_str());
    const std::string log = read_file(folder / "log");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << log;
    EXPECT_THAT(log, HasSubstr("fgfs was killed by signal 9 (SIGKILL: Killed) during the run"));

    // Its recording cut short (as a disk filled up): the replay's summary says where it stopped.
    fs::resize_file(recording, fs::file_size(recording) - 7);
    const int replayed = std::system((gaugebench_program() + " replay " + recording.string() +
                                      " --no-window --fast --quiet --out " + (folder / "replay").string() + " > " +
                                      (folder / "replay.log").string() + " 2>&1")
                                         .c_str());
    ASSERT_EQ(replayed, 0) << read_file(folder / "replay.log");
    EXPECT_THAT(read_file(folder / "replay/summary.txt"),
                HasSubstr("recording: " + recording.string() + ": stopped at byte "));
}

// A run that ends before fgfs does: the bench stops fgfs and keeps its
// output in the output folder, saying where.
TEST(FlightgearSession, FgfsOutputIsKeptInTheOutputFolderAfterTheRun)
{
    const gaugetest::ScratchFolder scratch("fg_log_kept");
    const fs::path folder = scratch.path();
    const fs::path fake = folder / "fgfs";
    std::ofstream(fake) << "#!/bin/bash\n"
                           "for a in \"$@\"; do case \"$a\" in --generic=socket,out,*) IFS=, read -r _ _ _ host port _ <<< \"${a#--generic=}\";; esac; done\n"
                           "echo 'the stand-in is flying'\n"
                           "while true; do head -n 60 '" GAUGES_FLIGHTGEAR_TEST_DIR "/keflavik_stream.txt' | while read -r _ line; do\n"
                           "  echo \"$line\" > /dev/udp/$host/$port; sleep 0.05; done; done\n";
    fs::permissions(fake, fs::perms::owner_all);
    const fs::path out = folder / "out";
    const int status = std::system((gaugebench_program() + " flightgear --fgfs " + fake.string() +
                                    " --no-window --quiet --seconds 1 --wait 120 --out " + out.string() + " > " +
                                    (folder / "log").string() + " 2>&1")
                                       .c_str());
    const std::string log = read_file(folder / "log");
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 0) << log;
    EXPECT_THAT(log, HasSubstr("started fgfs (its output: " + out.string() + "/fgfs.log)"));
    EXPECT_THAT(log, HasSubstr("fgfs's output: " + out.string() + "/fgfs.log\n"));
    EXPECT_THAT(read_file(out / "fgfs.log"), HasSubstr("the stand-in is flying"));
}

TEST(FlightgearSession, WindowReplaySeeksOnThroughTheSameFrames)
{
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const gaugetest::ScratchFolder scratch("fg_window");
    const fs::path folder = scratch.path();
    const fs::path dist = fs::path(gaugebench_program()).parent_path();
    // The stream recorded as a session would have it: each datagram in the frame after it came.
    const std::string recording = (folder / "session.fgrec").string();
    {
        gaugebench::RecordingWriter writer(recording, {{"panel", (dist / "demo/panel.cfg").string()},
                                                       {"scenario", (dist / "demo/flightgear.toml").string()},
                                                       {"modules", dist.string()}});
        uint64_t frame = 0;
        for (const Timed& t : keflavik_stream()) {
            frame = static_cast<uint64_t>(std::ceil(t.time_s * 18));
            writer.frame_reached(frame);
            writer.add(frame, gaugebench::RecordKind::Received, t.datagram);
        }
        writer.finish(frame);
    }
    const std::string bench = gaugebench_program() + " replay " + recording + " --quiet --out ";
    ASSERT_EQ(std::system((bench + (folder / "headless").string() + " --no-window --fast > /dev/null 2>&1").c_str()), 0);
    // `]` at frame 20: 10 s on, the frames between run at once; the window closes at frame 150 or after.
    const std::string window = "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" " GAUGES_WITH_DISPLAY " " + bench +
                               (folder / "window").string() + " --key ]@20 --frames 150 > " + (folder / "log").string() + " 2>&1";
    ASSERT_EQ(std::system(window.c_str()), 0) << read_file(folder / "log");
    const std::string headless = read_file(folder / "headless/trace.csv");
    const std::string seen = read_file(folder / "window/trace.csv");
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 1 + 20 + 180);
    EXPECT_EQ(headless.substr(0, seen.size()), seen);
}

}  // namespace
