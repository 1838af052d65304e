// The aircraft's receivers: what the ADF and the localizer and glide-slope
// receivers make of the scenario's stations from where the aircraft is.
#pragma once

#include "bench/world/geodesy.h"
#include "bench/world/radios.h"
#include "bench/world/scenario.h"

namespace gaugebench {

// What the receivers make of the stations this frame.
struct RadioReception {
    double adf_signal = 0;         // host_token::kAdfSignal
    double adf_bearing_deg = 0;    // host_token::kAdfBearing, relative to the nose, 0..360
    bool localizer = false;        // a tuned localizer is received
    bool glide_slope = false;
    double course_deviation = 0;   // -127..127, positive: the course lies to the right
    double glide_deviation = 0;    // -119..119, positive: above the glide path
    double distance_km = 0;        // to the tuned NDB or localizer, for the log
};

// The nearest NDB on the ADF frequency; the first ILS on the NAV frequency
// whose localizer is in range and within 35 degrees of its course.
RadioReception receive(const AircraftState& aircraft, const Radios& radios, const Scenario& stations);

// An ILS's antennas on its inbound course: the localizer at the far end of
// the runway, the glide slope 300 m past the threshold.
GeoPoint localizer_antenna(const IlsStation& ils);
GeoPoint glide_slope_antenna(const IlsStation& ils);

}  // namespace gaugebench
