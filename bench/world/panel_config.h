// Panels in the simulator's own panel.cfg format, and a panel built from one:
// its windows with their backgrounds and the gauges placed on them.
//
//   [Window Titles]
//   Window00=Main panel
//   [Window00]
//   file=panel_background.bmp      // background bitmap, beside panel.cfg
//   size_mm=1024,768               // the coordinate space of the gauge lines
//   window_size_ratio=1.0          // shown size = size_mm x ratio
//   position=7                     // 0..8: top-left .. bottom-right of the screen
//   visible=1
//   ident=0                        // the id panel_window_toggle uses
//   gauge00=panel_gauges!GIK_2K2, 40, 60, 150     ; x, y[, width[, height]]
//
// Comments start with // or ; (at the start of a line or after a value).
// Width and height default to the gauge background's size; given only the
// width, the height follows the background's aspect.
#pragma once

#include "bench/host/bench.h"
#include "bench/host/bitmap.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

struct GaugePlacement {
    std::string module;  // file name without extension
    std::string gauge;   // exact gauge name
    int x = 0;
    int y = 0;
    std::optional<int> width;
    std::optional<int> height;
    int line = 0;
};

struct PanelWindowConfig {
    int number = 0;  // NN of [WindowNN]
    int line = 0;
    std::string title;
    std::string file;  // background bitmap, relative to the panel folder
    int file_line = 0;
    std::optional<int> size_mm_x;
    std::optional<int> size_mm_y;
    double size_ratio = 1.0;
    int position = 0;
    bool visible = true;
    uint32_t ident = 0;
    std::vector<GaugePlacement> gauges;
};

struct PanelConfig {
    std::string path;    // the file read
    std::string folder;  // where relative names start
    std::vector<PanelWindowConfig> windows;
};

// Idents given by name rather than number get ids from here up, in order.
constexpr uint32_t kNamedIdentBase = 10000;

// Reads panel.cfg text; errors throw BenchError "FILE:LINE: message".
PanelConfig parse_panel_config(const std::string& text, const std::string& path);
PanelConfig read_panel_config(const std::string& path);

struct PlacedGauge {
    Gauge* gauge = nullptr;
    std::string module;
    int x = 0, y = 0, width = 0, height = 0;  // in the window's design coordinates
    int line = 0;  // its panel.cfg line as read (0: placed since)
};

struct PanelWindow {
    PanelWindowConfig config;
    int design_width = 0;   // size_mm, else the background's size
    int design_height = 0;
    int width_px = 0;       // shown size: design size x window_size_ratio
    int height_px = 0;
    std::optional<ArgbImage> background;
    std::vector<PlacedGauge> gauges;
};

// The height of a gauge whose line gives only its width: its background's
// aspect (the width itself when the gauge has no background bitmap).
int aspect_height(const Gauge& gauge, int width);

// Loads every module and gauge a panel names into the bench. A missing
// module or bitmap is an error naming it; a gauge its module does not have
// is skipped with a warning naming module and gauge.
class Panel {
public:
    Panel(Bench& bench, const PanelConfig& config, const std::string& modules_dir);
    const std::vector<PanelWindow>& windows() const { return windows_; }
    const std::vector<std::string>& warnings() const { return warnings_; }
    const PanelWindow* window_by_ident(uint32_t ident) const;
    // Gauges in hidden windows get no frames: call after anything that may
    // have toggled a window.
    void sync_visibility();
    // Where a window sits on a screen of the given size (position codes 0..8).
    static void place(const PanelWindow& w, int screen_w, int screen_h, int& x, int& y);
    // The screen: the size of the largest window.
    void screen_size(int& w, int& h) const;

    // Changes while the panel runs (bench/world/panel_edit.h drives them):
    // a moved or resized gauge keeps running as it was; an inserted one is
    // loaded into the bench (its module too, from the modules folder), sized
    // as a panel.cfg line would size it; a removed one leaves the bench.
    PlacedGauge& placed_gauge(size_t window, size_t index) { return windows_.at(window).gauges.at(index); }
    // Throws BenchError when the module does not load or has no such gauge.
    PlacedGauge& insert_gauge(size_t window, size_t index, const GaugePlacement& placement);
    void remove_gauge(size_t window, size_t index);
    // The window's visible= as panel.cfg says it, and shown or hidden now.
    void set_window_visible(size_t window, bool visible);

private:
    // The placed gauge for a gauge line; null (with a warning) when the
    // module has no such gauge. Throws BenchError when the module does not load.
    std::optional<PlacedGauge> place_gauge(const GaugePlacement& g, const std::string& where);

    Bench& bench_;
    std::string modules_dir_;
    std::string config_folder_;  // where panel.cfg is: module paths start there
    std::vector<PanelWindow> windows_;
    std::vector<std::string> warnings_;
};

}  // namespace gaugebench
