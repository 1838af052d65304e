// gaugebench: runs our gauge modules without the simulator.
#include "bench/app/cli.h"
#include "bench/host/bench_error.h"

#include <iostream>
#include <string>

namespace {

struct Command {
    const char* name;
    int (*run)(const gaugebench::cli::Args&);
    const char* summary;
};

// Add a command here and in cli.h; its code goes in cli_<name>.cpp.
const Command commands[] = {
    {"list", gaugebench::cli::list_command, "list the gauges of modules"},
    {"script", gaugebench::cli::script_command, "run bench scripts"},
    {"render", gaugebench::cli::render_command, "draw one gauge to a PNG file"},
    {"run", gaugebench::cli::run_command, "fly a scenario before a panel: pictures, trace, summary"},
    {"demo", gaugebench::cli::demo_command, "run the demo panel and flight (then the window)"},
    {"rects", gaugebench::cli::rects_command, "list a gauge's mouse rectangles: where to click"},
#ifndef _WIN32
    {"serve", gaugebench::cli::serve_command, "fly the demo in real time, the panel live to browsers"},
#endif
#ifdef GAUGEBENCH_HAS_WINDOW
    {"window", gaugebench::cli::window_command, "fly a panel in a window"},
#endif
    {"replay", gaugebench::cli::replay_command, "fly a panel again on a recorded FlightGear or simulator session, frame for frame"},
#ifdef GAUGEBENCH_HAS_FLIGHTGEAR
    {"flightgear", gaugebench::cli::flightgear_command, "fly a panel on FlightGear's live data; tune it from the panel"},
#endif
#ifdef GAUGEBENCH_HAS_WINDOW
    {"link", gaugebench::cli::link_command, "fly a panel on the simulator itself, through panel_link's Link gauge"},
#endif
#ifdef GAUGEBENCH_HAS_PLOT
    {"plot", gaugebench::cli::plot_command, "plot trace columns against time"},
    {"sheet", gaugebench::cli::sheet_command, "every gauge of the modules on one labelled PNG sheet"},
#endif
};

void print_usage(std::ostream& out)
{
    out << "usage: gaugebench COMMAND [ARGS...]   (gaugebench COMMAND --help for details)\n\ncommands:\n";
    for (const Command& c : commands)
        out << "  " << c.name << std::string(12 - std::string(c.name).size(), ' ') << c.summary << "\n";
}

}  // namespace

int main(int argc, char** argv)
{
    gaugebench::cli::Args args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        print_usage(std::cout);
        return args.empty() ? 2 : 0;
    }
    for (const Command& c : commands) {
        if (args[0] != c.name)
            continue;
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
