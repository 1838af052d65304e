// Radio altimeter: the numbers that the gauge records and the artwork must
// agree on.
//
// rv_dial_rows          the indicator's calibration: for each height mark on
//                       the dial (value, in the unit of host token 614; -3 is
//                       the rest mark below zero where the needle stands while
//                       unpowered), the point on the dial (background pixels,
//                       150x150 face) that the needle points at. The needles
//                       pivot at rv_needle_pivot; between rows the host
//                       interpolates the direction linearly.
// rv_knob_*             the warning-height knob: knob angle in degrees
//                       clockwise from the knob bitmap as drawn = setting + 30,
//                       so the nine positions lie 30 degrees apart from 0 (off)
//                       to 240 (400). rv_knob_marks lists what each position
//                       is labelled on the knob plate (-1: "off", 0: lamp test).
// bitmap ids and sizes  of every bitmap the four gauges draw.
#pragma once

#include <cstdint>

namespace rv_scale {

struct DialRow {
    int32_t x;
    int32_t y;
    double value;
};

inline constexpr DialRow rv_dial_rows[] = {
    {19, 109, -3},  {16, 101, 0},   {10, 74, 10},   {14, 53, 20},   {22, 37, 30},   {32, 26, 40},  {44, 18, 50},
    {55, 13, 60},   {66, 11, 70},   {75, 10, 80},   {84, 11, 90},   {91, 12, 100},  {117, 26, 150}, {130, 41, 200},
    {136, 55, 250}, {139, 66, 300}, {138, 83, 400}, {135, 97, 500}, {131, 106, 600},
};
inline constexpr uint32_t rv_dial_row_count = sizeof(rv_dial_rows) / sizeof(rv_dial_rows[0]);
inline constexpr double rv_height_min = -3;
inline constexpr double rv_height_max = 600;

// Indicator RV_UM: dial 150x150, needles 85x49 pivoting at (25, 25) of their
// bitmap, placed on (75, 75) of the dial.
inline constexpr int32_t rv_needle_pivot_x = 75, rv_needle_pivot_y = 75;
inline constexpr int32_t rv_needle_bitmap_pivot_x = 25, rv_needle_bitmap_pivot_y = 25;

// Warning knob RV_WarnKey: plate 150x150, knob 85x62 pivoting at (37, 33) of
// its bitmap, placed on (74, 74) of the plate.
inline constexpr int32_t rv_knob_pivot_x = 74, rv_knob_pivot_y = 74;
inline constexpr int32_t rv_knob_bitmap_pivot_x = 37, rv_knob_bitmap_pivot_y = 33;
inline constexpr int32_t rv_knob_setting_min = -30, rv_knob_setting_max = 210, rv_knob_setting_step = 30;
inline constexpr double rv_knob_angle_per_setting = 1.0;  // degrees per unit of the setting
inline constexpr double rv_knob_angle_offset = 30.0;      // angle = setting + 30
inline constexpr int32_t rv_knob_marks[9] = {-1, 0, 50, 100, 150, 200, 250, 300, 400};

enum : uint32_t {
    RV_BMP_DIAL = 9984,           // 150x150 dial face
    RV_BMP_DIAL_LUMINOUS = 10000, // 150x150 luminous scale
    RV_BMP_NEEDLE = 10005,        // 85x49
    RV_BMP_NEEDLE_LUMINOUS = 10021,
    RV_BMP_KNOB_PLATE = 10496,    // 150x150
    RV_BMP_KNOB_LABELS = 10512,   // 150x150 luminous position labels
    RV_BMP_KNOB = 10517,          // 85x62
    RV_BMP_KNOB_LUMINOUS = 10533,
    RV_BMP_LAMP_UNLIT = 10560,    // 60x64
    RV_BMP_LAMP_LIT = 10624,      // 60x64
    RV_BMP_BREAKER_BASE = 8213,   // 16x34
    RV_BMP_BREAKER_LEVER = 8464,  // 16x34, three images: down, middle, up
    RV_BMP_BREAKER_LUMINOUS = 8496,  // 16x34, three luminous highlights
};

// The warning tone among the module's resources: type "WAVE", this id;
// RIFF/WAVE, 8-bit mono PCM at 22050 Hz.
inline constexpr uint32_t rv_warning_sound_id = 10672;

}  // namespace rv_scale
