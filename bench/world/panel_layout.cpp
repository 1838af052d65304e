#include "bench/world/panel_layout.h"

#include "bench/host/module.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace gaugebench {
namespace {

// One axis of a box: where it starts and how long it is.
struct Span {
    int start = 0, length = 0;
    std::array<double, 3> lines() const { return {double(start), start + length / 2.0, double(start + length)}; }
};

// Moves a span the least that keeps it within [0, room); 0 when it is longer.
int span_inside(Span s, int room)
{
    if (s.length >= room)
        return 0;
    return std::clamp(s.start, 0, room - s.length);
}

// The shift (rounded to whole units) that puts one of the moving span's
// lines on the nearest line of a target within the tolerance.
std::optional<int> snap_shift(Span moving, const std::vector<Span>& targets, double tolerance)
{
    std::optional<double> best;
    for (const Span& t : targets)
        for (const double to : t.lines())
            for (const double from : moving.lines()) {
                const double shift = to - from;
                if (std::abs(shift) <= tolerance && (!best || std::abs(shift) < std::abs(*best)))
                    best = shift;
            }
    if (!best)
        return std::nullopt;
    // To the nearest whole unit, a half toward none: a centre between units
    // that is half a unit off the line is as near as it can come.
    const int units = static_cast<int>(std::lround(std::abs(*best) - 1e-9));
    return *best < 0 ? -units : units;
}

// The guides along one axis: each line of a target that one of the moving
// span's lines now lies on (within half a unit: a centre may fall between
// units), from the nearer end of the two boxes across to the farther.
void add_guides(bool vertical, Span moving, Span moving_across, const std::vector<DesignBox>& targets,
                std::vector<SnapGuide>& guides)
{
    for (const DesignBox& t : targets) {
        const Span along = vertical ? Span{t.x, t.width} : Span{t.y, t.height};
        const Span across = vertical ? Span{t.y, t.height} : Span{t.x, t.width};
        for (const double to : along.lines())
            for (const double from : moving.lines()) {
                if (std::abs(to - from) > 0.5)
                    continue;
                const SnapGuide g{vertical, static_cast<int>(std::lround(to)),
                                  std::min(across.start, moving_across.start),
                                  std::max(across.start + across.length, moving_across.start + moving_across.length)};
                if (std::find(guides.begin(), guides.end(), g) == guides.end())
                    guides.push_back(g);
            }
    }
}

}  // namespace

DesignSize new_gauge_size(uint32_t header_width, uint32_t header_height, int bitmap_width, int bitmap_height)
{
    const bool bitmap = bitmap_width > 0 && bitmap_height > 0;
    constexpr uint32_t kLargest = 16384;  // as a panel.cfg line may give
    const int width = header_width > 0 ? static_cast<int>(std::min(header_width, kLargest))
                      : bitmap         ? bitmap_width
                                       : kPlaceholderSize;
    if (header_height > 0)
        return {width, static_cast<int>(std::min(header_height, kLargest))};
    if (!bitmap)
        return {width, header_width > 0 ? width : kPlaceholderSize};
    return {width, std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * bitmap_height / bitmap_width)))};
}

DesignSize new_gauge_size(const Module& module, const std::string& gauge)
{
    GAUGEHDR* header = module.find_gauge(gauge);
    if (header == nullptr)
        throw BenchError(module.path() + ": no gauge named '" + gauge + "'");
    int bw = 0, bh = 0;
    if (const ELEMENT_HEADER* background = gauge_background(header);
        background != nullptr && module.has_bitmap(background->resource_id)) {
        const Bitmap& b = module.bitmap(background->resource_id);
        bw = b.width;
        bh = b.height;
    }
    return new_gauge_size(header->size_x_mm, header->size_y_mm, bw, bh);
}

Landing landing_box(DesignPoint at, DesignSize size, DesignSize window)
{
    const DesignBox centred{static_cast<int>(std::lround(at.x - size.width / 2.0)),
                            static_cast<int>(std::lround(at.y - size.height / 2.0)), size.width, size.height};
    return {kept_inside(centred, window), size.width <= window.width && size.height <= window.height};
}

DesignBox kept_inside(DesignBox box, DesignSize window)
{
    box.x = span_inside({box.x, box.width}, window.width);
    box.y = span_inside({box.y, box.height}, window.height);
    return box;
}

bool inside(const DesignBox& box, DesignSize window)
{
    return box.x >= 0 && box.y >= 0 && box.right() <= window.width && box.bottom() <= window.height;
}

Snapped snapped(const DesignBox& moving, const std::vector<DesignBox>& targets, double tolerance)
{
    std::vector<Span> xs, ys;
    for (const DesignBox& t : targets) {
        xs.push_back({t.x, t.width});
        ys.push_back({t.y, t.height});
    }
    Snapped s{moving, {}};
    if (const auto dx = snap_shift({moving.x, moving.width}, xs, tolerance))
        s.box.x += *dx;
    if (const auto dy = snap_shift({moving.y, moving.height}, ys, tolerance))
        s.box.y += *dy;
    add_guides(true, {s.box.x, s.box.width}, {s.box.y, s.box.height}, targets, s.guides);
    add_guides(false, {s.box.y, s.box.height}, {s.box.x, s.box.width}, targets, s.guides);
    return s;
}

std::vector<std::pair<size_t, size_t>> overlapping_pairs(const std::vector<DesignBox>& boxes)
{
    std::vector<std::pair<size_t, size_t>> pairs;
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            if (overlaps(boxes[i], boxes[j]))
                pairs.emplace_back(i, j);
    return pairs;
}

bool overlaps(const DesignBox& a, const DesignBox& b)
{
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}

}  // namespace gaugebench
