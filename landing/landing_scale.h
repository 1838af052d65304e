// Geometry and bitmaps of the course and glide-slope indicator (PSP-48) and
// its control panel (PSP48_Pult) that the gauge records and the artwork
// generator must agree on. Sizes are width x height in pixels; angles are in
// degrees, clockwise, 0 = the bar bitmap as drawn (pointing right).
#pragma once

#include <cstdint>

namespace landing_scale {

// --- Control panel PSP48_Pult ---------------------------------------------
constexpr uint32_t kPultFaceBitmap = 17984;     // 404x200 panel face
constexpr uint32_t kPultLegendBitmap = 18000;   // 404x200 legends (name, leading "1", point, 110.1 / 110.3)
constexpr uint32_t kFourthDrumBitmap = 17989;   // 28x275 strip, window 17990 (28x25)
constexpr uint32_t kDrumBitmap = 17173;         // 28x275 strip, window 17174 (28x25)
constexpr uint32_t kSwitchOffBitmap = 18005;    // 15x58 lever down (image 0)
constexpr uint32_t kSwitchOnBitmap = 18006;     // 15x58 lever up (image 1)
constexpr int kPultWidthPx = 404;
constexpr int kPultHeightPx = 200;

// A frequency drum strip holds the digits 0..9 and 0 again, top to bottom,
// one digit per cell: 11 cells of kDrumDigitPitchPx make the 275-pixel strip
// behind a window one cell high. The drum's value is digit x kDrumValuePerDigit
// on a range of 0..kDrumValueRange, so one digit moves the strip one cell.
constexpr int kDrumWidthPx = 28;
constexpr int kDrumDigitPitchPx = 25;
constexpr int kDrumStripHeightPx = 275;
constexpr int kDrumWindowHeightPx = 25;
constexpr double kDrumValuePerDigit = 100.0;
constexpr double kDrumValueRange = 1000.0;
// Left edges of the four drum windows (tens, units, tenths, hundredths of
// MHz), all at y = kDrumTopPx; the arrow click areas sit right below them.
constexpr int kDrumLeftPx[4] = {156, 184, 212, 240};
constexpr int kDrumTopPx = 44;

// --- Indicator PSP-48 -------------------------------------------------------
constexpr uint32_t kIndicatorFaceBitmap = 25456;   // 281x281 face with the two flag windows
constexpr uint32_t kDotScaleBitmap = 25461;        // 206x201 dot scales and aircraft symbol
constexpr uint32_t kGlideFlagBitmap = 25472;       // 20x16, right window
constexpr uint32_t kCourseFlagBitmap = 25477;      // 15x22, lower window
constexpr uint32_t kBarBitmap = 25488;             // 158x5 bar, pivot (0,2)
constexpr uint32_t kBezelBitmap = 25493;           // 281x281 bezel ring over the bars
constexpr int kIndicatorSizePx = 281;
constexpr int kIndicatorCentrePx = 140;             // aircraft symbol centre (140,140)

// Bar rotation per unit of receiver deviation.
constexpr double kGlideDegPerUnit = 0.285;   // glide-slope bar: positive lowers its free end
constexpr double kCourseDegPerUnit = 0.268;  // course bar: 90 hangs vertical, less moves it right
constexpr double kGlideRestDeg = 0.0;
constexpr double kCourseRestDeg = 90.0;
// Self-test deflection of both bars (left test: glide +, course +).
constexpr double kTestDeflectionDeg = 26.7;
// Four dots each way on both scales.
constexpr int kDotsEachWay = 4;

}  // namespace landing_scale
