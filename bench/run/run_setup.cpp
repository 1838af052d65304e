#include "bench/run/run_setup.h"

#include "bench/host/number_text.h"

#include <sys/stat.h>

#include <cstdio>
#include <map>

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
std::string seconds_text(double s) { return six_digits(s) + " s"; }

// "60 s", "60, 240 and 420 s".
std::string times_text(const std::vector<double>& times)
{
    std::string text;
    for (size_t i = 0; i < times.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == times.size() ? " and " : ", ") + six_digits(times[i]);
    return text + " s";
}

// "... comes after END and is never taken", for one picture time or more.
std::string after_the_end(size_t times, const std::string& end_text)
{
    return (times == 1 ? " comes after " : " come after ") + end_text +
           (times == 1 ? " and is never taken" : " and are never taken");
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
    config = read_panel_config(options.panel_path, options.code_page);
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
    // One warning a line of the scenario, naming its late times.
    std::map<int, std::vector<double>> late_by_line;
    for (size_t i = 0; i < scenario.picture_times_s.size(); ++i)
        if (late(scenario.picture_times_s[i]))
            late_by_line[scenario.picture_lines.at(i)].push_back(scenario.picture_times_s[i]);
    for (const auto& [line, times] : late_by_line)
        warnings.push_back(scenario.path + ":" + std::to_string(line) + ": warning: " +
                           (times.size() == 1 ? "the picture at " : "the pictures at ") + times_text(times) +
                           after_the_end(times.size(), end_text));
    std::vector<double> late_options;
    for (double t : options.picture_times)
        if (late(t))
            late_options.push_back(t);
    if (!late_options.empty())
        warnings.push_back("warning: --pictures " + times_text(late_options) + after_the_end(late_options.size(), end_text));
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
