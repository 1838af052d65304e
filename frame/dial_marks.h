// A needle dial's calibration marks as the scale headers write them (the
// point on the dial a needle points at for a value), and the host's
// calibration table (NONLINEARITY rows) built from them at compile time.
#ifndef FRAME_DIAL_MARKS_H
#define FRAME_DIAL_MARKS_H

#include "frame/gauge_module.h"

#include <array>
#include <cstddef>
#include <cstdint>

struct DialMark {
    int32_t x;  // gauge pixels
    int32_t y;
    double value;
};

template <size_t N>
constexpr std::array<NONLINEARITY, N> nonlinearity_table(const DialMark (&marks)[N])
{
    std::array<NONLINEARITY, N> rows{};
    for (size_t i = 0; i < N; ++i)
        rows[i] = NONLINEARITY{{marks[i].x, marks[i].y}, marks[i].value, 0};
    return rows;
}

#endif
