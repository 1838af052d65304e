// What a run is, as `gaugebench run`, `demo` and `window` share it: its
// options, where the modules and the demo are, and the bench, panel and
// simulation it builds. (The command line that fills RunOptions is the
// program's: bench/app/arguments.h.)
#pragma once

#include "bench/world/panel.h"
#include "bench/world/scenario.h"
#include "bench/world/simulation.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

struct RunOptions {
    std::string panel_path;     // empty: the demo's
    unsigned code_page = 0;     // panel.cfg's when not UTF-8 (0: the system's, bench/world/code_page.h)
    // Empty: the demo's flight on the demo panel, else the plain flight
    // (bench/run/plain_flight.h); kDemoScenario, kPlainScenario: those. The
    // set-up leaves it the file read, or empty for the plain flight.
    std::string scenario_path;
    std::string modules_dir;    // empty: the executable's folder
    std::string out_dir = "bench-out";
    std::optional<double> seconds;       // empty: until the flight ends (run), no end (window)
    std::vector<double> picture_times;   // seconds
    double picture_every_s = 0;          // 0: none
    bool fast = false;
    bool night = false;
    bool progress = true;
    bool no_window = false;  // demo: pictures and trace only
    WorldFeed* feed = nullptr;  // the world from outside (not owned); null: the scenario's
    std::string video_path;     // empty: no video; else .mp4 or .gif, a picture per frame
    std::string serve;          // --serve [ADDR:]PORT: the panel live to browsers (bench/serve); empty: not served
};

// The names --scenario takes for the demo's flight and the plain flight.
inline constexpr const char* kDemoScenario = "demo";
inline constexpr const char* kPlainScenario = "plain";

// bench/demo beside the executable (copied there by the build), else the
// source tree's.
std::string demo_folder();

// The panel.cfg that --panel names: the file itself, or for a folder the
// panel.cfg inside it (an aircraft's folder: the one in its panel folder),
// its name matched without regard to case. Throws BenchError for a folder
// without one.
std::string panel_file(const std::string& given);

// A bench with the panel loaded and the simulation set up.
struct RunSetup {
    explicit RunSetup(const RunOptions& options);
    // Warnings, before the first frame, for pictures (the scenario's
    // [output] times, --pictures) that come after the run's end: --seconds,
    // or with `ends_with_the_flight` the longest the flight can take when its
    // steps say (longest_flight_s). A warning, not a refusal: the rest of the
    // run still shows what it shows, and a short --seconds look at the start
    // of a long scenario is a run worth having.
    std::vector<std::string> pictures_after_the_end(bool ends_with_the_flight) const;
    // What is wrong before the first frame, in order: the panel's warnings,
    // the flight's checks of its steps against the panel, then the pictures
    // after the end.
    std::vector<std::string> warnings_before_the_flight(bool ends_with_the_flight) const;
    RunOptions options;
    Bench bench;
    PanelConfig config;
    Scenario scenario;
    std::unique_ptr<Panel> panel;
    std::unique_ptr<Simulation> sim;
};

}  // namespace gaugebench
