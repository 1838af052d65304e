/*
 * Great-circle formulas on a sphere: callers pass degrees, the trigonometry runs in radians, and
 * resulting angles pass through the wrap functions before they are returned.
 */
#include "bench/world/geodesy.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {

double wrap_deg_360(double a)
{
    // Without this test, fmod of an infinity would yield NaN and spread into whatever uses the
    // angle.
    if (!std::isfinite(a))
        return 0;
    a = std::fmod(a, 360.0);
    // fmod keeps the sign of its input: -90 stays -90 here and becomes 270.
    return a < 0 ? a + 360.0 : a;
}

double wrap_deg_180(double a)
{
    a = wrap_deg_360(a);
    return a > 180.0 ? a - 360.0 : a;
}

double distance_km(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = radians(lat1), p2 = radians(lat2);
    const double dp = p2 - p1, dl = radians(lon2 - lon1);
    const double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    // Rounding can lift a slightly above 1 for nearly opposite points; the clamp keeps sqrt from
    // returning NaN.
    return 2 * kEarthRadiusKm * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

double bearing_deg(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = radians(lat1), p2 = radians(lat2), dl = radians(lon2 - lon1);
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    return wrap_deg_360(degrees(std::atan2(y, x)));
}

GeoPoint destination(double lat, double lon, double course_deg, double km)
{
    const double d = km / kEarthRadiusKm;
    const double p1 = radians(lat), l1 = radians(lon), c = radians(course_deg);
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(c));
    const double l2 = l1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    return {degrees(p2), wrap_deg_180(degrees(l2))};
}

}  // namespace gaugebench
