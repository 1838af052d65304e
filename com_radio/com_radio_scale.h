// COM radio: the numbers that the gauge records and the artwork must agree on.
//
// The four frequency drums share one strip bitmap, 20x450 pixels, holding the
// digits 0 to 9 and a second 0 from top to bottom, seen through a 20x46
// window. A drum's y value d (0 to 10) shows the strip from pixel offset
// d / 10 x (450 - 46) down, so the digits are kDrumDigitPitchPx apart and
// digit d is centred in the window at that offset. Drum x positions are on
// the 400x186 panel face, left to right: tens of MHz, units of MHz (the
// decimal point follows), tenths, hundredths; all at y = 37.
#pragma once

#include <cstdint>

namespace com_radio_scale {

constexpr int32_t kDrumStripWidthPx = 20;
constexpr int32_t kDrumStripHeightPx = 450;
constexpr int32_t kDrumWindowHeightPx = 46;
constexpr double kDrumValueMin = 0;
constexpr double kDrumValueMax = 10;
constexpr double kDrumDigitPitchPx =
    double(kDrumStripHeightPx - kDrumWindowHeightPx) / (kDrumValueMax - kDrumValueMin);  // 40.4

constexpr int32_t kDrumYPx = 37;
constexpr int32_t kDrumTensXPx = 169;
constexpr int32_t kDrumUnitsXPx = 190;
constexpr int32_t kDrumTenthsXPx = 222;
constexpr int32_t kDrumHundredthsXPx = 244;

constexpr int32_t kSwitchXPx = 232, kSwitchYPx = 114;

constexpr uint32_t kFaceBitmap = 13824;          // 400x186 panel face
constexpr uint32_t kFaceLuminousBitmap = 13829;  // 400x186 luminous markings (fixed 1, decimal point)
constexpr uint32_t kDrumBitmap = 13840;          // 20x450 digit strip
constexpr uint32_t kDrumWindowBitmap = 13841;    // 20x46 window mask
constexpr uint32_t kSwitchBitmap = 13856;        // 36x72, two images: 13856 (position 0), 13857 (position 1)

}  // namespace com_radio_scale
