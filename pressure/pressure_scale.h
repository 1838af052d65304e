// Geometry and calibration of the pressure instruments (Altimeter, the two
// airspeed indicators and the two variometers) that the gauge records and the
// artwork generator must agree on. Sizes are width x height in pixels; needle
// angles are in degrees, clockwise, 0 = the needle bitmap as drawn (pointing
// right), so -90 points to 12 o'clock.
#pragma once

#include "frame/dial_marks.h"

#include <cstdint>

namespace pressure_scale {

// --- Altimeter --------------------------------------------------------------
constexpr double kMmHgPerInHg = 25.4;
constexpr double kFeetToMetres = 0.3048;

// Pressure scale ring (texture 9488, 256x256, drawn at half size about the
// dial centre): labels 710..815 mmHg every 5 mmHg, increasing clockwise,
// kRingDegPerMmHg apart, with kRingReferenceMmHg at 3 o'clock when the
// setting is 760. The ring turns counter-clockwise by (setting - 760) x 3.
constexpr double kRingReferenceMmHg = 760.0;
constexpr double kRingDegPerMmHg = 3.0;
constexpr double kRingLowMmHg = 710.0;
constexpr double kRingHighMmHg = 815.0;
constexpr double kRingLabelStepMmHg = 5.0;
constexpr float kRingTextureScale = 2.0f;
constexpr int kDialCentrePx = 75;  // dial centre (75,75) of the 150x183 altimeter

// Long needle: one turn per 1000 m; short needle: one turn per 10 000 m.
constexpr double kMetreNeedleDegPerMetre = 0.36;
constexpr double kKilometreNeedleDegPerMetre = 0.036;
constexpr double kTwelveOClockDeg = -90.0;
// Index marks: degrees per degree of ring rotation (11.2 m per mmHg on each scale).
constexpr double kMetreIndexPerRingDeg = -1.344;
constexpr double kKilometreIndexPerRingDeg = -0.1344;

// Magnified pressure strip (9573, 50x575, window 9574 50x50 at (50,50)):
// 710 mmHg at the top, 815 at the bottom, kStripPxPerMmHg pixels apart; the
// element's value is the setting in mmHg above kRingLowMmHg, range 0..105.
constexpr double kStripRangeMmHg = kRingHighMmHg - kRingLowMmHg;  // 105
constexpr int kStripWidthPx = 50;
constexpr int kStripHeightPx = 575;
constexpr int kStripWindowPx = 50;
constexpr int kStripPxPerMmHg = 5;  // (575 - 50) / 105

// --- Airspeed indicators and variometers -------------------------------------
constexpr double kKnotsToKmh = 1.852;
constexpr double kVerticalSpeedUnitsPerMs = 256.0;  // token 65 is m/s x 256

// Dial marks (frame/dial_marks.h): where the needle points (gauge pixels, on
// a circle about the pivot (75,75)) for a value on the dial's scale. Marks
// ascend in value.

// AirSpeed_US450, km/h, 0..450.
constexpr DialMark kAirspeed450Marks[] = {
    {75, 11, 0},     {82, 12, 50},    {90, 13, 70},   {99, 17, 90},   {111, 23, 110},
    {123, 33, 130},  {133, 49, 150},  {138, 69, 170}, {133, 100, 200}, {97, 134, 250},
    {47, 131, 300},  {15, 94, 350},   {20, 44, 400},  {59, 13, 450},
};

// AirSpeed_US800, km/h, 0..800.
constexpr DialMark kAirspeed800Marks[] = {
    {75, 15, 0},    {117, 27, 50},  {137, 59, 100}, {137, 92, 150}, {122, 118, 200}, {100, 133, 250},
    {75, 139, 300}, {32, 123, 400}, {13, 89, 500},  {14, 56, 600},  {29, 32, 700},   {47, 18, 800},
};

// VariometrVAR30, m/s, -30..30: both ends at 3 o'clock, descent through the
// bottom half, climb through the top half, 0 at 9 o'clock.
constexpr DialMark kVario30Marks[] = {
    {138, 75, -30}, {124, 115, -20}, {64, 137, -10}, {27, 116, -5}, {12, 75, 0},
    {27, 33, 5},    {64, 13, 10},    {124, 35, 20},  {138, 75, 30},
};

// VariometrVAR10, m/s, -10..10, no table: angle = value x 18 - 180, so 0 is at
// 9 o'clock, +5 at 12, +10 and -10 both at 3 o'clock, -5 at 6.
constexpr double kVario10DegPerMs = 18.0;
constexpr double kVario10ZeroDeg = -180.0;

}  // namespace pressure_scale
