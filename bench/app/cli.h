// The gaugebench command line: one function per command, each in its own
// file (cli_<command>.cpp), registered in main.cpp's command table.
#pragma once

#include "bench/app/arguments.h"
#ifdef GAUGEBENCH_HAS_WINDOW
#include "bench/app/window.h"
#endif

#include <ostream>

namespace gaugebench {
class PanelServer;
}

namespace gaugebench::cli {

// Each returns the process exit code; errors are thrown as BenchError.
int list_command(const Args& args);
int script_command(const Args& args);
int render_command(const Args& args);
int run_command(const Args& args);
int demo_command(const Args& args);
// The headless run behind run and demo (and flightgear --no-window).
int run_headless(const RunOptions& options, std::ostream& out);
// The same on a set-up made already (flightgear's, before its first packet),
// through `served` when a server was started for it already (else one as
// options.serve asks). With a world from outside and no --seconds it flies
// until SIGINT or SIGTERM.
int run_headless(RunSetup& setup, std::ostream& out, PanelServer* served);
int rects_command(const Args& args);
int replay_command(const Args& args);
// gaugebench serve: run --serve on the demo, in real time.
constexpr int kDefaultServePort = 8018;
int serve_command(const Args& args);
#ifdef GAUGEBENCH_HAS_WINDOW
int window_command(const Args& args);
// The window's own options (--click, --key, --screenshot, --frames, --scale)
// at extra[i], moving i past its value; false for another option.
bool parse_window_option(const Args& extra, size_t& i, WindowScript& script, WindowOptions& window);
#endif
#ifdef GAUGEBENCH_HAS_FLIGHTGEAR
int flightgear_command(const Args& args);
#endif
#ifdef GAUGEBENCH_HAS_PLOT
int plot_command(const Args& args);
int sheet_command(const Args& args);
#endif

}  // namespace gaugebench::cli
