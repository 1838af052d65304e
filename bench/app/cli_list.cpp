// gaugebench list MODULE...: loads each module and lists its gauges.
#include "bench/host/bench.h"
#include "bench/app/cli.h"

#include <iostream>

namespace gaugebench::cli {

int list_command(const Args& args)
{
    if (args.empty() || args[0] == "--help") {
        std::cout << "usage: gaugebench list MODULE...\n"
                     "Loads each gauge module (.so natively, .gau on Windows) and lists its gauges\n"
                     "with their header version, default width and element chain length.\n";
        return args.empty() ? 2 : 0;
    }
    Bench bench;
    for (const auto& path : args) {
        Module& module = bench.load_module(path);
        std::cout << module.name() << " (" << path << "), module version 0x" << std::hex
                  << module.linkage()->ModuleVersion << std::dec << ":\n";
        for (GAUGEHDR* h : module.gauge_headers()) {
            size_t elements = 0;
            for (ELEMENT_HEADER* e = gauge_background(h); e != nullptr;
                 e = e->next_element != nullptr ? e->next_element[0] : nullptr)
                ++elements;
            std::cout << "  " << h->gauge_name << "  header " << h->gauge_header_version << ", " << h->size_x_mm
                      << " mm, " << elements << " elements\n";
        }
        if (module.gauge_headers().empty())
            std::cout << "  (no gauges yet)\n";
    }
    return 0;
}

}  // namespace gaugebench::cli
