#include "bench/world/panel.h"
#include "bench/world/cfg_text.h"
#include "bench/world/file_in_any_case.h"

#include "bench/host/module_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace gaugebench {
namespace {

using namespace cfg_text;

// "at (x, y), WxH, reaches outside window 00 (0, 0 to W, H)", or "" when the
// gauge lies within its window (the simulator draws nothing outside it).
std::string reaches_outside(const PlacedGauge& g, const PanelWindow& w)
{
    if (g.x >= 0 && g.y >= 0 && g.x + g.width <= w.design_width && g.y + g.height <= w.design_height)
        return "";
    char text[160];
    std::snprintf(text, sizeof text, "at (%d, %d), %dx%d, reaches outside window %02d (0, 0 to %d, %d)", g.x, g.y,
                  g.width, g.height, w.config.number, w.design_width, w.design_height);
    return text;
}

}  // namespace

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

int implied_height(const PlacedGauge& g, bool width_given, int width)
{
    if (g.gauge == nullptr)
        return width_given ? width : kPlaceholderSize;  // a placeholder is square
    if (width_given && g.gauge->width_px() > 0 && g.gauge->height_px() > 0)
        return aspect_height(*g.gauge, width);
    return g.gauge->height_px() > 0 ? g.gauge->height_px() : kPlaceholderSize;
}

PanelWindow Panel::build_window(const PanelWindowConfig& wc, const PanelConfig& config)
{
    auto where = [&](int line) { return config.path + ":" + std::to_string(line) + ": "; };
    PanelWindow w;
    w.config = wc;
    if (!wc.file.empty()) {
        std::string file = wc.file;
        std::replace(file.begin(), file.end(), '\\', '/');
        const bool absolute = file.front() == '/' || (file.size() > 1 && file[1] == ':');
        try {
            w.background = read_bmp_file(absolute ? file : file_in_any_case(config.folder, file));
        } catch (const BenchError& e) {
            throw BenchError(where(wc.file_line) + e.what());
        }
    }
    w.design_width = wc.size_mm_x.value_or(w.background ? w.background->width : 0);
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
        w.design_height = w.background ? w.background->height : 0;
    }
    w.width_px = std::max(1, static_cast<int>(std::lround(w.design_width * wc.size_ratio)));
    w.height_px = std::max(1, static_cast<int>(std::lround(w.design_height * wc.size_ratio)));
    for (const GaugePlacement& g : wc.gauges)
        if (std::optional<PlacedGauge> placed = place_gauge(g, wc.ident, where(g.line))) {
            if (const std::string outside = reaches_outside(*placed, w); !outside.empty())
                warnings_.push_back(where(g.line) + "warning: gauge " + g.module + "!" + g.name + " " + outside);
            w.gauges.push_back(std::move(*placed));
        }
    return w;
}

Panel::Panel(Bench& bench, const PanelConfig& config, const std::string& modules_dir)
    : bench_(bench), modules_dir_(modules_dir), config_folder_(config.folder), warnings_(config.warnings)
{
    for (const PanelWindowConfig& wc : config.windows) {
        windows_.push_back(build_window(wc, config));
        bench.set_window_shown(wc.ident, wc.visible);
    }
    for (const PanelWindowConfig& wc : config.vcockpits)
        vcockpits_.push_back(build_window(wc, config));
    // Overlapping windows: a higher zorder= on top, else later in the file.
    std::stable_sort(windows_.begin(), windows_.end(),
                     [](const PanelWindow& a, const PanelWindow& b) { return a.config.zorder < b.config.zorder; });
    for (const PanelWindowConfig& wc : config.vcockpits)
        bench.set_window_shown(wc.ident, false);  // pictured on demand (set_vcockpit_running)
    size_windows();
    // Read and load warnings together, in the file's order.
    auto line_of = [&](const std::string& w) {
        return w.compare(0, config.path.size() + 1, config.path + ":") == 0
                   ? std::atoi(w.c_str() + config.path.size() + 1) : 0;
    };
    std::stable_sort(warnings_.begin(), warnings_.end(),
                     [&](const std::string& a, const std::string& b) { return line_of(a) < line_of(b); });
}

// Windows with window_size= take their fraction of the screen.
void Panel::size_windows()
{
    const PanelSize screen = screen_size();
    for (PanelWindow& w : windows_)
        if (w.config.size_x && w.config.size_y) {
            w.width_px = std::max(1, static_cast<int>(std::lround(*w.config.size_x * screen.width)));
            w.height_px = std::max(1, static_cast<int>(std::lround(*w.config.size_y * screen.height)));
        }
}

std::optional<PlacedGauge> Panel::place_gauge(const GaugePlacement& g, uint32_t window_ident, const std::string& where)
{
    PlacedGauge placed;
    static_cast<GaugePlacement&>(placed) = g;
    const bool width_given = g.width > 0;
    Module* module = nullptr;
    try {
        module = &bench_.load_module(find_module_file(g.module, modules_dir_, config_folder_));
    } catch (const BenchError& e) {
        // As the simulator skips a gauge it cannot load; the builder sees where it goes.
        if (missing_modules_.insert(lower(g.module)).second)
            warnings_.push_back(where + "warning: " + e.what() + ": its gauges are drawn as placeholders");
        placed.width = width_given ? g.width : kPlaceholderSize;
        placed.height = g.height > 0 ? g.height : implied_height(placed, width_given, placed.width);
        return placed;
    }
    if (module->find_gauge(g.name) == nullptr) {
        warnings_.push_back(where + "warning: module " + g.module + " has no gauge '" + g.name + "'" +
                            did_you_mean(g.name, module->gauge_names()) + "; skipped");
        return std::nullopt;
    }
    placed.gauge = &bench_.add_gauge(*module, g.name, window_ident, g.parameters);
    const int bw = placed.gauge->width_px(), bh = placed.gauge->height_px();
    if ((bw <= 0 || bh <= 0) && !(width_given && g.height > 0)) {
        warnings_.push_back(where + "warning: gauge " + g.module + "!" + g.name +
                            " has no background bitmap; give its width and height (using 100x100)");
    }
    placed.width = width_given ? g.width : natural_width(placed);
    placed.height = g.height > 0 ? g.height : implied_height(placed, width_given, placed.width);
    return placed;
}

PlacedGauge& Panel::insert_gauge(size_t window, size_t index, const GaugePlacement& placement,
                                 bool placeholder_if_missing)
{
    PanelWindow& w = windows_.at(window);
    if (!placeholder_if_missing)  // a missing module is an error here, not a placeholder
        bench_.load_module(find_module_file(placement.module, modules_dir_, config_folder_));
    const size_t warned = warnings_.size();
    std::optional<PlacedGauge> placed = place_gauge(placement, w.config.ident, "");
    warnings_.resize(warned);  // what is wrong with an edit is said to the editor, not the panel's list
    if (!placed)
        throw BenchError("module " + placement.module + " has no gauge '" + placement.name + "'");
    index = std::min(index, w.gauges.size());
    return *w.gauges.insert(w.gauges.begin() + static_cast<std::ptrdiff_t>(index), std::move(*placed));
}

void Panel::remove_gauge(size_t window, size_t index)
{
    PanelWindow& w = windows_.at(window);
    Gauge* gauge = w.gauges.at(index).gauge;
    w.gauges.erase(w.gauges.begin() + static_cast<std::ptrdiff_t>(index));
    if (gauge != nullptr)
        bench_.remove_gauge(*gauge);
}

void Panel::set_window_visible(size_t window, bool visible)
{
    PanelWindow& w = windows_.at(window);
    w.config.visible = visible;
    bench_.set_window_shown(w.config.ident, visible);
}

const PanelWindow* Panel::window_by_ident(uint32_t ident) const
{
    for (const PanelWindow& w : windows_)
        if (w.config.ident == ident)
            return &w;
    return nullptr;
}

std::string Panel::ident_text(uint32_t ident) const
{
    if (const PanelWindow* w = window_by_ident(ident); w != nullptr && !w->config.ident_text.empty())
        return w->config.ident_text;
    return std::to_string(ident);
}

std::optional<uint32_t> Panel::ident_id(const std::string& text) const
{
    if (auto n = parse_int(text); n && *n >= 0 && *n < static_cast<long>(kNamedIdentBase))
        return static_cast<uint32_t>(*n);
    for (const PanelWindow& w : windows_)
        if (!w.config.ident_text.empty() && lower(w.config.ident_text) == lower(trim(text)))
            return w.config.ident;
    return std::nullopt;
}

void Panel::set_vcockpit_running(size_t index, bool running)
{
    PanelWindow& v = vcockpits_.at(index);
    bench_.set_window_shown(v.config.ident, running);
}

}  // namespace gaugebench
