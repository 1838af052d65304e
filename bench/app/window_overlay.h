// The window's overlay (O): the mouse rectangles of the shown gauges over
// the panel, each labelled with its handler and cursor in the font's own
// size on screen, whatever the panel's scale: inside a rectangle where the
// label fits, else beside it where that hides no other label; in full under
// the pointer. Rectangles that reach past their gauge's background are drawn
// and labelled in red. And the scenario step a click on them stands for.
// Also what edit mode draws over the panel in design units: boxes and
// snapping guides.
#pragma once

#include "bench/host/rectangle_info.h"
#include "bench/world/panel.h"
#include "bench/world/panel_layout.h"

#include <imgui.h>

#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

// A label's place on screen, beside its rectangle (all in screen pixels).
struct LabelBox {
    float x = 0, y = 0, width = 0, height = 0;
};

// Where each rectangle's label of the given size goes: inside it if it fits,
// else right of, below, left of or above it, inside the view and over no
// label placed before (over no other rectangle, where a place allows); a
// label with no such place gets none (nullopt), and shows under the pointer.
std::vector<std::optional<LabelBox>> place_labels(const std::vector<LabelBox>& rectangles,
                                                  const std::vector<ImVec2>& label_sizes, ImVec2 view);

class MouseOverlay {
public:
    // Draws the rectangles of the panel's shown gauges at the window's scale,
    // over a panel view of `view` pixels.
    void draw(ImDrawList* list, const Panel& panel, double scale, ImVec2 view);
    // The rectangle's handler by name, as its label says it.
    std::string handler_name(const MOUSERECT& rect) { return handlers_.name(rect); }

private:
    HandlerNames handlers_;
};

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
