// Where the editor puts gauges, worked out in a window's design (size_mm)
// units without a window: the size a gauge from the palette comes in at,
// where it lands under the pointer, snapping a moving box to the edges and
// centres of the boxes around it, and which boxes overlap.
//
//   const DesignSize size = new_gauge_size(header.size_x_mm, header.size_y_mm, 180, 180);
//   Landing at = landing_box({620, 110}, size, {1280, 800});  // centred there, inside the window
//   Snapped s = snapped(at.box, others, 5);                     // s.box, and s.guides to draw
#pragma once

#include "bench/world/panel.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace gaugebench {

struct DesignSize {
    int width = 0, height = 0;
    bool operator==(const DesignSize&) const = default;
};

// A gauge's or window's box in design units.
struct DesignBox {
    int x = 0, y = 0, width = 0, height = 0;
    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool operator==(const DesignBox&) const = default;
};

// The size a gauge is added at: its header's size_x_mm by size_y_mm, which
// are in the units of the window it goes on; a height of 0 follows the
// background bitmap's aspect, and a width of 0 takes the bitmap's width
// (kPlaceholderSize square when there is no bitmap either).
DesignSize new_gauge_size(uint32_t header_width, uint32_t header_height, int bitmap_width, int bitmap_height);
// The same for a gauge of a loaded module; throws BenchError when the module has no such gauge.
DesignSize new_gauge_size(const Module& module, const std::string& gauge);

// Where a gauge of `size` lands when dropped at `at`: centred there, then
// moved the least that keeps it inside a window of `window` size. A gauge
// larger than its window each way it does not fit is put at that edge
// (x or y 0) and `fits` is false.
struct Landing {
    DesignBox box;
    bool fits = true;
};
Landing landing_box(DesignPoint at, DesignSize size, DesignSize window);

// `box` moved the least that keeps it inside the window where it fits
// (each way on its own; at 0 where it is larger).
DesignBox kept_inside(DesignBox box, DesignSize window);
// Whether a box lies wholly inside a window.
bool inside(const DesignBox& box, DesignSize window);

// A line to draw while snapping: x = at from y = from to y = to when
// vertical, else y = at from x = from to x = to.
struct SnapGuide {
    bool vertical = true;
    int at = 0, from = 0, to = 0;
    bool operator==(const SnapGuide&) const = default;
};
struct Snapped {
    DesignBox box;  // the moving box, shifted by the snap (its size kept)
    std::vector<SnapGuide> guides;
};
// `moving` shifted so that one of its left edge, centre or right edge lines
// up with the nearest left edge, centre or right edge of `targets` within
// `tolerance`, and the same for top, centre and bottom; each way snaps on
// its own, to the nearest line (the first target's on a tie). The guides
// are every line the shifted box then shares with a target, spanning both.
Snapped snapped(const DesignBox& moving, const std::vector<DesignBox>& targets, double tolerance);

// The pairs (i < j) of boxes whose insides overlap; boxes that only touch do not.
std::vector<std::pair<size_t, size_t>> overlapping_pairs(const std::vector<DesignBox>& boxes);
// A placed gauge's box in its window's units.
inline DesignBox design_box(const PlacedGauge& g) { return {g.x, g.y, g.width, g.height}; }
// Whether two boxes share any area (touching edges do not).
bool overlaps(const DesignBox& a, const DesignBox& b);

}  // namespace gaugebench
