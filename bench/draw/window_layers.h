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

// A gauge as the window shows it: `rect` in window pixels (cut at the
// window's edges) and the part of the scaled gauge it holds.
struct GaugeSlot {
    const Gauge* gauge = nullptr;  // null: a placeholder
    PixelRect rect;
    GaugeView view;
    // A placeholder: its label, and its whole size (the view's part of it).
    std::vector<std::string> label;
    int whole_width = 0, whole_height = 0;
};
std::vector<GaugeSlot> gauge_slots(const PanelWindow& window, bool night);

// Brings the slot's picture up to date with its gauge; true when drawn again.
bool update_gauge_picture(GaugePicture& picture, const GaugeSlot& slot, Compositor& compositor);

}  // namespace gaugebench
