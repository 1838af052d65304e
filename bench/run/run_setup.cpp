#include "bench/run/run_setup.h"

#include <sys/stat.h>

#include <cstdio>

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

// "900 s", "20.5 s".
std::string seconds_text(double s)
{
    char text[40];
    std::snprintf(text, sizeof text, "%g s", s);
    return text;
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

std::vector<std::string> RunSetup::pictures_after_the_end(bool ends_with_the_flight) const
{
    std::optional<double> end_s = options.seconds;
    std::string end_text = end_s ? "the run's end (--seconds " + seconds_text(*end_s) + ")" : "";
    if (!end_s && ends_with_the_flight && options.feed == nullptr && !scenario.flight.empty()) {
        end_s = longest_flight_s(scenario);
        if (end_s) {
            char most[40];
            std::snprintf(most, sizeof most, "%.1f s", *end_s);
            end_text = std::string("the flight's end (its steps take at most ") + most + ")";
        }
    }
    std::vector<std::string> warnings;
    if (!end_s)
        return warnings;  // the flight decides in flying, or the run has no end
    const auto late = [&](double t) { return t > *end_s + 1e-9; };
    for (size_t i = 0; i < scenario.picture_times_s.size(); ++i)
        if (late(scenario.picture_times_s[i]))
            warnings.push_back(scenario.path + ":" + std::to_string(scenario.picture_lines.at(i)) +
                               ": warning: the picture at " + seconds_text(scenario.picture_times_s[i]) + " comes after " +
                               end_text + " and is never taken");
    for (double t : options.picture_times)
        if (late(t))
            warnings.push_back("warning: --pictures " + seconds_text(t) + " comes after " + end_text +
                               " and is never taken");
    return warnings;
}

std::vector<std::string> RunSetup::warnings_before_the_flight(bool ends_with_the_flight) const
{
    std::vector<std::string> warnings = panel->warnings();
    warnings.insert(warnings.end(), sim->warnings().begin(), sim->warnings().end());
    const std::vector<std::string> pictures = pictures_after_the_end(ends_with_the_flight);
    warnings.insert(warnings.end(), pictures.begin(), pictures.end());
    return warnings;
}

}  // namespace gaugebench
