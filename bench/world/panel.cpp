/*
 * Builds the windows of a panel from its configuration, loads their gauges into the bench, and
 * keeps both in step when the panel is edited. The constructor builds every window in the file's
 * order (background, design size, pixels, then gauges) and only then sorts, sizes to the screen
 * and looks for missing windows, as these steps need the whole set. A gauge or module that cannot
 * be had becomes a placeholder with a warning, so that the rest of the panel still opens. The
 * bench knows windows by their ident, which links its shown state to the windows here.
 */
#include "bench/world/panel.h"
#include "bench/world/cfg_text.h"
#include "bench/world/code_page.h"
#include "bench/world/file_in_any_case.h"

#include "bench/host/module_files.h"
#include "frame/key_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gaugebench {
namespace {

using namespace cfg_text;

// "at (x, y), WxH, reaches outside window 00 (0, 0 to W, H)", or "" when the
// gauge lies within its window (the simulator draws nothing outside it). A
// placeholder is held to what its line says: its position, and its size
// only where the line gives it ("at (x, y) lies outside ...").
std::string reaches_outside(const PlacedGauge& g, const GaugePlacement& line, const PanelWindow& w)
{
    // Without a width on its line a placeholder is tested as one pixel wide: in a window 640 wide,
    // x=639 is inside and x=640 outside.
    const bool sized = !g.placeholder() || line.width > 0;
    const int width = sized ? g.width : 1;
    const int height = !g.placeholder() || line.height > 0 ? g.height : 1;
    if (g.x >= 0 && g.y >= 0 && g.x + width <= w.design_width && g.y + height <= w.design_height)
        return "";
    char text[160];
    if (sized)
        std::snprintf(text, sizeof text, "at (%d, %d), %dx%d, reaches outside window %02d (0, 0 to %d, %d)", g.x, g.y,
                      g.width, g.height, w.config.number, w.design_width, w.design_height);
    else
        std::snprintf(text, sizeof text, "at (%d, %d) lies outside window %02d (0, 0 to %d, %d)", g.x, g.y,
                      w.config.number, w.design_width, w.design_height);
    return text;
}

// The size of a hidden window drawn in place of a background that is
// missing, when nothing else gives its size.
constexpr PanelSize kMissingBackgroundSize{400, 300};

// Gauges that open and close a window of the panel with a click, and the
// window the aircraft wants there.
struct WindowOpener {
    const char* gauge;
    uint32_t ident;
    const char* click;
    const char* window;
};
// The click and window texts are set into the middle of one warning sentence, so they must read as
// phrases within it.
constexpr WindowOpener kWindowOpeners[] = {
    {"GIK_2K2", panel_window::kCompassPopup, "a click in the middle of its dial", "the ADF control panel's window"},
};
// Where the manual says how to give the window its ident.
constexpr const char* kWindowIdentsSection = "docs/simulator.md, \"Using the gauges in the simulator\"";

// Pads to two digits and cuts nothing: 7 gives "07", 123 stays "123".
std::string two_digits(int number)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", number);
    return text;
}

}  // namespace

// Keeps the bitmap's proportions: 200x100 at width 50 gives 25. The result is at least 1, so a
// very flat gauge does not vanish; without a bitmap it is square.
int aspect_height(const Gauge& gauge, int width)
{
    const int bw = gauge.width_px(), bh = gauge.height_px();
    if (bw <= 0 || bh <= 0)
        return width;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * bh / bw)));
}

int natural_width(const PlacedGauge& g)
{
    return g.gauge != nullptr && g.gauge->width_px() > 0 ? g.gauge->width_px() : kPlaceholderSize;
}

// The height for a line that gives none. A given width scales it in proportion; otherwise the
// bitmap's own height stands, and kPlaceholderSize where there is no bitmap.
int implied_height(const PlacedGauge& g, bool width_given, int width)
{
    if (g.gauge == nullptr)
        return width_given ? width : kPlaceholderSize;  // a placeholder is square
    if (width_given && g.gauge->width_px() > 0 && g.gauge->height_px() > 0)
        return aspect_height(*g.gauge, width);
    return g.gauge->height_px() > 0 ? g.gauge->height_px() : kPlaceholderSize;
}

// The order matters: the background gives the design size, and the gauges are checked against that
// size. Placing the gauges loads modules into the bench and may add warnings. Throws only for the
// background of a visible window among the file errors it catches itself.
PanelWindow Panel::build_window(const PanelWindowConfig& wc, const PanelConfig& config)
{
    auto where = [&](int line) { return config.path + ":" + std::to_string(line) + ": "; };
    PanelWindow w;
    w.config = wc;
    if (!wc.file.empty()) {
        std::string file = code_page::system_file_name(wc.file);
        std::replace(file.begin(), file.end(), '\\', '/');
        // Tested after the backslashes are turned, so both "/x.bmp" and "C:\x.bmp" count as
        // absolute; anything else is looked for from the panel's folder, whatever its case.
        const bool absolute = file.front() == '/' || (file.size() > 1 && file[1] == ':');
        try {
            w.background = read_bmp_file(absolute ? file : file_in_any_case(config.folder, file));
        } catch (const BenchError& e) {
            if (wc.visible)  // the panel would open on nothing
                throw BenchError(where(wc.file_line) + e.what());
            // A hidden popup's: the simulator flies on, and so does the bench.
            w.missing_background = wc.file;
            const std::string size = wc.size_mm_x ? "" : " (at " + std::to_string(kMissingBackgroundSize.width) + "x" +
                                                             std::to_string(kMissingBackgroundSize.height) +
                                                             ": no size_mm= to take its size from)";
            warnings_.push_back(where(wc.file_line) + "warning: " + e.what() + ": hidden window " + two_digits(wc.number) +
                                " (" + w.config.title + ") is drawn as a placeholder" + size);
        }
    }
    // The size the background gives (a missing one's stand-in size).
    const PanelSize bitmap = w.background                     ? PanelSize{w.background->width, w.background->height}
                             : !w.missing_background.empty() ? kMissingBackgroundSize
                                                              : PanelSize{0, 0};
    // size_mm= goes before the bitmap: with size_mm=400 and an 800x600 bitmap the window is 400
    // wide, and its height works out at 300 below.
    w.design_width = wc.size_mm_x.value_or(bitmap.width);
    if (wc.size_mm_y)
        w.design_height = *wc.size_mm_y;
    else if (wc.size_mm_x && w.background)  // size_mm=WIDTH: the height follows the bitmap
        w.design_height = std::max(1, static_cast<int>(std::lround(static_cast<double>(*wc.size_mm_x) *
                                                                   w.background->height / w.background->width)));
    else if (wc.size_mm_x) {
        warnings_.push_back(where(wc.line) + "warning: window " + std::to_string(wc.number) +
                            " gives size_mm=" + std::to_string(*wc.size_mm_x) +
                            " without a height or a background to take it from: square");
        w.design_height = *wc.size_mm_x;
    } else {
        w.design_height = bitmap.height;
    }
    // From design units to pixels; at least 1, so that a window with no size at all still has a
    // picture. size_windows() may replace both later.
    w.width_px = std::max(1, static_cast<int>(std::lround(w.design_width * wc.size_ratio)));
    w.height_px = std::max(1, static_cast<int>(std::lround(w.design_height * wc.size_ratio)));
    for (const GaugePlacement& g : wc.gauges) {
        PlacedGauge placed = place_gauge(g, wc.ident, where(g.line));
        // Gauge positions are in design units, so they are held against the design size and not
        // against the pixels.
        if (const std::string outside = reaches_outside(placed, g, w); !outside.empty())
            warnings_.push_back(where(g.line) + "warning: gauge " + g.module + "!" + g.name + " " + outside);
        w.gauges.push_back(std::move(placed));
    }
    return w;
}

Panel::Panel(Bench& bench, const PanelConfig& config, const std::string& modules_dir)
    : bench_(bench), modules_dir_(modules_dir), config_folder_(config.folder), warnings_(config.warnings)
{
    // Built in the file's order, before the sort, so modules load and gauges are added in the
    // order the file gives them.
    for (const PanelWindowConfig& wc : config.windows) {
        windows_.push_back(build_window(wc, config));
        bench.set_window_shown(wc.ident, wc.visible);
    }
    // These are kept apart from windows_: they are neither sorted by zorder nor sized by the
    // screen, and window_by_ident() does not find them.
    for (const PanelWindowConfig& wc : config.vcockpits)
        vcockpits_.push_back(build_window(wc, config));
    // Overlapping windows: a higher zorder= on top, else later in the file.
    std::stable_sort(windows_.begin(), windows_.end(),
                     [](const PanelWindow& a, const PanelWindow& b) { return a.config.zorder < b.config.zorder; });
    for (const PanelWindowConfig& wc : config.vcockpits)
        bench.set_window_shown(wc.ident, false);  // pictured on demand (set_vcockpit_running)
    // After the building, since a window_size= replaces the pixels worked out there.
    size_windows();
    // Needs all windows and gauges in place, as a gauge in one window may open another that comes
    // later in the file.
    warn_of_windows_toggled_but_missing(config);
    // Read and load warnings together, in the file's order.
    auto line_of = [&](const std::string& w) {
        // Reads the number after "path:", up to the next colon: "panel.cfg:12: warning" gives 12.
        // A warning that does not start with the path gives 0 and goes first. The sort is stable,
        // so those of one line keep their order.
        return w.compare(0, config.path.size() + 1, config.path + ":") == 0
                   ? std::atoi(w.c_str() + config.path.size() + 1) : 0;
    };
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [&](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
}

// Once per window: a gauge's clicks that would open a window no window is.
void Panel::warn_of_windows_toggled_but_missing(const PanelConfig& config)
{
    for (const WindowOpener& opener : kWindowOpeners) {
        // Only the panel's own windows count here, though the gauge that opens one may also sit in
        // a virtual cockpit.
        if (window_by_ident(opener.ident) != nullptr)
            continue;
        // The first match is named, panel windows before virtual cockpits. Placeholders are passed
        // over: no gauge runs there to take a click. The pointer holds because neither list
        // changes during the search.
        const PlacedGauge* first = nullptr;
        for (const std::vector<PanelWindow>* list : {&windows_, &vcockpits_})
            for (const PanelWindow& w : *list)
                for (const PlacedGauge& g : w.gauges)
                    if (first == nullptr && !g.placeholder() && lower(g.name) == lower(opener.gauge))
                        first = &g;
        if (first == nullptr)
            continue;
        const std::string ident = std::to_string(opener.ident);
        warnings_.push_back(config.path + ":" + std::to_string(first->line) + ": warning: " + first->module + "!" +
                            first->name + " opens and closes window " + ident + " with " + opener.click +
                            ", and no window has ident=" + ident + ": its clicks open nothing; give " + opener.window +
                            " ident=" + ident + " (" + kWindowIdentsSection + ")");
    }
}

// An ident that no window has is still reported, so that a click without a visible effect can be
// explained.
std::string Panel::toggle_text(uint32_t ident, bool now_shown) const
{
    const std::string window = "window " + ident_text(ident);
    if (window_by_ident(ident) == nullptr)
        return window + " toggled (no window has ident=" + ident_text(ident) + ": nothing shown)";
    return window + (now_shown ? " shown" : " hidden");
}

// Windows with window_size= take their fraction of the screen.
void Panel::size_windows()
{
    // Only the pixels change, not the design size. Both fractions must be given: 0.25 of a screen
    // 1920 wide is 480 pixels.
    const PanelSize screen = screen_size();
    for (PanelWindow& w : windows_)
        if (w.config.size_x && w.config.size_y) {
            w.width_px = std::max(1, static_cast<int>(std::lround(*w.config.size_x * screen.width)));
            w.height_px = std::max(1, static_cast<int>(std::lround(*w.config.size_y * screen.height)));
        }
}

// Ends in one of three ways: a gauge, a placeholder for a module that does not load, or one for a
// module without that gauge. `g` keeps what the line says, while `placed` gets the sizes worked
// out, so "given" is always asked of `g`.
PlacedGauge Panel::place_gauge(const GaugePlacement& g, uint32_t window_ident, const std::string& where)
{
    PlacedGauge placed;
    static_cast<GaugePlacement&>(placed) = g;
    const bool width_given = g.width > 0;
    // Called on both ways out without a gauge, so implied_height() sees none and gives a square
    // where the line has no height.
    auto size_placeholder = [&] {
        placed.width = width_given ? g.width : kPlaceholderSize;
        placed.height = g.height > 0 ? g.height : implied_height(placed, width_given, placed.width);
    };
    Module* module = nullptr;
    try {
        // A module that fails is remembered in lower case and warned of once; its further gauges
        // become placeholders without another warning.
        module = &bench_.load_module(find_module_file(g.module, modules_dir_, config_folder_));
    } catch (const BenchError& e) {
        // As the simulator skips a gauge it cannot load; the builder sees where it goes.
        if (missing_modules_.insert(lower(g.module)).second)
            warnings_.push_back(where + "warning: " + e.what() + ": its gauges are drawn as placeholders");
        size_placeholder();
        return placed;
    }
    if (module->find_gauge(g.name) == nullptr) {
        warnings_.push_back(where + "warning: " + no_such_gauge(g, *module) + ": drawn as a placeholder");
        // Tells this placeholder from one whose module is missing.
        placed.module_loaded = true;
        size_placeholder();
        return placed;
    }
    // The panel holds only a pointer to the bench's gauge, so it must be dropped from the window
    // before the bench removes the gauge.
    placed.gauge = &bench_.add_gauge(*module, g.name, window_ident, g.parameters);
    const int bw = placed.gauge->width_px(), bh = placed.gauge->height_px();
    // No warning when the line gives both sizes, as nothing is then taken from the bitmap; one of
    // the two is not enough.
    if ((bw <= 0 || bh <= 0) && !(width_given && g.height > 0)) {
        warnings_.push_back(where + "warning: gauge " + g.module + "!" + g.name +
                            " has no background bitmap; give its width and height (using 100x100)");
    }
    // The width comes first, as the height may follow from it. With a 200x100 bitmap, a line with
    // only width 50 gives 50x25, and one with only height 60 gives 200x60.
    placed.width = width_given ? g.width : natural_width(placed);
    placed.height = g.height > 0 ? g.height : implied_height(placed, width_given, placed.width);
    return placed;
}

// Another module that has the gauge is the better hint; a similar name in this module is offered
// only when there is none.
std::string Panel::no_such_gauge(const GaugePlacement& g, const Module& module)
{
    const std::string elsewhere = gauge_elsewhere(g.name, module);
    return "module " + g.module + " has no gauge '" + g.name + "'" +
           (elsewhere.empty() ? did_you_mean(g.name, module.gauge_names()) : " (" + elsewhere + " has it)");
}

// Goes through the modules folder in order and stops at the first module with the name, whatever
// its case; "" when none has it. Modules the bench had loaded before stay loaded.
std::string Panel::gauge_elsewhere(const std::string& name, const Module& except)
{
    auto named = [&](const Module& m) -> std::string {
        for (const std::string& gauge : m.gauge_names())
            if (lower(gauge) == lower(name))
                return m.name() + "!" + gauge;
        return "";
    };
    for (const std::string& path : modules_in_folder(modules_dir_)) {
        // A loaded module is asked as it stands and never unloaded here, since gauges of the panel
        // may be running in it.
        if (Module* loaded = bench_.loaded_module(path)) {
            if (loaded == &except)
                continue;
            if (std::string found = named(*loaded); !found.empty())
                return found;
            continue;
        }
        // A module the panel has not loaded: looked into, and let go again.
        try {
            Module& looked_into = bench_.load_module(path);
            // Held as a string of its own, so it outlives the module unloaded next.
            const std::string found = named(looked_into);
            bench_.unload_module(looked_into);
            if (!found.empty())
                return found;
        } catch (const BenchError&) {
            // one that does not load has no gauge to offer
        }
    }
    return "";
}

PlacedGauge& Panel::insert_gauge(size_t window, size_t index, const GaugePlacement& placement,
                                 bool placeholder_if_missing)
{
    // at() throws on a window number out of range, before anything is loaded or changed.
    PanelWindow& w = windows_.at(window);
    if (!placeholder_if_missing) {  // a missing module or gauge is an error here, not a placeholder
        // Checked ahead of place_gauge(), which would make a placeholder instead of throwing; the
        // window's gauges are untouched when this throws.
        const Module& module = bench_.load_module(find_module_file(placement.module, modules_dir_, config_folder_));
        if (module.find_gauge(placement.name) == nullptr)
            throw BenchError(no_such_gauge(placement, module));
    }
    // place_gauge() only appends to the list, so cutting it back to this length removes just its
    // own warnings.
    const size_t warned = warnings_.size();
    PlacedGauge placed = place_gauge(placement, w.config.ident, "");
    warnings_.resize(warned);  // what is wrong with an edit is said to the editor, not the panel's list
    // An index past the end appends: 99 in a window of three gauges becomes 3. The reference
    // returned holds until the window's gauges next change.
    index = std::min(index, w.gauges.size());
    return *w.gauges.insert(w.gauges.begin() + static_cast<std::ptrdiff_t>(index), std::move(placed));
}

void Panel::remove_gauge(size_t window, size_t index)
{
    PanelWindow& w = windows_.at(window);
    // Taken before the erase, which destroys the entry holding it. The entry goes before the
    // gauge, so the window never points to a gauge already removed; a placeholder has none to
    // remove.
    Gauge* gauge = w.gauges.at(index).gauge;
    w.gauges.erase(w.gauges.begin() + static_cast<std::ptrdiff_t>(index));
    if (gauge != nullptr)
        bench_.remove_gauge(*gauge);
}

// Both records are set: the configuration, which goes with the panel, and the bench's shown state,
// kept by ident.
void Panel::set_window_visible(size_t window, bool visible)
{
    PanelWindow& w = windows_.at(window);
    w.config.visible = visible;
    bench_.set_window_shown(w.config.ident, visible);
}

// Where two windows share an ident, the first in drawing order, the lower one, is found.
const PanelWindow* Panel::window_by_ident(uint32_t ident) const
{
    for (const PanelWindow& w : windows_)
        if (w.config.ident == ident)
            return &w;
    return nullptr;
}

// The name as the file writes it where there is one, otherwise the number.
std::string Panel::ident_text(uint32_t ident) const
{
    if (const PanelWindow* w = window_by_ident(ident); w != nullptr && !w->config.ident_text.empty())
        return w->config.ident_text;
    return std::to_string(ident);
}

// A plain number is taken even when no window has it. Numbers from kNamedIdentBase up are kept for
// named idents, so they, like negative ones, are only compared as names, without regard to case or
// surrounding spaces. Nothing is returned when no window matches.
std::optional<uint32_t> Panel::ident_id(const std::string& text) const
{
    if (auto n = parse_int(text); n && *n >= 0 && *n < static_cast<long>(kNamedIdentBase))
        return static_cast<uint32_t>(*n);
    for (const PanelWindow& w : windows_)
        if (!w.config.ident_text.empty() && lower(w.config.ident_text) == lower(trim(text)))
            return w.config.ident;
    return std::nullopt;
}

// `index` counts in the virtual cockpits, not in the windows; out of range it throws. Only the
// bench's shown state changes, and the configuration stays as read.
void Panel::set_vcockpit_running(size_t index, bool running)
{
    PanelWindow& v = vcockpits_.at(index);
    bench_.set_window_shown(v.config.ident, running);
}

}  // namespace gaugebench
