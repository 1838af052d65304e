// Pictures of a panel: each shown window with its background and gauges at
// their places and sizes, laid out on one screen by the windows' positions.
#pragma once

#include "bench/world/panel.h"
#include "bench/draw/render.h"

namespace gaugebench {

// One window at its shown size (`options.scale` is ignored; night darkens
// the background as it does the gauges).
Image render_window(const PanelWindow& window, const RenderOptions& options);

// Every shown window on a screen the size of the largest window, in panel
// order (later windows on top, so a popup covers the main panel).
Image render_panel(const Panel& panel, const Bench& bench, const RenderOptions& options);

}  // namespace gaugebench
