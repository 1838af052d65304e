// A needle's calibration table as the host turns the needle: the direction
// from the pivot to each row's point, unwrapped so that neighbouring rows
// differ by the short way round, interpolated linearly between rows and held
// at the ends. The bench turns needles by it and the artwork generator prints
// the dial marks by it, so the printed scale and the needle cannot drift apart.
// Host-side and build-time code only: the gauges never call it.
#ifndef FRAME_CALIBRATION_H
#define FRAME_CALIBRATION_H

#include <array>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "frame/dial_marks.h"
#include "frame/gauge_module.h"

// The signed turn from `from_deg` to `to_deg`, folded into (-180, 180].
inline double angle_difference_deg(double from_deg, double to_deg)
{
    double d = std::fmod(to_deg - from_deg, 360.0);
    if (d > 180.0)
        d -= 360.0;
    if (d <= -180.0)
        d += 360.0;
    return d;
}

// The direction of (dx, dy) in degrees, 0 pointing right, positive clockwise
// (y grows downwards).
inline double direction_deg(double dx, double dy) { return std::atan2(dy, dx) * 180.0 / std::numbers::pi; }

// One row of a calibration table: its value and the unwrapped direction from
// the pivot to its point.
struct CalibrationRow {
    double value;
    double angle;
};

inline std::vector<CalibrationRow> calibration_rows(const NONLINEARITY* rows, size_t count, double pivot_x,
                                                    double pivot_y)
{
    std::vector<CalibrationRow> table;
    table.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const double direction = direction_deg(rows[i].pt.x - pivot_x, rows[i].pt.y - pivot_y);
        const double angle =
            table.empty() ? direction : table.back().angle + angle_difference_deg(table.back().angle, direction);
        table.push_back({rows[i].value, angle});
    }
    return table;
}

// The same from a scale header's dial marks, as the gauge's table holds them.
template <size_t N>
std::vector<CalibrationRow> calibration_rows(const DialMark (&marks)[N], double pivot_x, double pivot_y)
{
    const std::array<NONLINEARITY, N> table = nonlinearity_table(marks);
    return calibration_rows(table.data(), N, pivot_x, pivot_y);
}

// The needle angle for `value`; a NaN value reads as the first row.
inline double calibrated_angle(const CalibrationRow* rows, size_t count, double value)
{
    if (count == 1 || !(value > rows[0].value))
        return rows[0].angle;
    for (size_t i = 1; i < count; ++i) {
        if (value <= rows[i].value) {
            const double span = rows[i].value - rows[i - 1].value;
            const double t = span > 0 ? (value - rows[i - 1].value) / span : 1.0;
            return rows[i - 1].angle + (rows[i].angle - rows[i - 1].angle) * t;
        }
    }
    return rows[count - 1].angle;
}

inline double calibrated_angle(const std::vector<CalibrationRow>& rows, double value)
{
    return calibrated_angle(rows.data(), rows.size(), value);
}

#endif
