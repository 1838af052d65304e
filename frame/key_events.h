// The host key events our gauges send (trigger_key_event), and the panel
// window they toggle. One list for the gauges, the bench's world and the tests.
#ifndef FRAME_KEY_EVENTS_H
#define FRAME_KEY_EVENTS_H

#include <stdint.h>

namespace key_event {

constexpr uint32_t kComWholeDown = 65636;       // COM whole megahertz down (value 0)
constexpr uint32_t kComWholeUp = 65637;         // COM whole megahertz up
constexpr uint32_t kComFractionDown = 65638;    // COM fraction down
constexpr uint32_t kComFractionUp = 65639;      // COM fraction up
constexpr uint32_t kNavWholeDown = 65640;       // navigation receiver whole megahertz down
constexpr uint32_t kNavWholeUp = 65641;         // navigation receiver whole megahertz up
constexpr uint32_t kNavFractionDown = 65642;    // navigation receiver fraction down
constexpr uint32_t kNavFractionUp = 65643;      // navigation receiver fraction up
constexpr uint32_t kAdfStationAudio = 65851;    // ADF station audio, value 1 on / 0 off
constexpr uint32_t kPressureSettingUp = 65883;  // altimeter pressure setting up (value 0)
constexpr uint32_t kPressureSettingDown = 65884;
constexpr uint32_t kAdfFrequencyBelow1000 = 66122;  // ADF frequency word, below 1000 kHz
constexpr uint32_t kAdfFrequencyFrom1000 = 66123;   // ADF frequency word, from 1000 kHz

}  // namespace key_event

namespace panel_window {

constexpr uint32_t kCompassPopup = 62;  // toggled by a click in the middle of GIK_2K2's dial

}  // namespace panel_window

#endif
