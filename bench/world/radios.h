// The aircraft's radios as the gauges' key events set them: COM and NAV
// frequencies, the ADF frequency and station audio, the altimeter's pressure
// setting.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace gaugebench {

struct Radios {
    int com_khz = 118000;  // 118.000 .. 136.975 in 25 kHz steps
    int nav_khz = 108000;  // 108.00 .. 117.95 in 50 kHz steps
    int adf_khz = 200;
    double pressure_inhg = 29.92;  // 28.00 .. 31.50 in 0.01 steps
    bool adf_audio = false;        // the station audio state key_event::kAdfStationAudio sets

    // The key events the world answers (the ones frame/key_events.h names),
    // ascending; whether it answers one; the list in words, runs of three or
    // more as ranges: "65636-65643, 65851, 65883, 65884, 66122 and 66123".
    static std::span<const uint32_t> answered_events();
    static bool answers(uint32_t id);
    static std::string answered_events_text();
    // Applies a key event; false when the event is not one the world knows.
    bool apply(uint32_t id, uint32_t value);
    // Applies a key event and says so for the log: "event 65883 value 0x0:
    // pressure 29.93 inHg". Nothing when the event changed nothing worth a
    // line (the station audio and ADF frequency come every frame).
    std::optional<std::string> answer(uint32_t id, uint32_t value);
    // Binary-coded decimal words of the frequency tokens: 123.45 MHz -> 0x2345.
    uint32_t com_bcd() const;
    uint32_t nav_bcd() const;

    bool operator==(const Radios&) const = default;
};

}  // namespace gaugebench
