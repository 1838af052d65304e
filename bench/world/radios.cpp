/*
 * Turns radio key events into new frequencies, pressure setting and ADF audio, and words the
 * result for a log. apply changes the state; answer calls it after noting the old ADF values, so
 * that an ADF event that changes nothing can be passed over. Tuning steps the megahertz and the
 * fraction separately, and neither carries into the other. The ids are held twice, in apply's
 * switch and in the sorted list behind answers and answered_events_text, and the two have to
 * agree.
 */
#include "bench/world/radios.h"

#include "frame/key_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace gaugebench {
namespace {

// The whole megahertz one up or down, wrapping within [low_mhz, high_mhz].
int step_whole(int khz, int delta, int low_mhz, int high_mhz)
{
    // The fraction is carried over untouched: 136.500 MHz up, with a top of 136, becomes 118.500.
    int mhz = khz / 1000 + delta;
    if (mhz > high_mhz)
        mhz = low_mhz;
    if (mhz < low_mhz)
        mhz = high_mhz;
    return mhz * 1000 + khz % 1000;
}

// The fraction one channel up or down, wrapping within the megahertz.
int step_fraction(int khz, int delta, int spacing)
{
    // In 25 kHz steps, 118.975 up reaches 1000 and so 0, giving 118.000 rather than 119.000;
    // 118.000 down gives 118.975.
    int fraction = khz % 1000 + delta * spacing;
    if (fraction >= 1000)
        fraction = 0;
    if (fraction < 0)
        fraction = 1000 - spacing;
    return khz / 1000 * 1000 + fraction;
}

uint32_t bcd4(int khz)
{
    // 123.450 MHz -> digits 2 3 4 5 (the leading 1 implied, the 10 kHz digit the last).
    const int v = (khz / 10) % 10000;
    // The last kHz digit is cut, not rounded: 118.025 MHz becomes 0x1802.
    return static_cast<uint32_t>(((v / 1000) << 12) | ((v / 100 % 10) << 8) | ((v / 10 % 10) << 4) | (v % 10));
}

std::string hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

}  // namespace

// True means the id is known, even when the value is refused or a limit leaves the state as it
// was.
bool Radios::apply(uint32_t id, uint32_t value)
{
    using namespace key_event;
    switch (id) {
    case kComWholeDown: com_khz = step_whole(com_khz, -1, 118, 136); return true;
    case kComWholeUp: com_khz = step_whole(com_khz, +1, 118, 136); return true;
    case kComFractionDown: com_khz = step_fraction(com_khz, -1, 25); return true;
    case kComFractionUp: com_khz = step_fraction(com_khz, +1, 25); return true;
    case kNavWholeDown: nav_khz = step_whole(nav_khz, -1, 108, 117); return true;
    case kNavWholeUp: nav_khz = step_whole(nav_khz, +1, 108, 117); return true;
    case kNavFractionDown: nav_khz = step_fraction(nav_khz, -1, 50); return true;
    case kNavFractionUp: nav_khz = step_fraction(nav_khz, +1, 50); return true;
    case kAdfStationAudio: adf_audio = value != 0; return true;
    case kPressureSettingUp:
        // Rounding to whole hundredths at each step keeps binary fractions from adding up: 29.92
        // becomes 2993, then 29.93.
        pressure_inhg = std::min(31.50, std::round(pressure_inhg * 100 + 1) / 100);
        return true;
    case kPressureSettingDown:
        pressure_inhg = std::max(28.00, std::round(pressure_inhg * 100 - 1) / 100);
        return true;
    case kAdfFrequencyBelow1000:
    case kAdfFrequencyFrom1000: {
        // Four BCD digits: hundreds (without the thousands), tens, units, tenths.
        const uint32_t hundreds = (value >> 12) & 0xF, tens = (value >> 8) & 0xF, units = (value >> 4) & 0xF;
        if (hundreds > 9 || tens > 9 || units > 9)
            return true;  // not a frequency: the receiver keeps its own
        // The lowest digit is dropped, as adf_khz holds whole kHz: 0x3505 gives 350, or 1350 with
        // the From1000 event.
        adf_khz = static_cast<int>(hundreds * 100 + tens * 10 + units) + (id == kAdfFrequencyFrom1000 ? 1000 : 0);
        return true;
    }
    default:
        return false;
    }
}

std::span<const uint32_t> Radios::answered_events()
{
    using namespace key_event;
    // Must stay ascending: answers uses a binary search, and answered_events_text finds its ranges
    // by comparing neighbours.
    static constexpr uint32_t kAnswered[] = {
        kComWholeDown,      kComWholeUp,         kComFractionDown,       kComFractionUp,        kNavWholeDown,
        kNavWholeUp,        kNavFractionDown,    kNavFractionUp,         kAdfStationAudio,      kPressureSettingUp,
        kPressureSettingDown, kAdfFrequencyBelow1000, kAdfFrequencyFrom1000,
    };
    return kAnswered;
}

bool Radios::answers(uint32_t id)
{
    const std::span<const uint32_t> ids = answered_events();
    return std::binary_search(ids.begin(), ids.end(), id);
}

std::string Radios::answered_events_text()
{
    std::vector<std::string> parts;
    const std::span<const uint32_t> ids = answered_events();
    for (size_t i = 0; i < ids.size();) {
        size_t run = 1;
        while (i + run < ids.size() && ids[i + run] == ids[i] + run)
            ++run;
        if (run >= 3) {
            parts.push_back(std::to_string(ids[i]) + "-" + std::to_string(ids[i + run - 1]));
        } else {
            for (size_t k = 0; k < run; ++k)
                parts.push_back(std::to_string(ids[i + k]));
        }
        i += run;
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

std::optional<std::string> Radios::answer(uint32_t id, uint32_t value)
{
    using namespace key_event;
    const bool audio_before = adf_audio;
    const int adf_before = adf_khz;
    const bool known = apply(id, value);
    std::ostringstream line;
    line << "event " << id << " value " << hex(value);
    if (!known) {
        line << " (not an event the bench simulates)";
    } else if (id == kAdfStationAudio) {
        if (audio_before == adf_audio)
            return std::nullopt;  // sent every frame: the changes only
        line << ": ADF station audio " << (adf_audio ? "on" : "off");
    } else if (id == kAdfFrequencyBelow1000 || id == kAdfFrequencyFrom1000) {
        if (adf_before == adf_khz)
            return std::nullopt;
        line << ": ADF " << adf_khz << " kHz";
    } else if (id >= kComWholeDown && id <= kComFractionUp) {
        // The decimals are cut from the text of the BCD word: 123.450 MHz gives 0x2345, and from
        // index 4 on "45". This needs four hex digits, which holds for 118 to 136 MHz because the
        // first is then 1, 2 or 3.
        line << ": COM " << com_khz / 1000 << "." << hex(com_bcd()).substr(4);
    } else if (id >= kNavWholeDown && id <= kNavFractionUp) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, ": NAV %.2f MHz", nav_khz / 1000.0);
        line << buffer;
    } else {
        // Only the two pressure events are left for this branch.
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, ": pressure %.2f inHg", pressure_inhg);
        line << buffer;
    }
    return line.str();
}

uint32_t Radios::com_bcd() const { return bcd4(com_khz); }
uint32_t Radios::nav_bcd() const { return bcd4(nav_khz); }

}  // namespace gaugebench
