// The gaugebench command line: one function per command, each in its own
// file (cli_<command>.cpp), registered in main.cpp's command table.
#pragma once

#include "bench/app/arguments.h"
#ifdef GAUGEBENCH_HAS_WINDOW
#include "bench/app/window.h"
#endif

#include <map>
#include <ostream>
#include <string>

namespace gaugebench::cli {

// Each returns the process exit code; errors are thrown as BenchError.
int list_command(const Args& args);
int script_command(const Args& args);
int render_command(const Args& args);
int run_command(const Args& args);
int demo_command(const Args& args);
// The headless run behind run and demo (and flightgear --no-window).
int run_headless(const RunOptions& options, std::ostream& out);
int rects_command(const Args& args);
int replay_command(const Args& args);
// What a replay needs to fly a recorded session again: the panel, scenario
// and modules of `run` ("panel", "scenario", "modules"), made absolute so
// that a replay from another folder finds them; replay reads them back.
std::map<std::string, std::string> recorded_run_paths(const RunOptions& run);
// gaugebench serve: run --serve on the demo, in real time.
constexpr int kDefaultServePort = 8018;
int serve_command(const Args& args);
// The commands of parts a build may lack (bench/host/build_features.h):
// defined only in a build that has them.
int window_command(const Args& args);
int flightgear_command(const Args& args);
int link_command(const Args& args);
int plot_command(const Args& args);
int sheet_command(const Args& args);
#ifdef GAUGEBENCH_HAS_WINDOW
// The window's own options (--click, --key, --screenshot, --frames, --scale)
// at extra[i], moving i past its value; false for another option.
bool parse_window_option(const Args& extra, size_t& i, WindowScript& script, WindowOptions& window);
#endif

}  // namespace gaugebench::cli
