// Where a panel's windows and gauges are: the one place that turns design
// units into panel pixels and back, for the renderer, the window, its
// overlay and its editor alike.
#include "bench/world/panel.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

// Window pixels per design unit, each way (1 for a window without a size).
struct Scale {
    double x = 1.0, y = 1.0;
};

// The cast comes before the division so that a window shown smaller than its design keeps its
// fraction: 640 px over 1280 units gives 0.5, where whole numbers would give 0.
Scale design_scale(const PanelWindow& w)
{
    return {w.design_width > 0 ? static_cast<double>(w.width_px) / w.design_width : 1.0,
            w.design_height > 0 ? static_cast<double>(w.height_px) / w.design_height : 1.0};
}

}  // namespace

bool Panel::shown(size_t window) const { return bench_.window_shown(windows_.at(window).config.ident); }

PanelSize Panel::screen_size() const
{
    // Starts at 1 by 1 so that a panel without windows still has a size. Width and height are
    // taken separately and may come from different windows.
    PanelSize size{1, 1};
    for (const PanelWindow& w : windows_) {
        size.width = std::max(size.width, static_cast<int>(std::lround(w.design_width * w.config.size_ratio)));
        size.height = std::max(size.height, static_cast<int>(std::lround(w.design_height * w.config.size_ratio)));
    }
    return size;
}

PanelBox Panel::place(const PanelWindow& w, PanelSize screen)
{
    // Positions 0 to 8 count along the rows of a three by three grid. Position 5 is column 2, row
    // 1: on a screen 1000 px wide a 400 px window starts at 2 * 600 / 2 = 600, flush right, and is
    // centred from top to bottom.
    const int column = w.config.position % 3, row = w.config.position / 3;
    // A given fraction of the screen replaces the grid's place; each way is decided on its own.
    const int x = w.config.pos_x ? static_cast<int>(std::lround(*w.config.pos_x * screen.width))
                                 : column * (screen.width - w.width_px) / 2;
    const int y = w.config.pos_y ? static_cast<int>(std::lround(*w.config.pos_y * screen.height))
                                 : row * (screen.height - w.height_px) / 2;
    return {x, y, w.width_px, w.height_px};
}

PanelBox Panel::window_box(size_t window) const { return place(windows_.at(window), screen_size()); }

PanelBox Panel::box_in_window(const PanelWindow& w, const PlacedGauge& g)
{
    const Scale k = design_scale(w);
    // At least one pixel each way, since gauges_at divides by the box's width and height.
    return {static_cast<int>(std::lround(g.x * k.x)), static_cast<int>(std::lround(g.y * k.y)),
            std::max(1, static_cast<int>(std::lround(g.width * k.x))),
            std::max(1, static_cast<int>(std::lround(g.height * k.y)))};
}

PanelBox Panel::gauge_box(size_t window, size_t index) const
{
    const PlacedGauge& g = windows_.at(window).gauges.at(index);
    return to_panel(window, g.x, g.y, g.width, g.height);
}

DesignPoint Panel::to_design(size_t window, double x, double y) const
{
    const PanelBox at = window_box(window);
    const Scale k = design_scale(windows_.at(window));
    // The window's offset comes off first, then the scale; the result is left unrounded, so a
    // pointer can fall between units.
    return {(x - at.x) / k.x, (y - at.y) / k.y};
}

PanelBox Panel::to_panel(size_t window, int x, int y, int width, int height) const
{
    const PanelWindow& w = windows_.at(window);
    PlacedGauge g;
    g.x = x;
    g.y = y;
    g.width = width;
    g.height = height;
    const PanelBox at = window_box(window);
    const PanelBox box = box_in_window(w, g);
    return {at.x + box.x, at.y + box.y, box.width, box.height};
}

std::vector<GaugeOnScreen> Panel::shown_gauges() const
{
    std::vector<GaugeOnScreen> list;
    // Window order, then gauge order: gauges_at depends on it and walks the list backwards.
    for (size_t w = 0; w < windows_.size(); ++w) {
        if (!shown(w))
            continue;
        for (size_t i = 0; i < windows_[w].gauges.size(); ++i)
            list.push_back({w, i, windows_[w].gauges[i].gauge, gauge_box(w, i)});
    }
    return list;
}

std::optional<size_t> Panel::window_at(double x, double y, std::optional<size_t> only) const
{
    // Later windows win where two overlap. The test comes before the decrement, so w runs from the
    // last index down to 0 and an empty panel skips the loop.
    for (size_t w = windows_.size(); w-- > 0;)
        if (shown(w) && (!only || *only == w) && window_box(w).contains(x, y))
            return w;
    return std::nullopt;
}

std::vector<GaugeHit> Panel::gauges_at(double x, double y) const
{
    std::vector<GaugeHit> hits;
    const std::vector<GaugeOnScreen> list = shown_gauges();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (!it->box.contains(x, y))
            continue;
        GaugeHit hit{it->window, it->index, it->gauge};
        const int bw = it->gauge ? it->gauge->width_px() : 0, bh = it->gauge ? it->gauge->height_px() : 0;
        if (bw > 0 && bh > 0) {  // a placeholder (no gauge) is selected in the editor, never pressed
            hit.drawn = true;
            // From box pixels to the gauge's own: 50 px into a box 100 wide, for a gauge 200 wide,
            // is 100. x is a double, so the fraction is cut only at the end.
            hit.x = static_cast<int>((x - it->box.x) * bw / it->box.width);
            hit.y = static_cast<int>((y - it->box.y) * bh / it->box.height);
        }
        hits.push_back(hit);
    }
    return hits;
}

}  // namespace gaugebench
