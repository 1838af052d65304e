// COM radio: the numbers that the gauge records and the artwork must agree on.
//
// The four frequency drums share one strip bitmap, 20x450 pixels, holding the
// digits 0 to 9 and a second 0 from top to bottom, seen through a 20x46
// window. A drum's y value d (0 to 10) shows the strip from pixel offset
// d / 10 x (450 - 46) down, so the digits are com_drum_digit_pitch_px apart
// and digit d is centred in the window at that offset. Drum x positions are
// on the 400x186 panel face, left to right: tens of MHz, units of MHz (the
// decimal point follows), tenths, hundredths; all at y = 37.
#pragma once

#include <cstdint>

namespace com_scale {

inline constexpr int32_t com_drum_strip_width_px = 20;
inline constexpr int32_t com_drum_strip_height_px = 450;
inline constexpr int32_t com_drum_window_height_px = 46;
inline constexpr double com_drum_value_min = 0;
inline constexpr double com_drum_value_max = 10;
inline constexpr double com_drum_digit_pitch_px =
    double(com_drum_strip_height_px - com_drum_window_height_px) / (com_drum_value_max - com_drum_value_min);  // 40.4

inline constexpr int32_t com_drum_y_px = 37;
inline constexpr int32_t com_drum_tens_x_px = 169;
inline constexpr int32_t com_drum_units_x_px = 190;
inline constexpr int32_t com_drum_tenths_x_px = 222;
inline constexpr int32_t com_drum_hundredths_x_px = 244;

inline constexpr int32_t com_switch_x_px = 232, com_switch_y_px = 114;

enum : uint32_t {
    COM_BMP_FACE = 13824,          // 400x186 panel face
    COM_BMP_FACE_LUMINOUS = 13829, // 400x186 luminous markings (fixed 1, decimal point)
    COM_BMP_DRUM = 13840,          // 20x450 digit strip
    COM_BMP_DRUM_WINDOW = 13841,   // 20x46 window mask
    COM_BMP_SWITCH = 13856,        // 36x72, two images: 13856 (position 0), 13857 (position 1)
};

}  // namespace com_scale
