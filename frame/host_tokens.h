// The host variables our gauges read, by token (MODULE_VAR::id), with the
// meaning and unit they carry. One list for the gauges, the bench's variable
// store and the tests.
#ifndef FRAME_HOST_TOKENS_H
#define FRAME_HOST_TOKENS_H

#include <stdint.h>

namespace host_token {

constexpr int32_t kTickCount = 1;              // host ticks, 18 a second
constexpr int32_t kClockMinutes = 4;           // minutes of the host clock
constexpr int32_t kClockSeconds = 5;           // seconds of the host clock
constexpr int32_t kAdfSignal = 20;             // ADF signal strength
constexpr int32_t kComFrequency = 23;          // COM frequency, BCD in the first 32 bits (0x2345 = 123.45 MHz)
constexpr int32_t kNavFrequency = 24;          // navigation receiver frequency, BCD in the first 32 bits
constexpr int32_t kAdfBearing = 39;            // ADF relative bearing, degrees
constexpr int32_t kCourseDeviation = 40;       // localizer course deviation
constexpr int32_t kGlideSlopeDeviation = 41;   // glide-slope deviation
constexpr int32_t kNavFlags = 42;              // receiver flags word in the first 32 bits
constexpr int32_t kCourseSignal = 43;          // course (localizer) signal, first 32 bits
constexpr int32_t kGlideSlopeSignal = 44;      // glide-slope signal
constexpr int32_t kIndicatedAirspeed = 61;     // knots
constexpr int32_t kVerticalSpeed = 65;         // metres a second times 256
constexpr int32_t kLatitude = 71;              // host units
constexpr int32_t kAltitude = 74;              // barometric altitude, feet or metres (kUnitSystem)
constexpr int32_t kPressureSetting = 76;       // altimeter pressure setting, inches of mercury
constexpr int32_t kPitch = 77;                 // degrees
constexpr int32_t kBank = 79;                  // degrees, 0 to 360
constexpr int32_t kCompassHeading = 81;        // degrees
constexpr int32_t kSemicompassHeading = 86;    // degrees
constexpr int32_t kUnitSystem = 335;           // 2: metric altitude
constexpr int32_t kTimeOfDay = 557;            // local time of day, seconds
constexpr int32_t kRadioHeight = 614;          // height above the ground, metres

}  // namespace host_token

#endif
