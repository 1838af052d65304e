// The pieces a panel window is drawn from: its background at its shown
// size, and where each of its gauges goes. Shared by render_window() and
// the PanelRenderer.
#pragma once

#include "bench/draw/gauge_picture.h"
#include "bench/world/panel.h"

#include <string>
#include <vector>

namespace gaugebench {

// The window's background bitmap scaled to the shown size (nearest pixel)
// over dark grey, opaque; night darkens all of it.
Surface window_background(const PanelWindow& window, bool night);
// The same at `width` x `height`, only the pixels of `part` (of that size).
Surface window_background(const PanelWindow& window, bool night, int width, int height, PixelRect part);

// Where a window's gauges go in a picture: `scale` picture pixels per
// window pixel, the window's top-left at (x, y) of the picture (in window
// pixels times the scale, rounded at each edge), and only what falls in
// `clip` (picture pixels). The default: the window's own pixels.
struct SlotPlacement {
    double scale = 1;
    int x = 0, y = 0;     // in window pixels: where the window's origin lies before scaling
    PixelRect clip;       // empty: the window's own bounds at the scale
    // A window pixel edge in picture pixels.
    int at_x(int window_x) const;
    int at_y(int window_y) const;
};

// A gauge as the window shows it: `rect` in window pixels (cut at the
// window's edges; in picture pixels when placed) and the part of the scaled
// gauge it holds.
struct GaugeSlot {
    const Gauge* gauge = nullptr;  // null: a placeholder
    PixelRect rect;
    GaugeView view;
    // A placeholder: its label, and its whole size (the view's part of it).
    std::vector<std::string> label;
    int whole_width = 0, whole_height = 0;
};
std::vector<GaugeSlot> gauge_slots(const PanelWindow& window, bool night, const SlotPlacement& at = {});

// Brings the slot's picture up to date with its gauge; true when drawn again.
bool update_gauge_picture(GaugePicture& picture, const GaugeSlot& slot, Compositor& compositor);

}  // namespace gaugebench
