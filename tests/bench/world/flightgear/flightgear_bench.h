// The demo panel flown on FlightGear packets that a test hands over frame by
// frame (no socket): the datagrams to read at the next frame, and the input
// packets the bench sent back.
#pragma once

#include "bench/run/run_setup.h"
#include "bench/world/flightgear_source.h"
#include "tests/support/test_support.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace gaugetest {

struct FlightgearBench {
    // `scenario`: a file of the demo folder (flightgear.toml) or TOML text.
    explicit FlightgearBench(const std::string& scenario)
    {
        const std::string dist = std::filesystem::path(module_path("panel_gauges")).parent_path().string();
        gaugebench::RunOptions options;
        options.panel_path = dist + "/demo/panel.cfg";
        options.modules_dir = dist;
        if (scenario.find('=') == std::string::npos) {
            options.scenario_path = dist + "/demo/" + scenario;
        } else {
            scratch = std::make_unique<ScratchFolder>("flightgear");
            options.scenario_path = (*scratch / "flight.toml").string();
            std::ofstream(options.scenario_path) << scenario;
        }
        options.feed = &source;
        setup = std::make_unique<gaugebench::RunSetup>(options);
    }
    gaugebench::Simulation& sim() { return *setup->sim; }
    gaugebench::Bench& bench() { return setup->bench; }
    // What a gauge's element shows, as the trace has it: a needle's angle, another element's value.
    double shown(const std::string& gauge, uint32_t depth) const
    {
        for (const gaugebench::PanelWindow& w : setup->panel->windows())
            for (const gaugebench::PlacedGauge& g : w.gauges)
                if (g.gauge != nullptr && g.gauge->name() == gauge) {
                    const gaugebench::ElementState& e = g.gauge->element(depth);
                    return e.element->element_type == ELEMENT_TYPE_NEEDLE ? e.needle_angle_deg : e.value;
                }
        throw gaugebench::BenchError("no gauge " + gauge);
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            sim().step_frame();
    }

    gaugebench::DatagramQueue port;
    gaugebench::FlightgearSource source{port};
    std::unique_ptr<ScratchFolder> scratch;
    std::unique_ptr<gaugebench::RunSetup> setup;
};

}  // namespace gaugetest
