// The warning sound through the radio altimeter's lamp: the 59-frame burst,
// muting, failures that silence the module for good while the gauges go on,
// and that every sound device and buffer made is released exactly once.
//
// Natively the sound runs on SDL's "dummy" driver (or "disk" to capture what
// is played); the native sound layer's probe tells what was made and
// requested, and GAUGES_SOUND_FAIL refuses chosen steps.
#include "frame/host_tokens.h"
#include "tests/sound/sound_fixture.h"

#include "sound/host_kind.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using soundtest::ScopedEnv;
using soundtest::WarningPanel;

TEST(HostKind, FromTheExecutableName)
{
    struct Case {
        const char* name;
        int kind;
        const char* window_class;
    };
    const Case cases[] = {
        {"FS2000", 3, "FS98MAIN"},     {"FS2002", 3, "FS98MAIN"},      {"fs9", 1, "FS98MAIN"},
        {"CFS2", 4, "MSCFSMAIN"},      {"CFS", 2, "MSCFSMAIN"},        {"Cfs3", 2, "MSCFSMAIN"},
        {"C", 2, "MSCFSMAIN"},         {"CF2", 2, "MSCFSMAIN"},        {"cfs", 1, "FS98MAIN"},
        {"cfs2", 4, "MSCFSMAIN"},      {"abc2", 4, "MSCFSMAIN"},       {"fs2", 3, "FS98MAIN"},
        {"", 1, "FS98MAIN"},           {"gaugebench", 1, "FS98MAIN"},  {"gauge_tests", 1, "FS98MAIN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(host_kind_of_file_name(c.name), c.kind) << c.name;
        EXPECT_STREQ(host_window_class_of_kind(host_kind_of_file_name(c.name)), c.window_class) << c.name;
    }
    struct PathCase {
        const char* path;
        const char* name;
    };
    for (const PathCase& p : {PathCase{"C:\\Program Files\\FS2002\\FS2002.EXE", "FS2002"},
                              PathCase{"/opt/sim/cfs2.exe", "cfs2"}, PathCase{"Z:\\a.b\\gauge_tests.exe", "gauge_tests"},
                              PathCase{"/work/build/gaugebench", "gaugebench"}, PathCase{"noext", "noext"}}) {
        char name[32];
        host_file_name_of_path(p.path, name, sizeof name);
        EXPECT_STREQ(name, p.name) << p.path;
    }
}

TEST(WarningSound, TheModuleCarriesTheWarningTone)
{
    gaugetest::ModuleBench mb("panel_gauges");
    const ResourceBytes wave = mb.module.resource(0, "WAVE", radio_altimeter_scale::kWarningSoundId);
    ASSERT_NE(wave.data, nullptr) << "the sound resource WAVE 10672 is missing from panel_gauges";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(wave.data), 4), "RIFF");
}

#if !defined(_WIN32)

// The lamp lit from frame 1 on: the burst of 59 play requests, then a stop
// request in every frame.
TEST(WarningSound, LampComingOnPlaysFiftyNineFramesThenStops)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.add_lamp();
    const NativeSoundProbe set_up = panel.probe();
    EXPECT_EQ(set_up.devices_live, 1);
    EXPECT_EQ(set_up.buffers_live, 1);
    EXPECT_EQ(set_up.buffer_size, 35863u);
    EXPECT_EQ(set_up.buffer_flags, 0x80E0u);
    EXPECT_EQ(set_up.buffer_rate, 22050u);
    EXPECT_EQ(set_up.buffer_bits, 8u);
    EXPECT_EQ(set_up.buffer_channels, 1u);

    EXPECT_EQ(panel.run_and_trace(3), "SSS");  // knob off: no warning
    panel.knob_to_lamp_test();
    EXPECT_EQ(panel.run_and_trace(70), std::string(59, 'P') + std::string(11, 'S'));
    EXPECT_TRUE(panel.lamp_lit());
    EXPECT_TRUE(panel.probe().buffer_looping);
    EXPECT_FALSE(panel.probe().buffer_playing);

    // Still lit: nothing restarts it. Out and on again: a new burst.
    EXPECT_EQ(panel.run_and_trace(30), std::string(30, 'S'));
    panel.knob_to_off();
    EXPECT_EQ(panel.run_and_trace(2), "SS");
    panel.knob_to_lamp_test();
    EXPECT_EQ(panel.run_and_trace(61), std::string(59, 'P') + "SS");
}

TEST(WarningSound, LampGoingOutAndOnWithinABurstStartsItAgain)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.add_lamp();
    panel.knob_to_lamp_test();
    EXPECT_EQ(panel.run_and_trace(20), std::string(20, 'P'));
    panel.knob_to_off();
    EXPECT_EQ(panel.run_and_trace(1), "P");  // the lamp went out; the burst runs on
    panel.knob_to_lamp_test();
    EXPECT_EQ(panel.run_and_trace(60), std::string(59, 'P') + "S");
}

TEST(WarningSound, ClickingTheLampMutesTheRestOfTheBurst)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.add_lamp();
    panel.knob_to_lamp_test();
    EXPECT_EQ(panel.run_and_trace(10), std::string(10, 'P'));
    panel.click_lamp();
    EXPECT_EQ(panel.run_and_trace(20), std::string(20, 'S'));
    panel.click_lamp();
    EXPECT_EQ(panel.run_and_trace(40), std::string(29, 'P') + std::string(11, 'S'));  // the count ran on

    // Muted before the lamp comes on: stops only, and the burst still ends.
    panel.click_lamp();
    panel.knob_to_off();
    panel.mb.bench.run_frame();
    panel.knob_to_lamp_test();
    EXPECT_EQ(panel.run_and_trace(60), std::string(60, 'S'));
    panel.click_lamp();
    EXPECT_EQ(panel.run_and_trace(5), "SSSSS");
    EXPECT_TRUE(panel.lamp_lit());
}

TEST(WarningSound, StoppingKeepsThePlayPosition)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.add_lamp();
    panel.knob_to_lamp_test();
    panel.mb.bench.run_frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    panel.mb.bench.run_frames(59);  // 59 plays in all, then the stop
    ASSERT_FALSE(panel.probe().buffer_playing);
    const uint32_t stopped_at = panel.probe().buffer_position;
    if (stopped_at == 0)
        GTEST_SKIP() << "this SDL's dummy driver does not run the mixer";
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(panel.probe().buffer_position, stopped_at);
    panel.knob_to_off();
    panel.mb.bench.run_frame();
    panel.knob_to_lamp_test();
    panel.mb.bench.run_frame();
    EXPECT_TRUE(panel.probe().buffer_playing);
    EXPECT_GE(panel.probe().buffer_position, stopped_at);  // goes on from there, not from the start
}

// What the disk driver wrote while the lamp's burst played: the tone's own
// samples, from its first byte on.
TEST(WarningSound, PlaysTheToneFromTheResource)
{
    const std::string capture = testing::TempDir() + "warning_capture.raw";
    std::remove(capture.c_str());
    std::vector<int16_t> expected;
    {
        ScopedEnv file("SDL_DISKAUDIOFILE", capture);
        ScopedEnv delay("SDL_DISKAUDIODELAY", "5");
        WarningPanel panel("disk");
        const ResourceBytes wave = panel.mb.module.resource(0, "WAVE", radio_altimeter_scale::kWarningSoundId);
        ASSERT_NE(wave.data, nullptr);
        const uint8_t* data = wave.data + 0x3A;  // after the RIFF, fmt, fact and data headers
        for (int i = 0; i < 2000; ++i)
            expected.push_back(int16_t((int(data[i]) - 128) * 256));
        panel.close_breaker();
        panel.add_lamp();
        ASSERT_EQ(panel.probe().buffers_live, 1);
        panel.knob_to_lamp_test();
        panel.mb.bench.run_frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        panel.mb.bench.run_frames(60);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::ifstream in(capture, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    ASSERT_GT(samples.size(), expected.size());
    auto start = std::search(samples.begin(), samples.end(), expected.begin(), expected.end());
    EXPECT_NE(start, samples.end()) << "the first 2000 samples of the tone are not in the capture";
    EXPECT_EQ(samples.back(), 0) << "the sound went on after the stop";
    std::remove(capture.c_str());
}

// A step refused or failing: the sound is off for good, what was made is
// released (the buffer at once, the device at the latest at pre-kill), and
// the gauges go on.
TEST(WarningSound, FailuresSilenceTheModuleAndTheGaugesGoOn)
{
    const std::string truncated = testing::TempDir() + "truncated_warning.wav";
    const std::string malformed = testing::TempDir() + "malformed_warning.wav";
    {
        std::vector<uint8_t> wave = soundtest::warning_like_wave();
        std::ofstream(truncated, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), 3000);
        wave[8] = 'X';  // no RIFF form "WAVE"
        std::ofstream(malformed, std::ios::binary).write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
    }
    struct Case {
        const char* what;
        const char* fail;
        bool window;
        std::string wave_file;
        int devices_after_set_up;
        int buffers_created;
        int plays_before_silence;
    };
    const Case cases[] = {
        {"no sound driver", "create", true, "", 0, 0, 0},
        {"no simulator window", "", false, "", 0, 0, 0},
        {"cooperative level refused", "cooperative", true, "", 0, 0, 0},
        {"no sound file", "", true, "/nonexistent/warning.wav", 1, 0, 0},
        {"truncated sound", "", true, truncated, 1, 0, 0},
        {"malformed sound", "", true, malformed, 1, 0, 0},
        {"buffer refused", "buffer", true, "", 1, 0, 0},
        {"lock refused", "lock", true, "", 1, 1, 0},
        {"unlock refused", "unlock", true, "", 1, 1, 0},
        {"position refused", "position", true, "", 1, 1, 0},
        {"play refused", "play", true, "", 1, 1, 0},
        {"stop refused", "stop", true, "", 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv wave_file("GAUGES_SOUND_WAVE_FILE", c.wave_file);
        WarningPanel panel("dummy", c.fail);
        if (!c.window)
            panel.mb.bench.close_simulator_window();
        panel.close_breaker();
        panel.add_lamp();
        NativeSoundProbe p = panel.probe();
        EXPECT_EQ(p.devices_live, c.devices_after_set_up);
        EXPECT_EQ(p.buffers_created, c.buffers_created);
        const bool set_up = p.buffers_live == 1;

        // A frame with the lamp out asks for a stop, then the burst for plays.
        panel.mb.bench.set_var(host_token::kRadioHeight, 100);
        panel.mb.bench.run_frame();
        panel.knob_to_lamp_test();
        panel.mb.bench.run_frames(70);
        p = panel.probe();
        EXPECT_EQ(p.buffers_live, 0);
        EXPECT_EQ(p.play_calls, c.plays_before_silence);
        EXPECT_LE(p.stop_calls, set_up ? 1 : 0);
        EXPECT_TRUE(panel.lamp_lit());
        EXPECT_EQ(panel.indicator.element_value(2), 100);

        // Off for good: a second installation makes a device again, never a buffer.
        panel.mb.bench.remove_gauge(*panel.lamp);
        EXPECT_EQ(panel.probe().devices_live, 0);
        panel.add_lamp();
        EXPECT_EQ(panel.probe().buffers_created, c.buffers_created);
        EXPECT_EQ(panel.probe().buffers_live, 0);
        panel.mb.bench.run_frames(5);
        EXPECT_TRUE(panel.lamp_lit());
        panel.mb.bench.remove_gauge(*panel.lamp);
        p = panel.probe();
        EXPECT_EQ(p.devices_live, 0);
        EXPECT_EQ(p.buffers_live, 0);
        EXPECT_EQ(p.misuses, 0);
    }
    std::remove(truncated.c_str());
    std::remove(malformed.c_str());
}

TEST(WarningSound, NoAudioDriverAtAllLeavesTheGaugesWorking)
{
    WarningPanel panel("no-such-driver");
    panel.close_breaker();
    panel.add_lamp();
    panel.knob_to_lamp_test();
    panel.mb.bench.run_frames(3);
    EXPECT_TRUE(panel.lamp_lit());
    EXPECT_EQ(panel.probe().devices_created, 0);
}

// Set-up and kill, over and over, and set-up twice without a kill between:
// the old device and buffer go before new ones are made, nothing is left
// over, and no handle is used after its release.
TEST(WarningSound, RepeatedSetUpAndKillReleaseEverything)
{
    WarningPanel panel;
    panel.close_breaker();
    EXPECT_EQ(panel.probe().devices_created, 0) << "the module kept state from an earlier test";
    for (int i = 0; i < 40; ++i) {
        panel.add_lamp();
        panel.knob_to_lamp_test();
        panel.mb.bench.run_frames(3);
        panel.knob_to_off();
        panel.mb.bench.remove_gauge(*panel.lamp);
    }
    NativeSoundProbe p = panel.probe();
    EXPECT_EQ(p.devices_created, 40);
    EXPECT_EQ(p.buffers_created, 40);
    EXPECT_EQ(p.devices_live, 0);
    EXPECT_EQ(p.buffers_live, 0);

    gaugebench::Gauge& first = panel.add_lamp();
    gaugebench::Gauge& second = panel.add_lamp();  // the same state, installed again
    p = panel.probe();
    EXPECT_EQ(p.devices_live, 1);
    EXPECT_EQ(p.buffers_live, 1);
    panel.knob_to_lamp_test();
    panel.mb.bench.run_frames(3);
    EXPECT_GT(panel.probe().play_calls, 0);
    panel.mb.bench.remove_gauge(first);
    panel.mb.bench.remove_gauge(second);
    p = panel.probe();
    EXPECT_EQ(p.devices_live, 0);
    EXPECT_EQ(p.buffers_live, 0);
    EXPECT_EQ(p.misuses, 0);
}

#endif

}  // namespace
