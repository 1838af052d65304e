// The demo panel flown frame by frame, for the drawing tests: its bench,
// panel and scenario as the build leaves them beside the modules.
#pragma once

#include "bench/draw/panel_renderer.h"
#include "bench/run/run_setup.h"
#include "frame/key_events.h"
#include "tests/support/test_support.h"

#include <cstdlib>
#include <filesystem>

namespace gaugetest {

using gaugebench::PanelRenderer;
using gaugebench::PixelRect;
using gaugebench::RenderOptions;

struct DemoFlight {
    DemoFlight() : setup(options()) {}
    static gaugebench::RunOptions options()
    {
#if !defined(_WIN32)
        // The warning sound is set up through SDL's silent device, whatever
        // sound hardware the machine has.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
#endif
        // The demo as the build leaves it beside the modules (with its generated background).
        const std::filesystem::path dist = std::filesystem::path(gaugetest::module_path("panel_gauges")).parent_path();
        gaugebench::RunOptions o;
        o.modules_dir = dist.string();
        o.panel_path = (dist / "demo" / "panel.cfg").string();
        o.scenario_path = (dist / "demo" / "flight.toml").string();
        return o;
    }
    void fly(int frames)
    {
        for (int i = 0; i < frames; ++i)
            setup.sim->step_frame();
    }
    void show_adf_popup(bool shown)
    {
        setup.bench.set_window_shown(panel_window::kCompassPopup, shown);
    }
    template <class Renderer>  // a PanelRenderer or a ScaledViewRenderer
    const std::vector<PixelRect>& update(Renderer& renderer, bool night = false)
    {
        RenderOptions options;
        options.night = night;
        return renderer.update(*setup.panel, setup.bench, options);
    }
    gaugebench::RunSetup setup;
};

}  // namespace gaugetest
