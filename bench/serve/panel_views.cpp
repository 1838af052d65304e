#include "bench/serve/panel_views.h"

#include "bench/serve/patch.h"

#include <map>

namespace gaugebench {

PanelViews list_views(const Panel& panel, bool night)
{
    PanelViews views;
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
        v.night = night;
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
            gv.night = night;
            views.gauges.push_back(gv);
        }
    }
    return views;
}

const PanelView* find_view(const PanelViews& views, std::string_view path)
{
    for (const std::vector<PanelView>* list : {&views.windows, &views.gauges})
        for (const PanelView& v : *list)
            if (v.path == path)
                return &v;
    return nullptr;
}

std::optional<GaugeHit> pressed_gauge(const Panel& panel, const PanelView& view, int x, int y)
{
    if (!view.shown || x < 0 || y < 0 || x >= view.box.width || y >= view.box.height)
        return std::nullopt;
    if (view.gauge)
        return panel.pressed_gauge(view.box.x + x, view.box.y + y, std::nullopt, std::make_pair(view.window, view.index));
    return panel.pressed_gauge(view.box.x + x, view.box.y + y, view.window);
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
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hex(text[i + 1]), low = hex(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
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
        "section{margin:0 0 1.5em}ul{list-style:none;padding:0;display:flex;flex-wrap:wrap;gap:.8em}"
        "li{text-align:center;max-width:12em}img{display:block;margin:0 auto .3em;background:#000;"
        "max-width:" + std::to_string(kThumbnailSide) + "px}.hidden{color:#888}</style></head><body>\n<h1>Panel</h1>\n";
    const std::string escaped_query = html_escape(query);
    auto link = [&](const PanelView& v, const std::string& text) {
        const std::string path = html_escape(url_escape(v.path));
        std::string a = "<a href=\"/" + path + escaped_query + "\">";
        if (v.shown)  // a hidden view's place shows whatever lies under it
            a += "<img src=\"/thumb/" + path + escaped_query + "\" alt=\"\">";
        return a + html_escape(text) + "</a>" + (v.shown ? "" : " <span class=\"hidden\">(hidden)</span>");
    };
    for (const PanelView& w : views.windows) {
        html += "<section>\n<h2>" + link(w, w.title) + "</h2>\n<ul>\n";
        for (const PanelView& g : views.gauges)
            if (g.window == w.window)
                html += "<li>" + link(g, g.path.substr(g.path.find('/') + 1)) + "</li>\n";
        html += "</ul>\n</section>\n";
    }
    html += "<p>Add <code>?scale=1</code> for pixel-exact; tap beside the picture for full screen.</p>\n</body></html>\n";
    return html;
}

}  // namespace gaugebench
