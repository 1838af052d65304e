// gaugebench: runs our gauge modules without the simulator.
#include "bench/app/cli.h"
#include "bench/host/bench_error.h"
#include "bench/host/build_features.h"

#include <iostream>
#include <optional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using gaugebench::Feature;
using gaugebench::built;

struct Command {
    const char* name;
    std::optional<Feature> needs;  // the part of the bench it is (bench/host/build_features.h)
    int (*run)(const gaugebench::cli::Args&);  // never called where the build lacks `needs`
    const char* summary;
};

// The `needs` and `run` of a command of a part the build may lack: the
// function is named in a discarded branch only, so that a build without the
// part needs no definition of it.
#define GAUGEBENCH_PART_COMMAND(feature, function)                            \
    feature, [](const gaugebench::cli::Args& args) -> int {                   \
        if constexpr (built(feature))                                         \
            return function(args);                                            \
        else                                                                  \
            return 2;                                                         \
    }

// Add a command here and in cli.h; its code goes in cli_<name>.cpp.
const Command commands[] = {
    {"list", {}, gaugebench::cli::list_command, "list the gauges of modules"},
    {"script", {}, gaugebench::cli::script_command, "run bench scripts"},
    {"render", {}, gaugebench::cli::render_command, "draw one gauge to a PNG file"},
    {"run", {}, gaugebench::cli::run_command, "fly a scenario before a panel: pictures, trace, summary"},
    {"demo", {}, gaugebench::cli::demo_command, "run the demo panel and flight (then the window)"},
    {"rects", {}, gaugebench::cli::rects_command, "list a gauge's mouse rectangles: where to click"},
    {"serve", GAUGEBENCH_PART_COMMAND(Feature::Serve, gaugebench::cli::serve_command),
     "fly the demo in real time, the panel live to browsers"},
    {"window", GAUGEBENCH_PART_COMMAND(Feature::Window, gaugebench::cli::window_command), "fly a panel in a window"},
    {"replay", {}, gaugebench::cli::replay_command, "fly a panel again on a recorded FlightGear or simulator session, frame for frame"},
    {"flightgear", GAUGEBENCH_PART_COMMAND(Feature::FlightGear, gaugebench::cli::flightgear_command),
     "fly a panel on FlightGear's live data; tune it from the panel"},
    {"link", {}, gaugebench::cli::link_command, "fly a panel on the simulator itself, through panel_link's Link gauge"},
    {"plot", GAUGEBENCH_PART_COMMAND(Feature::Plot, gaugebench::cli::plot_command), "plot trace columns against time"},
    {"sheet", GAUGEBENCH_PART_COMMAND(Feature::Sheet, gaugebench::cli::sheet_command),
     "every gauge of the modules on one labelled PNG sheet"},
};
#undef GAUGEBENCH_PART_COMMAND

bool in_this_build(const Command& c) { return !c.needs || built(*c.needs); }

void print_usage(std::ostream& out)
{
    out << "usage: gaugebench COMMAND [ARGS...]   (gaugebench COMMAND --help for details)\n\ncommands:\n";
    for (const Command& c : commands)
        if (in_this_build(c))
            out << "  " << c.name << std::string(12 - std::string(c.name).size(), ' ') << c.summary << "\n";
}

#if defined(_WIN32) && defined(GAUGEBENCH_HAS_WINDOW)
// Started from Explorer (a double-click), the program has a console of its
// own that closes with it: a usage text would flash past unread.
bool started_from_explorer()
{
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

// What a double-click opens: the demo panel and flight in the window. An
// error stays on screen until it has been read.
int open_demo_window()
{
    try {
        if (gaugebench::cli::window_command({}) == 0)
            return 0;
    } catch (const std::exception& e) {
        std::cerr << "gaugebench: " << e.what() << "\n";
    }
    std::cerr << "\n(gaugebench --help in a command prompt lists every command.) Press Enter to close.\n";
    std::cin.get();
    return 1;
}
#endif

}  // namespace

int main(int argc, char** argv)
{
    gaugebench::cli::Args args(argv + 1, argv + argc);
#if defined(_WIN32) && defined(GAUGEBENCH_HAS_WINDOW)
    if (args.empty() && started_from_explorer())
        return open_demo_window();
#endif
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        print_usage(std::cout);
        return args.empty() ? 2 : 0;
    }
    for (const Command& c : commands) {
        if (args[0] != c.name)
            continue;
        if (!in_this_build(c)) {
            std::cerr << "gaugebench " << gaugebench::not_built_message(*c.needs, c.name) << "\n";
            return 2;
        }
        try {
            return c.run(gaugebench::cli::split_option_values({args.begin() + 1, args.end()}));
        } catch (const std::exception& e) {
            std::cerr << "gaugebench " << c.name << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::cerr << "gaugebench: unknown command '" << args[0] << "'\n";
    print_usage(std::cerr);
    return 2;
}
