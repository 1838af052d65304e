// The gaugebench command line: one function per command, each in its own
// file (cli_<command>.cpp), registered in main.cpp's command table.
#pragma once

#include "bench/host/bench.h"

#include <cstddef>
#include <string>
#include <vector>

namespace gaugebench::cli {

using Args = std::vector<std::string>;

// The value that follows the option at args[i], moving i onto it; when the
// option is last, a BenchError "OPTION needs a value" (with the hint after).
inline const std::string& option_value(const Args& args, size_t& i, const std::string& hint = "")
{
    if (i + 1 >= args.size())
        throw BenchError(args[i] + " needs a value" + hint);
    return args[++i];
}

// Each returns the process exit code; errors are thrown as BenchError.
int list_command(const Args& args);
int script_command(const Args& args);
int render_command(const Args& args);
int run_command(const Args& args);
int demo_command(const Args& args);
#ifdef GAUGEBENCH_HAS_WINDOW
int window_command(const Args& args);
#endif
#ifdef GAUGEBENCH_HAS_PLOT
int plot_command(const Args& args);
#endif

}  // namespace gaugebench::cli
