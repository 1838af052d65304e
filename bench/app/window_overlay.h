// The window's overlay (O): the mouse rectangles of the shown gauges over
// the panel, with their bounds in gauge pixels, cursor and handler, in full
// under the pointer; and the scenario step a click on them stands for.
// Also what edit mode draws over the panel in design units: boxes and
// snapping guides.
#pragma once

#include "bench/world/panel_config.h"
#include "bench/world/panel_layout.h"

#include <imgui.h>

#include <string>
#include <vector>

namespace gaugebench {

// Draws the rectangles of the panel's shown gauges at the window's scale.
void draw_mouse_rectangles(ImDrawList* list, const Panel& panel, double scale);

// Edit mode's marks, at the window's scale: a box in a window's design
// units (where a gauge will land, or one it overlaps), outlined, and the
// snapping guides across that window.
void draw_design_box(ImDrawList* list, const Panel& panel, size_t window, const DesignBox& box, double scale,
                     ImU32 colour, float thickness, bool filled = false);
void draw_snap_guides(ImDrawList* list, const Panel& panel, size_t window, const std::vector<SnapGuide>& guides,
                      double scale);

// The scenario flight step that clicks where `hit` is, ready to paste:
// { click = "AZS_GIK", x = 8, y = 17 },
std::string click_step(const GaugeHit& hit);

}  // namespace gaugebench
