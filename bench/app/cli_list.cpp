// gaugebench list [MODULE...]: loads each module and lists its gauges; without
// names, every module of the modules folder.
#include "bench/host/bench.h"
#include "bench/host/number_text.h"
#include "bench/host/module_files.h"
#include "bench/app/cli.h"

#include <iostream>

namespace gaugebench::cli {
namespace {

const char* const kUsage =
    "usage: gaugebench list [--modules DIR] [MODULE...]\n"
    "Loads each gauge module (.so natively, .gau on Windows) and lists its gauges\n"
    "with their header version, default width and element chain length.\n"
    "  MODULE          a module name (panel_gauges, panel_gauges.gau; letters in any case),\n"
    "                  found in the modules folder as run finds them, or a path;\n"
    "                  without any, every module of the modules folder\n"
    "  --modules DIR   the modules folder (default: this program's folder)\n";

void list_module(const Module& module, const std::string& path)
{
    std::cout << module.name() << " (" << path << "), module version 0x" << std::hex
              << module.linkage()->ModuleVersion << std::dec << ":\n";
    for (GAUGEHDR* h : module.gauge_headers()) {
        size_t elements = 0;
        for (ELEMENT_HEADER* e = gauge_background(h); e != nullptr;
             e = e->next_element != nullptr ? e->next_element[0] : nullptr)
            ++elements;
        std::cout << "  " << h->gauge_name << "  header " << h->gauge_header_version << ", " << h->size_x_mm
                  << " mm, " << counted(elements, "element") << "\n";
    }
    if (module.gauge_headers().empty())
        std::cout << "  (no gauges yet)\n";
}

}  // namespace

int list_command(const Args& args)
{
    std::string modules = executable_folder();
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (args[i] == "--modules")
            modules = option_value(args, i, " (see gaugebench list --help)");
        else if (args[i].rfind("--", 0) == 0)
            throw BenchError("unknown option '" + args[i] + "' (see gaugebench list --help)");
        else
            names.push_back(args[i]);
    }
    std::vector<std::string> files;
    for (const std::string& name : names)
        files.push_back(find_module_file(name, modules));
    if (names.empty()) {
        files = modules_in_folder(modules);
        if (files.empty())
            throw BenchError("no modules (*" + std::string(module_extension()) + ") in " + modules);
    }
    Bench bench;
    for (const std::string& file : files)
        list_module(bench.load_module(file), file);
    return 0;
}

}  // namespace gaugebench::cli
