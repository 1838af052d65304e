// The views the panel server offers: each panel window ("window/N", N its
// [WindowNN] number) and each gauge alone ("gauge/NAME"; a name placed twice
// or more: "gauge/NAME/2", "gauge/NAME/3" in the panel's drawing order),
// with where it lies in the panel's picture and whether it is shown now.
#pragma once

#include "bench/world/panel.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace gaugebench {

struct PanelView {
    std::string path;   // "window/0", "gauge/NAME", "gauge/NAME/2"
    std::string title;  // the window's title, or the gauge's name and module
    bool gauge = false;
    size_t window = 0;  // index in Panel::windows()
    size_t index = 0;   // the gauge's index in its window
    PanelBox box;       // in the panel's picture
    bool shown = false;
    bool operator==(const PanelView& o) const
    {
        return path == o.path && title == o.title && gauge == o.gauge && window == o.window && index == o.index &&
               box.x == o.box.x && box.y == o.box.y && box.width == o.box.width && box.height == o.box.height &&
               shown == o.shown;
    }
};

struct PanelViews {
    std::vector<PanelView> windows;
    std::vector<PanelView> gauges;
};

PanelViews list_views(const Panel& panel);

// The view with this path (no leading slash), or null.
const PanelView* find_view(const PanelViews& views, std::string_view path);

// The page at "/": the windows and gauges as links. `query` ("" or
// "?token=...") is carried on by each link.
std::string index_page(const PanelViews& views, const std::string& query);

// Text safe inside HTML elements and quoted attributes.
std::string html_escape(std::string_view text);
// A URL path: letters, digits and -._~/ kept, the rest %XX.
std::string url_escape(std::string_view text);
// The text a URL's %XX (and a query's '+') stand for; nothing when a % is not
// followed by two hex digits.
std::optional<std::string> url_decode(std::string_view text);

}  // namespace gaugebench
