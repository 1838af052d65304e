// A panel_gauges bench for the warning sound's tests: natively the sound
// plays through SDL's "dummy" driver (or "disk" to capture it), failures are
// injected through GAUGES_SOUND_FAIL, and the native sound layer's probe
// shows the live devices and buffers and the play state.
#pragma once

#include "tests/support/test_support.h"

#include "radio_altimeter/radio_altimeter_scale.h"
#include "sound/sound_native_probe.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <dlfcn.h>
#endif

namespace soundtest {

// Environment for one test, restored afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        set(value.c_str());
    }
    ~ScopedEnv()
    {
        if (had_)
            set(old_.c_str());
        else
            unset();
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void set(const char* value)
    {
#if defined(_WIN32)
        _putenv_s(name_, value);
#else
        setenv(name_, value, 1);
#endif
    }
    void unset()
    {
#if defined(_WIN32)
        _putenv_s(name_, "");
#else
        unsetenv(name_);
#endif
    }
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The radio altimeter set up to light its lamp: breaker closed, knob on
// "lamp test" (the lamp is lit at any height while powered) or "off".
struct WarningPanel {
    explicit WarningPanel(const char* audio_driver = "dummy", const char* fail = "")
        : driver("SDL_AUDIODRIVER", audio_driver), failures("GAUGES_SOUND_FAIL", fail)
    {
    }
    ScopedEnv driver;
    ScopedEnv failures;
    gaugetest::ModuleBench mb{"panel_gauges"};
    gaugebench::Gauge& indicator = mb.add("RV_UM");
    gaugebench::Gauge& key = mb.add("RV_WarnKey");
    gaugebench::Gauge& breaker = mb.add("AZS_RV");
    gaugebench::Gauge* lamp = nullptr;

    // Adds the lamp last, so that its pre-update sees the lamp state that the
    // key computed in the same frame.
    gaugebench::Gauge& add_lamp() { return *(lamp = &mb.add("RV_WarnLamp")); }
    void close_breaker() { mb.bench.press(breaker, 8, 17); }
    void knob_down() { mb.bench.press(key, 30, 60); }
    void knob_up() { mb.bench.press(key, 100, 60); }
    void knob_to_lamp_test()
    {
        for (int i = 0; i < 9; ++i)
            knob_down();
        knob_up();
    }
    void knob_to_off()
    {
        for (int i = 0; i < 9; ++i)
            knob_down();
    }
    bool lamp_lit() const { return lamp->element(1).icon_image == 0; }
    void click_lamp() { mb.bench.press(*lamp, 20, 30); }

#if !defined(_WIN32)
    NativeSoundProbe probe() const
    {
        NativeSoundProbe p{};
        auto fn = reinterpret_cast<NativeSoundProbeFunction>(dlsym(mb.module.resource_handle(), NATIVE_SOUND_PROBE_SYMBOL));
        if (fn != nullptr)
            fn(&p);
        return p;
    }
    // One character per frame: 'P' a play request, 'S' a stop request, '.' none.
    std::string run_and_trace(int frames)
    {
        std::string trace;
        for (int i = 0; i < frames; ++i) {
            const NativeSoundProbe before = probe();
            mb.bench.run_frame();
            const NativeSoundProbe after = probe();
            trace += after.play_calls > before.play_calls   ? 'P'
                     : after.stop_calls > before.stop_calls ? 'S'
                                                            : '.';
        }
        return trace;
    }
#endif
};

// A RIFF/WAVE file built in memory: the chunks in order, each id and bytes.
struct Chunk {
    std::string id;
    std::vector<uint8_t> bytes;
    uint32_t claimed_size = UINT32_MAX;  // the size written in the header; the real size when UINT32_MAX
};

inline void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

inline std::vector<uint8_t> pcm_format(uint16_t channels, uint32_t rate, uint16_t bits, bool with_extra = true)
{
    std::vector<uint8_t> f;
    const uint16_t align = uint16_t(channels * bits / 8);
    auto put16 = [&](uint16_t v) {
        f.push_back(uint8_t(v));
        f.push_back(uint8_t(v >> 8));
    };
    put16(1);
    put16(channels);
    put32(f, rate);
    put32(f, rate * align);
    put16(align);
    put16(bits);
    if (with_extra)
        put16(0);
    return f;
}

inline std::vector<uint8_t> riff_file(const std::vector<Chunk>& chunks, const std::string& form = "WAVE")
{
    std::vector<uint8_t> body(form.begin(), form.end());
    for (const Chunk& c : chunks) {
        body.insert(body.end(), c.id.begin(), c.id.end());
        put32(body, c.claimed_size != UINT32_MAX ? c.claimed_size : uint32_t(c.bytes.size()));
        body.insert(body.end(), c.bytes.begin(), c.bytes.end());
        if (c.bytes.size() % 2 != 0)
            body.push_back(0);
    }
    std::vector<uint8_t> file{'R', 'I', 'F', 'F'};
    put32(file, uint32_t(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A short 8-bit mono tone laid out like the warning sound.
inline std::vector<uint8_t> tone_samples(size_t count)
{
    std::vector<uint8_t> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = uint8_t(128 + ((i / 10) % 2 == 0 ? 60 : -60) + int(i % 7));
    return s;
}

inline std::vector<uint8_t> warning_like_wave(size_t samples = 4000)
{
    return riff_file({{"fmt ", pcm_format(1, 22050, 8)}, {"fact", {0x13, 0x8C, 0, 0}}, {"data", tone_samples(samples)},
                      {"smpl", std::vector<uint8_t>(60, 0)}});
}

// Well-formed and malformed sound files, each with whether a reader must take
// a sound from it.
struct WaveCase {
    const char* what;
    std::vector<uint8_t> file;
    bool ok;
    // What the multimedia file I/O makes of it is its own affair: Wine's
    // refuses a RIFF chunk that claims more bytes than the file holds.
    bool ours_only = false;
};

inline std::vector<WaveCase> wave_cases()
{
    const std::vector<uint8_t> fmt = pcm_format(1, 22050, 8);
    const std::vector<uint8_t> samples = tone_samples(64);
    std::vector<uint8_t> huge_riff = riff_file({{"fmt ", fmt}, {"data", samples}});
    huge_riff[4] = huge_riff[5] = huge_riff[6] = huge_riff[7] = 0xFF;  // harmless: chunks are still found inside
    return {
        {"empty", {}, false},
        {"a RIFF header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0}, false},
        {"another form", riff_file({{"fmt ", fmt}, {"data", samples}}, "AVI "), false},
        {"no fmt", riff_file({{"data", samples}}), false},
        {"fmt of 14 bytes", riff_file({{"fmt ", std::vector<uint8_t>(fmt.begin(), fmt.begin() + 14)}, {"data", samples}}), false},
        {"no data", riff_file({{"fmt ", fmt}, {"smpl", samples}}), false},
        {"data before fmt", riff_file({{"data", samples}, {"fmt ", fmt}}), false},
        {"data longer than the file", riff_file({{"fmt ", fmt}, Chunk{"data", samples, 65}}), false},
        {"data claiming 4 GB", riff_file({{"fmt ", fmt}, Chunk{"data", samples, 0xFFFFFFFF - 1}}), false},
        {"fmt claiming 4 GB", riff_file({Chunk{"fmt ", fmt, 0xFFFFFFF0}, {"data", samples}}), false},
        {"RIFF size beyond the file", huge_riff, true, true},
        {"data shorter than it could be", riff_file({{"fmt ", fmt}, Chunk{"data", samples, 63}}), true},
        {"the warning sound's layout", warning_like_wave(), true},
    };
}

}  // namespace soundtest
