// Radio altimeter: the numbers that the gauge records and the artwork must
// agree on.
//
// kDialMarks            the indicator's calibration: for each height mark on
//                       the dial (value, in the unit of host token 614; -3 is
//                       the rest mark below zero where the needle stands while
//                       unpowered), the point on the dial (background pixels,
//                       150x150 face) that the needle points at. The needles
//                       pivot at kNeedlePivotX/Y; between marks the host
//                       interpolates the direction linearly.
// kKnob*                the warning-height knob: knob angle in degrees
//                       clockwise from the knob bitmap as drawn = setting + 30,
//                       so the nine positions lie 30 degrees apart from 0 (off)
//                       to 240 (400). kKnobMarks lists what each position is
//                       labelled on the knob plate (-1: "off", 0: lamp test).
// bitmap ids and sizes  of every bitmap the gauges draw but the breaker's
//                       (frame/breaker_records.h).
#pragma once

#include "frame/dial_marks.h"

#include <cstdint>

namespace radio_altimeter_scale {

constexpr DialMark kDialMarks[] = {
    {19, 109, -3},  {16, 101, 0},   {10, 74, 10},   {14, 53, 20},   {22, 37, 30},   {32, 26, 40},  {44, 18, 50},
    {55, 13, 60},   {66, 11, 70},   {75, 10, 80},   {84, 11, 90},   {91, 12, 100},  {117, 26, 150}, {130, 41, 200},
    {136, 55, 250}, {139, 66, 300}, {138, 83, 400}, {135, 97, 500}, {131, 106, 600},
};
constexpr uint32_t kDialMarkCount = sizeof(kDialMarks) / sizeof(kDialMarks[0]);
constexpr double kHeightMin = -3;
constexpr double kHeightMax = 600;

// Indicator RV_UM: dial 150x150, needles 85x49 pivoting at (25, 25) of their
// bitmap, placed on (75, 75) of the dial.
constexpr int32_t kNeedlePivotX = 75, kNeedlePivotY = 75;
constexpr int32_t kNeedleBitmapPivotX = 25, kNeedleBitmapPivotY = 25;

// Warning knob RV_WarnKey: plate 150x150, knob 85x62 pivoting at (37, 33) of
// its bitmap, placed on (74, 74) of the plate.
constexpr int32_t kKnobPivotX = 74, kKnobPivotY = 74;
constexpr int32_t kKnobBitmapPivotX = 37, kKnobBitmapPivotY = 33;
constexpr int32_t kKnobSettingMin = -30, kKnobSettingMax = 210, kKnobSettingStep = 30;
constexpr double kKnobAnglePerSetting = 1.0;  // degrees per unit of the setting
constexpr double kKnobAngleOffset = 30.0;     // angle = setting + 30
constexpr int32_t kKnobMarks[9] = {-1, 0, 50, 100, 150, 200, 250, 300, 400};

constexpr uint32_t kDialBitmap = 9984;            // 150x150 dial face
constexpr uint32_t kDialLuminousBitmap = 10000;   // 150x150 luminous scale
constexpr uint32_t kNeedleBitmap = 10005;         // 85x49
constexpr uint32_t kNeedleLuminousBitmap = 10021;
constexpr uint32_t kKnobPlateBitmap = 10496;      // 150x150
constexpr uint32_t kKnobLabelsBitmap = 10512;     // 150x150 luminous position labels
constexpr uint32_t kKnobBitmap = 10517;           // 85x62
constexpr uint32_t kKnobLuminousBitmap = 10533;
constexpr uint32_t kLampUnlitBitmap = 10560;      // 60x64
constexpr uint32_t kLampLitBitmap = 10624;        // 60x64

// The warning tone among the module's resources: type "WAVE", this id;
// RIFF/WAVE, 8-bit mono PCM at 22050 Hz.
constexpr uint32_t kWarningSoundId = 10672;

}  // namespace radio_altimeter_scale
