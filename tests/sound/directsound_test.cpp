// The warning sound on Windows, for real: DirectSound, the multimedia file
// I/O over the module's resource, and the simulator's main window. The sound code
// is built into this program as well, so a test can look at the device and
// buffer it made; the gauges themselves run from panel_gauges.gau.
//
// Which audio the machine has is said by GAUGES_AUDIO_DEVICE: "null" (under
// Wine, an ALSA null device, so DirectSound has a device that plays into
// nothing) or "none" (no audio device at all). Unless a filter is given, the
// program runs the tests that fit: DirectSoundNullDevice.* with "null",
// DirectSoundNoDevice.* with "none", DirectSoundHostWindow.* unless the bench
// makes no window (GAUGEBENCH_NO_HOST_WINDOW), and the rest always.
#include "tests/sound/sound_fixture.h"

#if defined(_WIN32)

#include "bench/host/simulator_window.h"
#include "sound/sound.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstdio>
#include <cstring>

namespace {

using soundtest::WarningPanel;

std::string audio_device()
{
    const char* value = std::getenv("GAUGES_AUDIO_DEVICE");
    return value != nullptr ? value : "";
}

// The "data" chunk of a RIFF/WAVE file, found by walking its chunks.
std::vector<uint8_t> data_chunk_of(const ResourceBytes& file)
{
    size_t at = 12;
    while (at + 8 <= file.size) {
        uint32_t size = 0;
        std::memcpy(&size, file.data + at + 4, 4);
        if (std::memcmp(file.data + at, "data", 4) == 0 && at + 8 + size <= file.size)
            return {file.data + at + 8, file.data + at + 8 + size};
        at += 8 + size + (size & 1);
    }
    return {};
}

// How many references a COM object has, ours included.
ULONG references_of(IUnknown* object)
{
    object->AddRef();
    return object->Release();
}

// The sound code's module-wide state, fresh for each test.
class DirectSoundWarning : public ::testing::Test {
protected:
    void SetUp() override { sound_available = 1; }
    void TearDown() override
    {
        sound_release(&buffer);
        sound_release(&device);
        sound_available = 1;
    }
    RESOURCE_HANDLE panel_module() { return mb.module.resource_handle(); }

    gaugetest::ModuleBench mb{"panel_gauges"};  // its bench makes the simulator's main window
    SoundDevice device = nullptr;
    SoundBuffer buffer = nullptr;
};

// The same, for a machine with the stated audio device.
template <const char* kDevice>
class DirectSoundOn : public DirectSoundWarning {
protected:
    void SetUp() override
    {
        DirectSoundWarning::SetUp();
        ASSERT_EQ(audio_device(), kDevice) << "run with GAUGES_AUDIO_DEVICE=" << kDevice << " and such a device";
    }
};
constexpr char kNullDevice[] = "null";
constexpr char kNoDevice[] = "none";
using DirectSoundNullDevice = DirectSoundOn<kNullDevice>;
using DirectSoundNoDevice = DirectSoundOn<kNoDevice>;
using DirectSoundHostWindow = DirectSoundWarning;

TEST_F(DirectSoundHostWindow, FindsTheHostWindowThatTheBenchMakes)
{
    EXPECT_EQ(host_kind(), 1);  // directsound_tests.exe
    HostWindow window = find_host_window();
    ASSERT_NE(window, nullptr);
    char class_name[32] = {};
    GetClassNameA(static_cast<HWND>(window), class_name, sizeof class_name);
    EXPECT_STREQ(class_name, "FS98MAIN");
}

// The whole set-up on a real device: the buffer holds the resource's sound
// in its format, plays looping, stops, and is released to nothing.
TEST_F(DirectSoundNullDevice, SetsUpPlaysLoopingAndStopsForReal)
{
    ASSERT_EQ(sound_create_device(find_host_window(), &device), 1);
    ASSERT_NE(device, nullptr);
    const std::vector<uint8_t> expected = data_chunk_of(mb.module.resource(0, "WAVE", radio_altimeter_scale::kWarningSoundId));
    ASSERT_EQ(expected.size(), 35863u);
    ASSERT_EQ(sound_load_wave(device, &buffer, radio_altimeter_scale::kWarningSoundId, panel_module()), 35863u);
    ASSERT_NE(buffer, nullptr);

    DSBCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(buffer->GetCaps(&caps), DS_OK);
    EXPECT_EQ(caps.dwBufferBytes, 35863u);
    EXPECT_EQ(caps.dwFlags & SOUND_BUFFER_FLAGS, SOUND_BUFFER_FLAGS);
    WAVEFORMATEX format{};
    ASSERT_EQ(buffer->GetFormat(&format, sizeof format, nullptr), DS_OK);
    EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nSamplesPerSec, 22050u);
    EXPECT_EQ(format.wBitsPerSample, 8);

    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD size1 = 0;
    DWORD size2 = 0;
    ASSERT_EQ(buffer->Lock(0, 35863, &part1, &size1, &part2, &size2, 0), DS_OK);
    ASSERT_EQ(size1, 35863u);
    EXPECT_EQ(std::memcmp(part1, expected.data(), expected.size()), 0) << "the buffer does not hold the sound";
    buffer->Unlock(part1, size1, part2, size2);

    DWORD status = 0;
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    EXPECT_EQ(sound_play(&buffer, SOUND_PLAY_LOOPING), 1);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING), DWORD(DSBSTATUS_PLAYING | DSBSTATUS_LOOPING));
    EXPECT_EQ(sound_play(&buffer, SOUND_PLAY_LOOPING), 1);  // again, every frame of the burst
    EXPECT_EQ(sound_stop(&buffer), 1);
    ASSERT_EQ(buffer->GetStatus(&status), DS_OK);
    EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
    EXPECT_EQ(sound_stop(&buffer), 1);  // stopping a stopped buffer is fine
    EXPECT_EQ(sound_available, 1);

    // Ours are the only references: one release each frees them.
    EXPECT_EQ(references_of(buffer), 1u);
    EXPECT_EQ(references_of(device), 1u);
    sound_release(&buffer);
    sound_release(&device);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(device, nullptr);
}

// A second set-up releases the first device and buffer before making new ones.
TEST_F(DirectSoundNullDevice, SetUpAgainReleasesTheOldDeviceAndBuffer)
{
    ASSERT_EQ(sound_create_device(find_host_window(), &device), 1);
    ASSERT_EQ(sound_load_wave(device, &buffer, radio_altimeter_scale::kWarningSoundId, panel_module()), 35863u);
    IDirectSound* old_device = device;
    IDirectSoundBuffer* old_buffer = buffer;
    old_device->AddRef();  // kept alive here to count what the sound code gives back
    old_buffer->AddRef();

    ASSERT_EQ(sound_create_device(find_host_window(), &device), 1);
    ASSERT_EQ(sound_load_wave(device, &buffer, radio_altimeter_scale::kWarningSoundId, panel_module()), 35863u);
    EXPECT_NE(device, old_device);
    EXPECT_NE(buffer, old_buffer);
    EXPECT_EQ(old_buffer->Release(), 0u) << "the first buffer was not released, or released twice";
    EXPECT_EQ(old_device->Release(), 0u) << "the first device was not released, or released twice";
}

// A sound resource that is missing turns the sound off, with no buffer left.
TEST_F(DirectSoundNullDevice, MissingResourceTurnsSoundOffWithNoBufferLeft)
{
    ASSERT_EQ(sound_create_device(find_host_window(), &device), 1);
    EXPECT_EQ(sound_load_wave(device, &buffer, radio_altimeter_scale::kWarningSoundId + 1, panel_module()), 0u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(sound_available, 0);
    EXPECT_EQ(sound_load_wave(device, &buffer, radio_altimeter_scale::kWarningSoundId, panel_module()), 0u)
        << "sound stays off after the first failure";
    EXPECT_EQ(references_of(device), 1u);
}

TEST_F(DirectSoundNoDevice, NoDeviceTurnsSoundOffForGood)
{
    EXPECT_EQ(sound_create_device(find_host_window(), &device), 0);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(sound_available, 0);
    EXPECT_EQ(sound_load_wave(device, &buffer, radio_altimeter_scale::kWarningSoundId, panel_module()), 0u);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(sound_play(&buffer, SOUND_PLAY_LOOPING), 0);
    EXPECT_EQ(sound_stop(&buffer), 0);
}

// The multimedia file I/O reads the same files the native reader takes, and
// refuses the same malformed ones.
TEST(WaveResourceReading, TakesGoodFilesAndRefusesMalformedOnes)
{
    for (const soundtest::WaveCase& c : soundtest::wave_cases()) {
        if (c.ours_only)
            continue;
        SoundWave wave{};
        const bool ok = sound_platform_read_wave_bytes(c.file.data(), uint32_t(c.file.size()), &wave);
        EXPECT_EQ(ok, c.ok) << c.what;
        if (ok) {
            EXPECT_NE(wave.block, nullptr) << c.what;
            EXPECT_GT(wave.size, 0u) << c.what;
            EXPECT_LE(wave.size, c.file.size()) << c.what;
            sound_platform_free_wave(&wave);
        }
    }
}

// The gauges in panel_gauges.gau with whatever audio there is: the lamp's
// burst and stop, muting, removal and a second set-up run, and the lamp goes
// on working whether the sound could be made or not.
TEST(WarningSoundModule, TheLampWorksWithTheRealSoundLayer)
{
    WarningPanel panel;
    panel.close_breaker();
    panel.add_lamp();
    panel.knob_to_lamp_test();
    panel.mb.bench.run_frames(70);  // past the 59-frame burst
    EXPECT_TRUE(panel.lamp_lit());
    panel.click_lamp();
    panel.mb.bench.run_frames(3);
    panel.mb.bench.remove_gauge(*panel.lamp);
    panel.add_lamp();
    panel.mb.bench.run_frames(3);
    EXPECT_TRUE(panel.lamp_lit());
}

}  // namespace

int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);  // nothing lost if Wine brings the program down
    testing::InitGoogleTest(&argc, argv);
    if (testing::GTEST_FLAG(filter) == "*") {
        std::string filter = "WaveResourceReading.*:WarningSoundModule.*";
        if (audio_device() == kNullDevice)
            filter += ":DirectSoundNullDevice.*";
        if (audio_device() == kNoDevice)
            filter += ":DirectSoundNoDevice.*";
        if (!gaugebench::simulator_window_turned_off())
            filter += ":DirectSoundHostWindow.*";
        testing::GTEST_FLAG(filter) = filter;
    }
    return RUN_ALL_TESTS();
}

#endif
