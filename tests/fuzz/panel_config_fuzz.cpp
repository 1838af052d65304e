// The panel.cfg reader on arbitrary text: a panel configuration or a
// BenchError "FILE:LINE: message", never a crash or a sanitizer report; and a
// configuration read is one a panel can be laid out from.
#include "bench/world/panel.h"

#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    gaugebench::PanelConfig config;
    try {
        config = gaugebench::parse_panel_config(text, "fuzz/panel.cfg");
    } catch (const gaugebench::BenchError&) {
        return 0;
    }
    for (const auto& w : config.windows) {
        // Lay the window out as the panel does when it has no background.
        gaugebench::PanelWindow window;
        window.config = w;
        window.design_width = w.size_mm_x.value_or(640);
        window.design_height = w.size_mm_y.value_or(480);
        const double shown_w = window.design_width * w.size_ratio;
        const double shown_h = window.design_height * w.size_ratio;
        if (!(shown_w >= 0 && shown_w < 1e6 && shown_h >= 0 && shown_h < 1e6))
            continue;  // the panel refuses such sizes itself
        window.width_px = static_cast<int>(shown_w);
        window.height_px = static_cast<int>(shown_h);
        gaugebench::Panel::place(window, {1920, 1080});
        for (const auto& g : w.gauges)
            if (g.module.empty() || g.name.empty()) {
                std::fprintf(stderr, "line %d: a gauge placement without module or gauge name\n", g.line);
                std::abort();
            }
    }
    return 0;
}
