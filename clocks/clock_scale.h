// Geometry of the clocks' artwork that the gauge records and the artwork
// generator must agree on: bitmap ids and sizes, where each hand turns, the
// window and the mouse boxes, and how many degrees each dial gives a unit.
// Lengths and positions are in background-bitmap pixels; a needle's pivot is
// the point inside its own bitmap that turns on the dial (every hand bitmap
// is drawn pointing right, to 3 o'clock, from its pivot). Angles are in the
// needle convention: 0 at 3 o'clock, clockwise positive, 12 o'clock = -90.
#pragma once

#include <cstdint>

namespace clock_scale {

struct Point {
    int32_t x;
    int32_t y;
};

struct Box {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

struct HandBitmap {
    uint32_t id;
    int32_t width;
    int32_t height;
    Point pivot;  // inside the bitmap
};

// Dial scales, shared by both artworks.
constexpr double kTwelveOClockDeg = -90.0;
constexpr double kMainDialDegPerHour = 30.0;       // 12-hour main dial
constexpr double kMainDialDegPerMinute = 6.0;      // minute ticks on the main dial
constexpr double kFlightDialDegPerHour = 30.0;     // upper subdial, marked 1 to 12
constexpr double kFlightDialDegPerMinute = 6.0;    // its minutes hand turns once an hour
constexpr double kHourStopwatchDegPerMinute = 6.0;   // Clock's lower subdial: 0 to 55 in steps of 5
constexpr double kHalfHourStopwatchDegPerMinute = 12.0;  // Clock_M / Clock_M_1 lower subdial: 0 to 30 in steps of 5
constexpr int kStopwatchLabelEveryMinutes = 5;
constexpr double kSecondsDegPerSecond = 6.0;

// The 220 x 206 artwork of Clock and Clock_M_1.
namespace small {
constexpr int32_t kWidthPx = 220, kHeightPx = 206;
constexpr uint32_t kBackground = 4096;             // dark dial, red knob lower left, silver knob lower right
constexpr uint32_t kMarkingsOneHour = 4101;        // Clock: luminous markings, lower subdial 0..55
constexpr uint32_t kMarkingsHalfHour = 4112;       // Clock_M_1: the same, lower subdial 0..30
constexpr uint32_t kBezel = 4197;                  // bezel and knobs over the hands, dial area transparent
constexpr uint32_t kWindowImages = 4117;           // 4117 white, 4118 red, 4119 left half red / right half white
constexpr int32_t kWindowWidthPx = 12, kWindowHeightPx = 11;
constexpr Point kWindow = {102, 70};               // top-left corner

constexpr Point kDialCentre = {108, 102};          // pivot of the three centre hands
constexpr Point kFlightDialCentre = {108, 61};     // upper subdial
constexpr Point kStopwatchDialCentre = {108, 145}; // lower subdial
// Suggested marking radii (outer end of the ticks).
constexpr int32_t kMainDialRadiusPx = 94;
constexpr int32_t kSubdialRadiusPx = 30;

constexpr HandBitmap kShortSubdialHand = {4133, 26, 8, {0, 4}};
constexpr HandBitmap kLongSubdialHand = {4144, 36, 8, {4, 4}};  // circular hub 4 px from the left end
constexpr Point kLongSubdialHandPivotAtLeftEnd = {0, 4};        // how Clock_M_1 places it on its lower subdial
constexpr HandBitmap kHourHand = {4160, 75, 14, {0, 7}};
constexpr HandBitmap kMinuteHand = {4176, 85, 8, {0, 4}};
constexpr HandBitmap kSecondsHand = {4192, 85, 10, {5, 5}};    // circular hub at the left end

constexpr Box kRightKnob = {188, 126, 31, 31};
constexpr Box kLeftKnob = {0, 126, 31, 31};
constexpr Box kDialCentreBox = {80, 73, 60, 60};
}  // namespace small

// The 393 x 358 artwork of Clock_M.
namespace large {
constexpr int32_t kWidthPx = 393, kHeightPx = 358;
constexpr uint32_t kBackground = 4352;             // dark dial, red knob lower left, dark knob lower right, window frame
constexpr uint32_t kMarkings = 4357;               // luminous markings, lower subdial 0..30
constexpr uint32_t kWindowImages = 4368;           // 4368, 4369, 4370 as the small ones
constexpr int32_t kWindowWidthPx = 18, kWindowHeightPx = 18;
constexpr Point kWindow = {183, 129};

constexpr Point kDialCentre = {192, 181};
constexpr Point kFlightDialCentre = {192, 107};
constexpr Point kStopwatchDialCentre = {192, 255};
constexpr int32_t kMainDialRadiusPx = 170;
constexpr int32_t kSubdialRadiusPx = 62;

constexpr HandBitmap kStopwatchMinutesHand = {4384, 93, 14, {33, 7}};
constexpr HandBitmap kFlightHoursHand = {4389, 57, 14, {6, 7}};
constexpr HandBitmap kFlightMinutesHand = {4400, 67, 12, {6, 6}};
constexpr HandBitmap kHourHand = {4416, 134, 24, {12, 12}};          // circular hub at the left end
constexpr HandBitmap kMinuteHand = {4432, 151, 20, {9, 10}};         // circular hub at the left end
constexpr HandBitmap kStopwatchSecondsHand = {4448, 216, 16, {69, 8}};  // counterweight tail left of the pivot

constexpr Box kRightKnob = {327, 249, 65, 65};
constexpr Box kLeftKnob = {0, 249, 65, 65};
constexpr Box kDialCentreBox = {142, 132, 100, 100};
}  // namespace large

}  // namespace clock_scale
