// Geometry of the ADF control panel's artwork that the gauge records and the
// artwork generator must agree on. Angles in degrees, clockwise, 0 = the
// needle bitmap as drawn (pointing right).
#pragma once

namespace adf_scale {

// Each dial turns by its digit times a fixed angle.
constexpr double kHundredsDegPerStep = 25.0;  // hundreds dial, numbers 0..12
constexpr double kTensDegPerStep = 30.0;      // tens dial and tens knob, 0..9
constexpr double kUnitsDegPerStep = 30.0;     // units index, 0..9
constexpr double kModeDegPerStep = 30.0;      // mode knob: off, compass, antenna, loop

// Tuning meter needle (34x10, pivot at its left end): angle = m - 150 for a
// meter reading m of 0..120, so the scale runs from -150 (no signal) to -30
// (full scale), 150 degrees to 30 degrees counter-clockwise from pointing right.
constexpr double kTuningZeroDeg = -150.0;
constexpr double kTuningFullScaleDeg = -30.0;
constexpr double kTuningMaxReading = 120.0;

}  // namespace adf_scale
