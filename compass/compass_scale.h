// Geometry of the compass system's artwork that the gauge records and the
// artwork generator must agree on. Angles in degrees, lengths in pixels.
#pragma once

#include <cstdint>

namespace compass_scale {

// GIK_2K2: the card is a 256-texel sprite texture shown at 1/1.71 scale on
// the 150-pixel dial, turned about the dial centre; a card value v turns the
// card counter-clockwise by v so that label v stands under the lubber mark
// at 12 o'clock.
constexpr uint32_t kGikDialPx = 150;
constexpr int32_t kGikDialCentre = 75;
constexpr uint32_t kGikCardTexturePx = 256;
constexpr float kGikCardTextureScale = 1.71f;
constexpr int kGikCardTickEveryDeg = 5;
constexpr int kGikCardLabelEveryDeg = 30;
// Course arrow (95x18, arrowhead at the left end) turns about (55,9);
// the ADF pointer (108x14, arrowhead at the right end) about (54,7).
constexpr int32_t kGikArrowPivotX = 55, kGikArrowPivotY = 9;
constexpr int32_t kGikPointerPivotX = 54, kGikPointerPivotY = 7;

// GPK: heading tape strip 1170x30 behind a 90x60 window, x value 0..360.
// The strip moves 3 pixels per degree; the window's index line is at its
// middle, so under the index stands strip pixel
//   kGpkTapeIndexX + kGpkTapePxPerDeg * value,
// and the strip shows heading H at pixel kGpkTapeIndexX + 3 * (360 - H)
// (labels in tens of degrees decreasing to the right: 1, 0, 35 ... 1, 0, 35).
constexpr int kGpkTapeStripPx = 1170;
constexpr int kGpkTapeWindowPx = 90;
constexpr double kGpkTapePxPerDeg = 3.0;
constexpr int kGpkTapeIndexX = 45;
constexpr int kGpkFineTickEveryDeg = 1;
constexpr int kGpkCoarseTickEveryDeg = 5;

// GIK_Ext: heading tape strip 1100x55 behind a 200x80 window, x value
// 0..360, 2.5 pixels per degree, labels every 30 degrees (75 pixels apart)
// increasing to the right; the index triangle is at the window's centre, so
// heading H stands at strip pixel kExtTapeIndexX + 2.5 * H (H from -40 to
// 400 across the strip). The course-mark strip carries its two triangles at
// strip pixels kExtTapeIndexX and kExtTapeIndexX + 900.
constexpr int kExtTapeStripPx = 1100;
constexpr int kExtTapeWindowPx = 200;
constexpr double kExtTapePxPerDeg = 2.5;
constexpr int kExtTapeIndexX = 100;
constexpr int kExtTapeLabelEveryDeg = 30;
constexpr int kExtCourseMarkSpacingPx = 900;

}  // namespace compass_scale
