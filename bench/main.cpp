// gaugebench: runs our gauge modules without the simulator.
#include "bench/bench.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const usage_text =
    "usage: gaugebench list MODULE...\n"
    "Loads each gauge module (.so natively, .gau on Windows) and lists its gauges.\n";

// Loads the modules one after another and prints each before loading the next. An exception passes
// to main, so the modules before the failing one have already been listed.
int list_modules(const std::vector<std::string>& paths)
{
    gaugebench::Bench bench;
    for (const auto& path : paths) {
        gaugebench::Module& module = bench.load_module(path);
        // std::hex stays in force on the stream, so std::dec must follow before the gauge sizes
        // are printed.
        std::cout << module.name() << " (" << path << "), version 0x" << std::hex << module.linkage()->ModuleVersion
                  << std::dec << ":\n";
        for (GAUGEHDR* h : module.gauge_headers())
            std::cout << "  " << h->gauge_name << "  header " << h->gauge_header_version << ", " << h->size_x_mm
                      << " mm\n";
        if (module.gauge_headers().empty())
            std::cout << "  (no gauges yet)\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "--help" || args[0] == "-h") {
        std::cout << usage_text;
        // Asking for help is a success, while a missing command gives 2, the same status as an
        // unknown one.
        return args.empty() ? 2 : 0;
    }
    // BenchError derives from std::runtime_error, so load errors end here with status 1.
    try {
        if (args[0] == "list")
            return list_modules({args.begin() + 1, args.end()});
        std::cerr << "gaugebench: unknown command '" << args[0] << "'\n" << usage_text;
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "gaugebench: " << e.what() << "\n";
        return 1;
    }
}
