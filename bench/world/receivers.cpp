/*
 * Works out what the aircraft's ADF and NAV receivers pick up from the scenario's stations at its
 * present position. A fresh result is filled first from the matching NDB and then from the
 * matching ILS. Whatever finds no station keeps its default values.
 */
#include "bench/world/receivers.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

void receive_ndb(const AircraftState& a, const Radios& radios, const Scenario& stations, RadioReception& r)
{
    const NdbStation* ndb = nullptr;
    double ndb_d = 0;
    // Of several stations on the frequency the nearest wins, and on a tie the first. Range plays
    // no part in the choice.
    for (const NdbStation& n : stations.ndbs) {
        if (n.frequency_khz != radios.adf_khz)
            continue;
        const double d = distance_km(a.latitude_deg, a.longitude_deg, n.latitude_deg, n.longitude_deg);
        if (ndb == nullptr || d < ndb_d)
            ndb = &n, ndb_d = d;
    }
    if (ndb == nullptr)
        return;
    r.distance_km = ndb_d;
    // The signal falls with the square of the remaining range: 2000 at the station, 500 at half
    // range, 0 from full range on. Distance and bearing are set even then.
    const double fraction = 1.0 - ndb_d / ndb->range_km;
    r.adf_signal = fraction > 0 ? 2000.0 * fraction * fraction : 0;
    // Relative to the nose: a station bearing 90 with heading 45 gives 45.
    r.adf_bearing_deg =
        wrap_deg_360(bearing_deg(a.latitude_deg, a.longitude_deg, ndb->latitude_deg, ndb->longitude_deg) - a.heading_deg);
}

void receive_ils(const AircraftState& a, const Radios& radios, const Scenario& stations, RadioReception& r)
{
    // Takes the first station in list order that is tuned, in range and within 35 degrees of its
    // course, not the nearest.
    for (const IlsStation& ils : stations.ils) {
        if (ils.frequency_khz != radios.nav_khz)
            continue;
        const GeoPoint loc = localizer_antenna(ils);
        const GeoPoint gs = glide_slope_antenna(ils);
        const double d = distance_km(a.latitude_deg, a.longitude_deg, loc.latitude_deg, loc.longitude_deg);
        const double dev = wrap_deg_180(
            bearing_deg(a.latitude_deg, a.longitude_deg, loc.latitude_deg, loc.longitude_deg) - ils.course_deg);
        if (d > ils.range_km || std::fabs(dev) >= 35)
            continue;
        r.localizer = true;
        r.distance_km = d;
        // Full deflection is reached at 2.5 degrees: a bearing of 92 on course 90 gives 2 / 2.5 *
        // 127 = 101.6. It is positive when the aircraft is left of the course line.
        r.course_deviation = std::clamp(dev / 2.5 * 127.0, -127.0, 127.0);
        const double dg_km = distance_km(a.latitude_deg, a.longitude_deg, gs.latitude_deg, gs.longitude_deg);
        const double along =
            dg_km *
            std::cos(radians(bearing_deg(a.latitude_deg, a.longitude_deg, gs.latitude_deg, gs.longitude_deg) - ils.course_deg));
        // A positive along means the glide slope antenna is still ahead in the course direction,
        // so the signal ends once it is passed.
        if (std::fabs(dev) < 10 && dg_km < 20 && along > 0) {
            r.glide_slope = true;
            const double angle = degrees(std::atan2(a.altitude_m - ils.elevation_m, dg_km * 1000.0));
            // Positive above the slope: 3.35 degrees on a 3 degree slope gives 0.35 / 0.7 * 119 =
            // 59.5.
            r.glide_deviation = std::clamp((angle - ils.glide_slope_deg) / 0.7 * 119.0, -119.0, 119.0);
        }
        break;
    }
}

}  // namespace

// Lies one runway length along the course from the station's point, with metres turned into the
// kilometres destination() is given.
GeoPoint localizer_antenna(const IlsStation& ils)
{
    return destination(ils.latitude_deg, ils.longitude_deg, ils.course_deg, ils.runway_length_m / 1000.0);
}

GeoPoint glide_slope_antenna(const IlsStation& ils)
{
    return destination(ils.latitude_deg, ils.longitude_deg, ils.course_deg, 0.3);
}

// The order matters: both steps write distance_km, so a received ILS replaces the NDB's distance.
RadioReception receive(const AircraftState& aircraft, const Radios& radios, const Scenario& stations)
{
    RadioReception r;
    receive_ndb(aircraft, radios, stations, r);
    receive_ils(aircraft, radios, stations, r);
    return r;
}

}  // namespace gaugebench
