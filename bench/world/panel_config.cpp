#include "bench/world/panel_config.h"
#include "bench/world/cfg_text.h"

#include "bench/host/module_files.h"
#include "bench/host/number_text.h"
#include "bench/host/whole_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

namespace gaugebench {
namespace {

using namespace cfg_text;

std::vector<std::string> split_commas(const std::string& s)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(s);
    while (std::getline(in, part, ','))
        parts.push_back(trim(part));
    if (!s.empty() && s.back() == ',')
        parts.emplace_back();
    return parts;
}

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

PanelConfig parse_panel_config(const std::string& text, const std::string& path)
{
    PanelConfig config;
    config.path = path;
    const size_t slash = path.find_last_of("/\\");
    config.folder = slash == std::string::npos ? "." : path.substr(0, slash);

    auto fail = [&](int line, const std::string& message) {
        return BenchError(path + ":" + std::to_string(line) + ": " + message);
    };

    std::map<int, std::string> titles;
    std::map<int, size_t> window_index;  // window number -> index in config.windows
    std::map<std::string, uint32_t> named_idents;
    std::set<std::string> seen_keys;
    enum class Section { None, Titles, Window, Other } section = Section::None;
    PanelWindowConfig* window = nullptr;
    std::vector<bool> ident_given;

    std::istringstream in(text);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        ++line;
        if (line == 1 && raw.size() >= 3 && raw.compare(0, 3, "\xEF\xBB\xBF") == 0)
            raw.erase(0, 3);
        const std::string content = trim(raw.substr(0, comment_start(raw)));
        if (content.empty())
            continue;
        if (content.front() == '[') {
            if (content.back() != ']')
                throw fail(line, "section header without ']': " + content);
            const std::string name = lower(trim(content.substr(1, content.size() - 2)));
            seen_keys.clear();
            window = nullptr;
            if (name == "window titles") {
                section = Section::Titles;
            } else if (auto n = numbered(name, "window")) {
                if (window_index.count(*n))
                    throw fail(line, "window " + std::to_string(*n) + " defined twice");
                section = Section::Window;
                window_index[*n] = config.windows.size();
                config.windows.emplace_back();
                ident_given.push_back(false);
                window = &config.windows.back();
                window->number = *n;
                window->line = line;
            } else {
                section = Section::Other;  // views, colours and the like: not ours
            }
            continue;
        }
        const size_t eq = content.find('=');
        if (eq == std::string::npos)
            throw fail(line, "expected KEY=VALUE or [SECTION], got: " + content);
        const std::string key = lower(trim(content.substr(0, eq)));
        const std::string value = trim(content.substr(eq + 1));
        if (key.empty())
            throw fail(line, "empty key before '='");
        if (section == Section::None)
            throw fail(line, "'" + key + "' outside any section");
        if (section == Section::Other)
            continue;
        if (!seen_keys.insert(key).second)
            throw fail(line, "'" + key + "' given twice in this section");
        if (section == Section::Titles) {
            if (auto n = numbered(key, "window"))
                titles[*n] = value;
            continue;
        }
        // A window section.
        if (key == "file") {
            if (value.empty())
                throw fail(line, "file= needs a bitmap name");
            window->file = value;
            window->file_line = line;
        } else if (key == "size_mm") {
            auto parts = split_commas(value);
            std::optional<long> w, h;
            if (parts.size() == 2) {
                w = parse_int(parts[0]);
                h = parse_int(parts[1]);
            }
            if (!w || !h || *w <= 0 || *h <= 0 || *w > 16384 || *h > 16384)
                throw fail(line, "size_mm wants WIDTH,HEIGHT (positive whole numbers), got: " + value);
            window->size_mm_x = static_cast<int>(*w);
            window->size_mm_y = static_cast<int>(*h);
        } else if (key == "window_size_ratio") {
            auto r = parse_number(trim(value));
            if (!r || *r <= 0 || *r > 16)
                throw fail(line, "window_size_ratio wants a number above 0 (up to 16), got: " + value);
            window->size_ratio = *r;
        } else if (key == "position") {
            auto p = parse_int(value);
            if (!p || *p < 0 || *p > 8)
                throw fail(line, "position wants 0 to 8, got: " + value);
            window->position = static_cast<int>(*p);
        } else if (key == "visible") {
            const std::string v = lower(value);
            if (v == "1" || v == "yes" || v == "true")
                window->visible = true;
            else if (v == "0" || v == "no" || v == "false")
                window->visible = false;
            else
                throw fail(line, "visible wants 0 or 1, got: " + value);
        } else if (key == "ident") {
            if (value.empty())
                throw fail(line, "ident needs a number or a name");
            if (auto n = parse_int(value)) {
                if (*n < 0 || *n >= static_cast<long>(kNamedIdentBase))
                    throw fail(line, "ident number out of range 0.." + std::to_string(kNamedIdentBase - 1) + ": " + value);
                window->ident = static_cast<uint32_t>(*n);
            } else {
                const bool is_name = std::all_of(value.begin(), value.end(), [](char c) {
                    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
                });
                if (!is_name)
                    throw fail(line, "ident wants a number or a name of letters, digits and '_', got: " + value);
                auto it = named_idents.emplace(value, kNamedIdentBase + static_cast<uint32_t>(named_idents.size())).first;
                window->ident = it->second;
            }
            ident_given.back() = true;
        } else if (numbered(key, "gauge")) {
            const size_t bang = value.find('!');
            const std::vector<std::string> parts = split_commas(value);
            if (bang == std::string::npos || parts.empty() || parts[0].find('!') == std::string::npos)
                throw fail(line, "gauge line wants MODULE!GAUGE, X, Y[, WIDTH[, HEIGHT]], got: " + value);
            GaugePlacement g;
            g.line = line;
            const std::string& name = parts[0];
            g.module = trim(name.substr(0, name.find('!')));
            g.gauge = trim(name.substr(name.find('!') + 1));
            if (g.module.empty() || g.gauge.empty())
                throw fail(line, "gauge line wants MODULE!GAUGE, got: " + name);
            if (parts.size() < 3 || parts.size() > 5)
                throw fail(line, "gauge line wants X, Y[, WIDTH[, HEIGHT]] after the name, got: " + value);
            auto x = parse_int(parts[1]);
            auto y = parse_int(parts[2]);
            if (!x || !y || std::labs(*x) > 16384 || std::labs(*y) > 16384)
                throw fail(line, "gauge position wants whole numbers, got: " + parts[1] + ", " + parts[2]);
            g.x = static_cast<int>(*x);
            g.y = static_cast<int>(*y);
            for (size_t i = 3; i < parts.size(); ++i) {
                auto v = parse_int(parts[i]);
                if (!v || *v <= 0 || *v > 16384)
                    throw fail(line, std::string(i == 3 ? "width" : "height") + " wants a positive whole number, got: " +
                                         parts[i]);
                (i == 3 ? g.width : g.height) = static_cast<int>(*v);
            }
            window->gauges.push_back(g);
        }
        // Other window keys (background_color, nomenu, zorder ...) mean nothing to the bench.
    }

    std::set<uint32_t> idents;
    for (size_t i = 0; i < config.windows.size(); ++i) {
        PanelWindowConfig& w = config.windows[i];
        if (auto t = titles.find(w.number); t != titles.end())
            w.title = t->second;
        else
            w.title = "Window" + std::to_string(w.number);
        if (!ident_given[i])
            w.ident = kNamedIdentBase + 1000 + static_cast<uint32_t>(w.number);  // no one can toggle it
        if (!idents.insert(w.ident).second)
            throw fail(w.line, "ident " + std::to_string(w.ident) + " used by two windows");
        if (w.file.empty() && !w.size_mm_x)
            throw fail(w.line, "window " + std::to_string(w.number) + " has neither file= nor size_mm=");
    }
    if (config.windows.empty())
        throw fail(line, "no [WindowNN] section: the panel has no windows");
    return config;
}

PanelConfig read_panel_config(const std::string& path)
{
    return parse_panel_config(read_file_whole(path, "the panel configuration"), path);
}

int aspect_height(const Gauge& gauge, int width)
{
    const int bw = gauge.width_px(), bh = gauge.height_px();
    if (bw <= 0 || bh <= 0)
        return width;
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(width) * bh / bw)));
}

Panel::Panel(Bench& bench, const PanelConfig& config, const std::string& modules_dir)
    : bench_(bench), modules_dir_(modules_dir), config_folder_(config.folder)
{
    auto where = [&](int line) { return config.path + ":" + std::to_string(line) + ": "; };
    for (const PanelWindowConfig& wc : config.windows) {
        PanelWindow w;
        w.config = wc;
        if (!wc.file.empty()) {
            const bool absolute = wc.file.front() == '/' || wc.file.front() == '\\' ||
                                  (wc.file.size() > 1 && wc.file[1] == ':');
            const std::string file = absolute ? wc.file : config.folder + "/" + wc.file;
            try {
                w.background = read_bmp_file(file);
            } catch (const BenchError& e) {
                throw BenchError(where(wc.file_line) + e.what());
            }
        }
        w.design_width = wc.size_mm_x.value_or(w.background ? w.background->width : 0);
        w.design_height = wc.size_mm_y.value_or(w.background ? w.background->height : 0);
        w.width_px = std::max(1, static_cast<int>(std::lround(w.design_width * wc.size_ratio)));
        w.height_px = std::max(1, static_cast<int>(std::lround(w.design_height * wc.size_ratio)));
        for (const GaugePlacement& g : wc.gauges)
            if (std::optional<PlacedGauge> placed = place_gauge(g, wc.ident, where(g.line))) {
                if (const std::string outside = reaches_outside(*placed, w); !outside.empty())
                    warnings_.push_back(where(g.line) + "warning: gauge " + g.module + "!" + g.gauge + " " + outside);
                w.gauges.push_back(std::move(*placed));
            }
        bench.set_window_shown(wc.ident, wc.visible);
        windows_.push_back(std::move(w));
    }
}

std::optional<PlacedGauge> Panel::place_gauge(const GaugePlacement& g, uint32_t window_ident, const std::string& where)
{
    Module* module = nullptr;
    try {
        module = &bench_.load_module(find_module_file(g.module, modules_dir_, config_folder_));
    } catch (const BenchError& e) {
        throw BenchError(where + "module '" + g.module + "' not loaded: " + e.what());
    }
    if (module->find_gauge(g.gauge) == nullptr) {
        warnings_.push_back(where + "warning: module " + g.module + " has no gauge '" + g.gauge + "'" +
                            did_you_mean(g.gauge, module->gauge_names()) + "; skipped");
        return std::nullopt;
    }
    PlacedGauge placed;
    placed.gauge = &bench_.add_gauge(*module, g.gauge, window_ident);
    placed.module = g.module;
    placed.x = g.x;
    placed.y = g.y;
    placed.line = g.line;
    const int bw = placed.gauge->width_px(), bh = placed.gauge->height_px();
    if ((bw <= 0 || bh <= 0) && !(g.width && g.height)) {
        warnings_.push_back(where + "warning: gauge " + g.module + "!" + g.gauge +
                            " has no background bitmap; give its width and height (using 100x100)");
    }
    placed.width = g.width.value_or(bw > 0 ? bw : 100);
    if (g.height)
        placed.height = *g.height;
    else if (g.width && bw > 0)
        placed.height = aspect_height(*placed.gauge, *g.width);
    else
        placed.height = bh > 0 ? bh : 100;
    return placed;
}

PlacedGauge& Panel::insert_gauge(size_t window, size_t index, const GaugePlacement& placement)
{
    PanelWindow& w = windows_.at(window);
    std::optional<PlacedGauge> placed = place_gauge(placement, w.config.ident, "");
    if (!placed) {
        warnings_.pop_back();  // an error here, not a warning
        throw BenchError("module " + placement.module + " has no gauge '" + placement.gauge + "'");
    }
    index = std::min(index, w.gauges.size());
    return *w.gauges.insert(w.gauges.begin() + static_cast<std::ptrdiff_t>(index), std::move(*placed));
}

void Panel::remove_gauge(size_t window, size_t index)
{
    PanelWindow& w = windows_.at(window);
    Gauge* gauge = w.gauges.at(index).gauge;
    w.gauges.erase(w.gauges.begin() + static_cast<std::ptrdiff_t>(index));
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

}  // namespace gaugebench
