/*
 * Fills in the paths a run was not given, reads the panel and scenario files, and builds the panel
 * and the simulation on one bench. The panel comes before the simulation, which is handed a
 * pointer to it.
 */
#include "bench/run/run_setup.h"

#include <sys/stat.h>

#ifndef GAUGEBENCH_SOURCE_DEMO_DIR
#define GAUGEBENCH_SOURCE_DEMO_DIR ""
#endif

namespace gaugebench {
namespace {

bool is_directory(const std::string& path)
{
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFDIR) != 0;
}

}  // namespace

std::string demo_folder()
{
    const std::string beside = executable_folder() + "/demo";
    if (is_directory(beside))
        return beside;
    if (*GAUGEBENCH_SOURCE_DEMO_DIR != '\0' && is_directory(GAUGEBENCH_SOURCE_DEMO_DIR))
        return GAUGEBENCH_SOURCE_DEMO_DIR;
    throw BenchError("the demo folder is missing (looked in " + beside + "); give --panel and --scenario");
}

RunSetup::RunSetup(const RunOptions& o) : options(o)
{
    // Only an empty path looks for the demo, so a run given both files works without one. The
    // defaults land in this setup's own copy.
    if (options.panel_path.empty())
        options.panel_path = demo_folder() + "/panel.cfg";
    if (options.scenario_path.empty())
        options.scenario_path = demo_folder() + "/flight.toml";
    if (options.modules_dir.empty())
        options.modules_dir = executable_folder();
    config = read_panel_config(options.panel_path);
    scenario = read_scenario(options.scenario_path);
    panel = std::make_unique<Panel>(bench, config, options.modules_dir);
    sim = std::make_unique<Simulation>(bench, scenario, panel.get());
    sim->set_feed(options.feed);
}

}  // namespace gaugebench
