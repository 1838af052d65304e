/*
 * Turns the options of a run into a bench with a panel and a simulation on it, and lists what
 * looks doubtful before the first frame. The constructor works in a fixed order: paths first, then
 * the panel configuration and a scenario file, then the panel, and last the simulation, which
 * needs both the scenario and the panel. The path helpers look at the disk and either answer with
 * a path or throw BenchError. Doubts about picture times come back as text instead, so they do not
 * stop the set-up.
 */
#include "bench/run/run_setup.h"

#include "bench/host/number_text.h"
#include "bench/host/path_text.h"
#include "bench/host/whole_file.h"
#include "bench/run/plain_flight.h"
#include "bench/world/cfg_text.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>

#ifndef GAUGEBENCH_SOURCE_DEMO_DIR
#define GAUGEBENCH_SOURCE_DEMO_DIR ""
#endif

namespace gaugebench {
namespace {

// A path that stat() cannot reach, be it missing or barred, counts as no directory.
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
    // The separator goes before each time and depends on its place: for 60, 240 and 420 it is
    // nothing, then ", ", then " and " before the last.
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
    const std::string beside = path_in(executable_folder(), "demo");
    if (is_directory(beside))
        return beside;
    if (*GAUGEBENCH_SOURCE_DEMO_DIR != '\0' && is_directory(GAUGEBENCH_SOURCE_DEMO_DIR))
        return native_path(GAUGEBENCH_SOURCE_DEMO_DIR);
    throw BenchError("the demo folder is missing (looked in " + beside + "); give --panel and --scenario");
}

std::string panel_file(const std::string& given)
{
    namespace fs = std::filesystem;
    // Anything that is not a folder goes back unchecked, so a mistyped file name shows up only
    // when the configuration is read.
    if (!is_directory(given))
        return given;
    // The simulator on Windows matches names without regard to case: PANEL.CFG, Panel.cfg.
    const auto file_in = [](const fs::path& folder) -> std::optional<std::string> {
        // With an error_code the iterator does not throw: a folder that cannot be listed ends the
        // loop and counts as one without a panel.cfg.
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (cfg_text::lower(it->path().filename().string()) == "panel.cfg" && it->is_regular_file(ec))
                return native_path(it->path().string());
        return std::nullopt;
    };
    // A panel.cfg directly in the folder wins over one in its panel folder.
    if (const std::optional<std::string> file = file_in(given))
        return *file;
    std::error_code ec;
    // Where the disk tells "Panel" from "panel" there may be several; the loop goes on past one
    // that holds no panel.cfg.
    for (fs::directory_iterator it(given, ec), end; !ec && it != end; it.increment(ec))
        if (cfg_text::lower(it->path().filename().string()) == "panel" && it->is_directory(ec))
            if (const std::optional<std::string> file = file_in(it->path()))
                return *file;
    throw BenchError(given + " is a folder with no panel.cfg in it (nor in a panel folder inside it); "
                     "give the panel.cfg file");
}

namespace {

// Whether `path` is the demo's panel.cfg, or a copy of it as it is.
bool is_the_demo_panel(const std::string& path)
{
    namespace fs = std::filesystem;
    try {
        std::error_code ec;
        const fs::path demo = fs::path(demo_folder()) / "panel.cfg";
        if (fs::equivalent(path, demo, ec))
            return true;
        // Sizes come first, so both files are read whole only when these agree. A failed
        // file_size() gives the largest value there is; two failures would match, and then ec
        // makes the answer false.
        return fs::file_size(path, ec) == fs::file_size(demo, ec) && !ec &&
               read_file_whole(path, "the panel configuration") == read_file_whole(demo.string(), "the demo panel");
    } catch (const BenchError&) {
        return false;  // no demo folder, or a file that cannot be read (reading the panel says why)
    }
}

}  // namespace

RunSetup::RunSetup(const RunOptions& o) : options(o)
{
    // Noted before the next line, which fills panel_path in either case.
    const bool panel_given = !options.panel_path.empty();
    options.panel_path = panel_given ? panel_file(native_path(options.panel_path)) : path_in(demo_folder(), "panel.cfg");
    const bool demo_panel = !panel_given || is_the_demo_panel(options.panel_path);
    // With neither a panel nor a scenario given this picks flight.toml; with another panel and no
    // scenario the path stays empty, for the plain flight; "demo" picks flight.toml on any panel.
    if (options.scenario_path == kDemoScenario || (options.scenario_path.empty() && demo_panel))
        options.scenario_path = path_in(demo_folder(), "flight.toml");
    else if (options.scenario_path == kPlainScenario)
        options.scenario_path.clear();
    options.scenario_path = native_path(options.scenario_path);
    options.modules_dir = options.modules_dir.empty() ? executable_folder() : native_path(options.modules_dir);
    options.out_dir = native_path(options.out_dir);
    config = read_panel_config(options.panel_path, options.code_page);
    if (!options.scenario_path.empty())
        scenario = read_scenario(options.scenario_path);
    // Panel and simulation are handed members of this object. Those are declared before the two
    // pointers, so they are destroyed after them; keep that order.
    panel = std::make_unique<Panel>(bench, config, options.modules_dir);
    // The plain flight is made from the panel, so it has to wait until here, while a scenario file
    // is read before the panel is built.
    if (options.scenario_path.empty())
        scenario = plain_flight(*panel);
    sim = std::make_unique<Simulation>(bench, scenario, panel.get());
    sim->set_feed(options.feed);
}

std::vector<std::string> RunSetup::pictures_after_the_end(bool ends_with_the_flight) const
{
    std::optional<double> end_s = options.seconds;
    std::string end_text = end_s ? "the run's end (--seconds " + seconds_text(*end_s) + ")" : "";
    // A given --seconds goes first. The flight's own length counts only when no outside feed
    // drives the world and the flight has steps.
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
    // The margin absorbs rounding: with an end at 900 s, a picture at 900 is in time and one at
    // 900.5 is late.
    const auto late = [&](double t) { return t > *end_s + 1e-9; };
    // One warning a line of the scenario, naming its late times.
    std::map<int, std::vector<double>> late_by_line;
    // picture_lines runs parallel to picture_times_s, one line number for each time; at() throws
    // if it is shorter.
    for (size_t i = 0; i < scenario.picture_times_s.size(); ++i)
        if (late(scenario.picture_times_s[i]))
            late_by_line[scenario.picture_lines.at(i)].push_back(scenario.picture_times_s[i]);
    for (const auto& [line, times] : late_by_line)
        warnings.push_back(scenario.path + ":" + std::to_string(line) + ": warning: " +
                           (times.size() == 1 ? "the picture at " : "the pictures at ") + times_text(times) +
                           after_the_end(times.size(), end_text));
    // All late --pictures times share one warning: with --seconds 60 and times 30, 90 and 120 it
    // names 90 and 120.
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
