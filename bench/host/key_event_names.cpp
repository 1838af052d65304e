/*
 * Builds the text for a key event in three layers: the words from a switch, the number with those
 * words in brackets, and that with "event" in front. An id outside the switch has empty words,
 * which the middle layer tests for.
 */
#include "bench/host/key_event_names.h"

#include "frame/key_events.h"

namespace gaugebench {

std::string key_event_words(uint32_t id)
{
    using namespace key_event;
    switch (id) {
    case kComWholeDown: return "COM whole MHz down";
    case kComWholeUp: return "COM whole MHz up";
    case kComFractionDown: return "COM fraction down";
    case kComFractionUp: return "COM fraction up";
    case kNavWholeDown: return "NAV whole MHz down";
    case kNavWholeUp: return "NAV whole MHz up";
    case kNavFractionDown: return "NAV fraction down";
    case kNavFractionUp: return "NAV fraction up";
    case kAdfStationAudio: return "ADF station audio";
    case kPressureSettingUp: return "pressure setting up";
    case kPressureSettingDown: return "pressure setting down";
    case kAdfFrequencyBelow1000: return "ADF frequency below 1000 kHz";
    case kAdfFrequencyFrom1000: return "ADF frequency from 1000 kHz";
    default: return {};
    }
}

std::string key_event_number(uint32_t id)
{
    const std::string words = key_event_words(id);
    // Without words the brackets go too, so 70000 stays a bare number and key_event_name() gives
    // "event 70000".
    return std::to_string(id) + (words.empty() ? "" : " (" + words + ")");
}

std::string key_event_name(uint32_t id) { return "event " + key_event_number(id); }

}  // namespace gaugebench
