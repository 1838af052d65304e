/*
 * Turns a panel into a flat list of named views and renders that list as an HTML index of links.
 * list_views takes a snapshot from the panel; find_view looks a path up in it and index_page
 * writes it out. The escaping helpers sit between the two: paths are kept as plain text in the
 * list, escaped when written into a link, and must be decoded before they are looked up again.
 */
#include "bench/serve/panel_views.h"

#include <map>

namespace gaugebench {

PanelViews list_views(const Panel& panel)
{
    PanelViews views;
    // Counts across all windows, hidden ones included, so a gauge's path does not change when a
    // window is shown or hidden. With ALT placed in two windows, the first gets n = 1 and
    // "gauge/ALT", the second n = 2 and "gauge/ALT/2".
    std::map<std::string, int> seen;  // gauge name -> times placed so far
    for (size_t w = 0; w < panel.windows().size(); ++w) {
        const PanelWindow& window = panel.windows()[w];
        const bool shown = panel.shown(w);
        PanelView v;
        v.path = "window/" + std::to_string(window.config.number);
        v.title = window.config.title.empty() ? "Window " + std::to_string(window.config.number) : window.config.title;
        v.window = w;
        v.box = panel.window_box(w);
        v.shown = shown;
        views.windows.push_back(v);
        for (size_t i = 0; i < window.gauges.size(); ++i) {
            const PlacedGauge& g = window.gauges[i];
            const std::string& name = g.gauge->name();
            const int n = ++seen[name];
            PanelView gv;
            gv.path = "gauge/" + name + (n > 1 ? "/" + std::to_string(n) : "");
            gv.title = name + (n > 1 ? " #" + std::to_string(n) : "") + " (" + g.module + ", " + v.title + ")";
            gv.gauge = true;
            gv.window = w;
            gv.index = i;
            gv.box = panel.gauge_box(w, i);
            gv.shown = shown;
            views.gauges.push_back(gv);
        }
    }
    return views;
}

// The match is exact, windows before gauges. The result points into `views`, so it must not be
// used after that list is changed or destroyed.
const PanelView* find_view(const PanelViews& views, std::string_view path)
{
    for (const std::vector<PanelView>* list : {&views.windows, &views.gauges})
        for (const PanelView& v : *list)
            if (v.path == path)
                return &v;
    return nullptr;
}

std::string html_escape(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string url_escape(std::string_view text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, because a byte above 127 may be negative as a char and would then index
        // outside kHex. Byte 0xC3 gives 12 and 3, hence "%C3".
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        }
    }
    return out;
}

std::optional<std::string> url_decode(std::string_view text)
{
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] != '%') {
            out += text[i];
        } else {
            // Both digits must lie inside the text: "%4" has size 2, so i + 2 = 2 stops it before
            // the read.
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hex(text[i + 1]), low = hex(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // "%41" gives 4 * 16 + 1 = 65, an 'A'. Decoding is a single pass, so "%2541" becomes
            // "%41" and no further.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        }
    }
    return out;
}

std::string index_page(const PanelViews& views, const std::string& query)
{
    std::string html =
        "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
        "content=\"width=device-width, initial-scale=1\"><title>gaugebench panel</title>\n"
        "<style>body{font-family:sans-serif;background:#111;color:#ddd;margin:1.5em}a{color:#8cf}"
        "li{margin:.35em 0}.hidden{color:#888}</style></head><body>\n<h1>Panel</h1>\n";
    auto list = [&](const char* heading, const std::vector<PanelView>& items) {
        html += std::string("<h2>") + heading + "</h2>\n<ul>\n";
        // The query gets HTML escaping only: url_escape would turn its '?' into %3F and make it
        // part of the path.
        for (const PanelView& v : items)
            html += "<li><a href=\"/" + html_escape(url_escape(v.path)) + html_escape(query) + "\">" +
                    html_escape(v.title) + "</a>" + (v.shown ? "" : " <span class=\"hidden\">(hidden)</span>") +
                    "</li>\n";
        html += "</ul>\n";
    };
    list("Windows", views.windows);
    list("Gauges", views.gauges);
    html += "<p>Add <code>?scale=1</code> for pixel-exact; tap beside the picture for full screen.</p>\n</body></html>\n";
    return html;
}

}  // namespace gaugebench
