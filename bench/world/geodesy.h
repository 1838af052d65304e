// Positions on the Earth as the bench's world takes it: a sphere of the mean
// radius, angles in degrees, distances in kilometres.
#pragma once

namespace gaugebench {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadiusKm = 6371.0;

inline double radians(double deg) { return deg * kPi / 180.0; }
inline double degrees(double rad) { return rad * 180.0 / kPi; }

// An angle in [0, 360); not finite: 0.
double wrap_deg_360(double a);
// An angle in (-180, 180].
double wrap_deg_180(double a);

struct GeoPoint {
    double latitude_deg = 0;
    double longitude_deg = 0;
};

// Great-circle distance and initial bearing (0..360) from the first point to the second.
double distance_km(double lat1, double lon1, double lat2, double lon2);
double bearing_deg(double lat1, double lon1, double lat2, double lon2);
// The point `km` away from (lat, lon) on `course_deg`.
GeoPoint destination(double lat, double lon, double course_deg, double km);

}  // namespace gaugebench
