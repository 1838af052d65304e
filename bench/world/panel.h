// A panel built from a panel.cfg's records (bench/world/panel_config.h):
// its windows with their backgrounds and the gauges placed on them, bound
// to the bench's modules.
#pragma once

#include "bench/host/bench.h"
#include "bench/host/bitmap.h"
#include "bench/world/panel_config.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gaugebench {

// A gauge of the panel. A gauge whose module is not in the modules folder
// (or does not load), or that its module does not have (a misspelt name), is
// a placeholder: no gauge runs for it, it is drawn as a labelled box, and it
// is edited and saved as any other.
// Its placement is where it is now, in the window's design coordinates,
// its width and height always given.
struct PlacedGauge : GaugePlacement {
    Gauge* gauge = nullptr;  // null: a placeholder
    bool module_loaded = false;  // a placeholder's module loaded: it has no such gauge
    bool placeholder() const { return gauge == nullptr; }
};

// A placeholder's size when its line gives none.
constexpr int kPlaceholderSize = 100;
// The size a gauge line without a width gives the gauge; the height a line
// without a height gives it (at the background's aspect when the width is given).
int natural_width(const PlacedGauge& g);
int implied_height(const PlacedGauge& g, bool width_given, int width);

struct PanelWindow {
    PanelWindowConfig config;
    int design_width = 0;   // size_mm, else the background's size
    int design_height = 0;
    int width_px = 0;       // shown size: design size x window_size_ratio (or window_size=)
    int height_px = 0;
    std::optional<ArgbImage> background;
    // A hidden window's file= that could not be read ("" when none): the
    // window is drawn as a labelled placeholder of its size.
    std::string missing_background;
    std::vector<PlacedGauge> gauges;
};

// The height of a gauge whose line gives only its width: its background's
// aspect (the width itself when the gauge has no background bitmap).
int aspect_height(const Gauge& gauge, int width);

// The panel's geometry. Panel pixels are those of the panel's screen: the
// size of its largest window, each window placed on it by its position
// code, a window's pixels its design units (size_mm) times its
// window_size_ratio.
struct PanelSize {
    int width = 0, height = 0;
};
struct PanelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool contains(double px, double py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};
// A point in a window's design units.
struct DesignPoint {
    double x = 0, y = 0;
};
// A shown gauge where the panel draws it: its window and place in it, and
// its box in panel pixels.
struct GaugeOnScreen {
    size_t window = 0, index = 0;
    Gauge* gauge = nullptr;
    PanelBox box;
};
// A gauge under a point, and the point in the gauge's background pixels
// (0, 0 when the gauge has no background bitmap: nothing of it is drawn).
struct GaugeHit {
    size_t window = 0, index = 0;
    Gauge* gauge = nullptr;  // null for a placeholder
    int x = 0, y = 0;
    bool drawn = false;  // a gauge with a background bitmap (never a placeholder)
};

// Loads every module and gauge a panel names into the bench. A shown
// window's missing background is an error naming it (the panel would have
// nothing to show); a hidden window's (a popup's) is warned of, the window
// drawn as a placeholder. A gauge its module does not have becomes a
// placeholder, warned of with the name meant or the module that has it; a
// gauge of a module that is not in the modules folder becomes one too,
// warned of once per module. A gauge that toggles a window no window has
// (the compass's popup) is warned of once.
class Panel {
public:
    Panel(Bench& bench, const PanelConfig& config, const std::string& modules_dir);
    // The windows in drawing order: by zorder=, then as the file gives them.
    const std::vector<PanelWindow>& windows() const { return windows_; }
    // The [VcockpitNN] sections: their gauges get no frames until shown.
    const std::vector<PanelWindow>& vcockpits() const { return vcockpits_; }
    void set_vcockpit_running(size_t index, bool running);
    const std::vector<std::string>& warnings() const { return warnings_; }
    const PanelWindow* window_by_ident(uint32_t ident) const;
    // An ident as panel.cfg writes it (a number or a name), for an id; and
    // the id of one so written (none when no window has that name).
    std::string ident_text(uint32_t ident) const;
    std::optional<uint32_t> ident_id(const std::string& text) const;
    // "window 62 shown", or for an ident no window has, what happened:
    // "window 62 toggled (no window has ident=62: nothing shown)".
    std::string toggle_text(uint32_t ident, bool now_shown) const;

    // Geometry (bench/world/panel_geometry.cpp), in panel pixels.
    // Whether a window is shown now (the bench's window table has it).
    bool shown(size_t window) const;
    // The screen: the size of the largest window (at its size_mm x ratio:
    // window_size= shows a window at a fraction of this screen).
    PanelSize screen_size() const;
    // Where a window sits on a screen of the given size: window_pos= as
    // fractions of it, else position= (codes 0..8).
    static PanelBox place(const PanelWindow& w, PanelSize screen);
    PanelBox window_box(size_t window) const;
    // A gauge's box within its window (window pixels: design units scaled
    // and rounded, at least a pixel each way), and on the screen.
    static PanelBox box_in_window(const PanelWindow& w, const PlacedGauge& g);
    PanelBox gauge_box(size_t window, size_t index) const;
    // A panel pixel in a window's design units.
    DesignPoint to_design(size_t window, double x, double y) const;
    // A box in a window's design units on the screen (as a gauge there is
    // drawn: scaled and rounded, at least a pixel each way).
    PanelBox to_panel(size_t window, int x, int y, int width, int height) const;
    // The shown windows' gauges in drawing order (later ones on top).
    std::vector<GaugeOnScreen> shown_gauges() const;
    // The shown window at a panel pixel, topmost first; `only`: that window or none.
    std::optional<size_t> window_at(double x, double y, std::optional<size_t> only = std::nullopt) const;
    // The shown gauges at a panel pixel, topmost first.
    std::vector<GaugeHit> gauges_at(double x, double y) const;

    // Changes while the panel runs (bench/world/panel_edit.h drives them):
    // a moved or resized gauge keeps running as it was; an inserted one is
    // loaded into the bench (its module too, from the modules folder), sized
    // as a panel.cfg line would size it; a removed one leaves the bench.
    PlacedGauge& placed_gauge(size_t window, size_t index) { return windows_.at(window).gauges.at(index); }
    // Throws BenchError when the module does not load or has no such gauge,
    // unless `placeholder_if_missing` (bringing back a removed placeholder).
    PlacedGauge& insert_gauge(size_t window, size_t index, const GaugePlacement& placement,
                              bool placeholder_if_missing = false);
    void remove_gauge(size_t window, size_t index);
    // The window's visible= as panel.cfg says it, and shown or hidden now.
    void set_window_visible(size_t window, bool visible);

private:
    // The placed gauge for a gauge line; a placeholder (with a warning) when
    // the module has no such gauge, or (warned of once per module) is
    // missing or does not load.
    PlacedGauge place_gauge(const GaugePlacement& g, uint32_t window_ident, const std::string& where);
    // The module of the modules folder, other than `except`, that has a
    // gauge of this name (in any case), as "MODULE!GAUGE"; "" when none.
    std::string gauge_elsewhere(const std::string& name, const Module& except);
    // "module M has no gauge 'G'", with the name meant or the module that has it.
    std::string no_such_gauge(const GaugePlacement& g, const Module& module);
    PanelWindow build_window(const PanelWindowConfig& wc, const PanelConfig& config);
    void size_windows();
    void warn_of_windows_toggled_but_missing(const PanelConfig& config);

    Bench& bench_;
    std::string modules_dir_;
    std::string config_folder_;  // where panel.cfg is: module paths start there
    std::vector<PanelWindow> windows_;
    std::vector<PanelWindow> vcockpits_;
    std::vector<std::string> warnings_;
    std::set<std::string> missing_modules_;  // warned of once each (lower case)
};

}  // namespace gaugebench
