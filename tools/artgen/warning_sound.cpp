#include "warning_sound.h"

#include "little_endian.h"

#include <cmath>
#include <string>

namespace artgen {
namespace {

// Two tones, 1000 Hz and 750 Hz, alternating in 0.2 s beeps with short
// gaps; each beep fades in and out over 8 ms so that nothing clicks, and the
// sound starts and ends in silence so that it loops cleanly.
std::vector<uint8_t> samples()
{
    std::vector<uint8_t> pcm(kWarningSampleCount);
    const double rate = kWarningSampleRate;
    const double period = 0.25, beep = 0.20, fade = 0.008;
    const double two_pi = 6.283185307179586;
    for (uint32_t i = 0; i < kWarningSampleCount; ++i) {
        const double t = i / rate;
        const int slot = static_cast<int>(t / period);
        const double u = t - slot * period;  // time within the slot
        double level = 0.0;
        if (u < beep && (slot + 1) * period <= kWarningSampleCount / rate + 1e-9) {
            const double edge = std::min(u, beep - u);
            const double env = edge < fade ? std::sin(0.5 * two_pi / 2 * edge / fade) : 1.0;
            const double freq = slot % 2 == 0 ? 1000.0 : 750.0;
            level = 0.55 * env * (std::sin(two_pi * freq * u) + 0.15 * std::sin(two_pi * 2 * freq * u)) / 1.15;
        }
        long v = std::lround(128.0 + 127.0 * level);
        pcm[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
    }
    return pcm;
}

}  // namespace

std::vector<uint8_t> warning_sound_wave()
{
    const std::vector<uint8_t> pcm = samples();
    std::vector<uint8_t> body;
    put_tag(body, "WAVE");
    put_tag(body, "fmt ");
    put_u32(body, 18);
    put_u16(body, 1);                   // PCM
    put_u16(body, 1);                   // mono
    put_u32(body, kWarningSampleRate);  // samples per second
    put_u32(body, kWarningSampleRate);  // bytes per second
    put_u16(body, 1);                   // block alignment
    put_u16(body, 8);                   // bits per sample
    put_u16(body, 0);                   // extra size
    put_tag(body, "fact");
    put_u32(body, 4);
    put_u32(body, kWarningSampleCount);
    put_tag(body, "data");
    put_u32(body, kWarningSampleCount);
    body.insert(body.end(), pcm.begin(), pcm.end());
    if (pcm.size() % 2 != 0)
        body.push_back(0x80);  // RIFF chunks start on even offsets
    put_tag(body, "smpl");
    put_u32(body, 60);
    put_u32(body, 0);                                   // manufacturer
    put_u32(body, 0);                                   // product
    put_u32(body, 1000000000u / kWarningSampleRate);    // sample period, ns
    put_u32(body, 60);                                  // unity note (middle C)
    put_u32(body, 0);                                   // pitch fraction
    put_u32(body, 0);                                   // SMPTE format
    put_u32(body, 0);                                   // SMPTE offset
    put_u32(body, 1);                                   // one loop
    put_u32(body, 0);                                   // sampler data
    put_u32(body, 0);                                   // loop: cue id
    put_u32(body, 0);                                   // forward
    put_u32(body, 0);                                   // start
    put_u32(body, kWarningSampleCount - 1);             // end (inclusive)
    put_u32(body, 0);                                   // fraction
    put_u32(body, 0);                                   // endless
    std::vector<uint8_t> wave;
    put_tag(wave, "RIFF");
    put_u32(wave, static_cast<uint32_t>(body.size()));
    wave.insert(wave.end(), body.begin(), body.end());
    return wave;
}

}  // namespace artgen
