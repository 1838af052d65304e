// gaugebench list [MODULE...]: loads each module and lists its gauges; without
// names, every module of the modules folder. With --elements, each gauge's
// elements as its trace columns are: kind, bitmap, what they read and show.
#include "bench/host/bench.h"
#include "bench/host/element_columns.h"
#include "bench/host/number_text.h"
#include "bench/host/module_files.h"
#include "bench/app/cli.h"

#include <algorithm>
#include <iostream>

namespace gaugebench::cli {
namespace {

// Loads gauge modules on a Bench and prints the version of each, followed by its gauges.
// list_command reads all arguments first, then resolves the given names or takes the whole folder,
// and passes each loaded module to list_module, which calls list_elements when the elements were
// asked for. Both functions walk a gauge's chain from gauge_background along next_element[0], so
// the printed count and the printed depths agree.
const char* const kUsage =
    "usage: gaugebench list [--modules DIR] [--elements] [MODULE...]\n"
    "Loads each gauge module (.so natively, .gau on Windows) and lists its gauges\n"
    "with their header version, default width and element chain length.\n"
    "  --elements      also each element as its trace column GAUGE.DEPTH holds it: its kind,\n"
    "                  bitmap (resource id), the host variables it reads, what the column\n"
    "                  shows and its unit (as run's trace_columns.csv says)\n"
    "  MODULE          a module name (panel_gauges, panel_gauges.gau; letters in any case),\n"
    "                  found in the modules folder as run finds them, or a path;\n"
    "                  without any, every module of the modules folder\n"
    "  --modules DIR   the modules folder (default: this program's folder)\n";

// "    .6    needle, bitmap 9552, reads altitude (token 74, feet or metres): the shown angle ... [deg]"
void list_elements(GAUGEHDR* h)
{
    uint32_t depth = 0;
    // next_element is itself a pointer that may be null, so it is tested before its first entry is
    // read; a null first entry ends the chain as well.
    for (ELEMENT_HEADER* e = gauge_background(h); e != nullptr; e = e->next_element != nullptr ? e->next_element[0] : nullptr) {
        for (const ElementColumn& c : element_columns(*e)) {
            std::string column = "." + std::to_string(depth) + c.suffix;
            // Pads to 8 characters, or to two more than the length once a name is longer than 6:
            // .6 gets six spaces, a name of 9 characters gets two.
            column.resize(std::max<size_t>(column.size() + 2, 8), ' ');
            std::cout << "    " << column << element_column_text(c) << "\n";
        }
        // Counted per element, outside the column loop, so several columns of one element share a
        // depth and differ in their suffix.
        ++depth;
    }
}

void list_module(const Module& module, const std::string& path, bool elements)
{
    // std::hex stays set on std::cout, so without std::dec the integers printed after it would
    // come out in hexadecimal too.
    std::cout << module.name() << " (" << path << "), module version 0x" << std::hex
              << module.linkage()->ModuleVersion << std::dec << ":\n";
    for (GAUGEHDR* h : module.gauge_headers()) {
        size_t count = 0;
        for (ELEMENT_HEADER* e = gauge_background(h); e != nullptr;
             e = e->next_element != nullptr ? e->next_element[0] : nullptr)
            ++count;
        std::cout << "  " << h->gauge_name << "  header " << h->gauge_header_version << ", " << h->size_x_mm
                  << " mm, " << counted(count, "element") << "\n";
        if (elements)
            list_elements(h);
    }
    if (module.gauge_headers().empty())
        std::cout << "  (no gauges yet)\n";
}

}  // namespace

int list_command(const Args& args)
{
    std::string modules = executable_folder();
    std::vector<std::string> names;
    bool elements = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (args[i] == "--elements")
            elements = true;
        else if (args[i] == "--modules")
            modules = modules_folder_value(args, i, " (see gaugebench list --help)");
        else if (args[i].rfind("--", 0) == 0)
            throw BenchError("unknown option '" + args[i] + "' (see gaugebench list --help)");
        else
            names.push_back(args[i]);
    }
    // Resolved after the whole argument loop, so --modules also applies to names that stand before
    // it.
    std::vector<std::string> files;
    for (const std::string& name : names)
        files.push_back(find_module_file(name, modules));
    // Only a call without names turns to the folder, and finding no module there is an error, not
    // an empty listing.
    if (names.empty()) {
        files = modules_in_folder(modules);
        if (files.empty())
            throw BenchError("no modules (*" + std::string(module_extension()) + ") in " + modules);
    }
    // One bench loads all the modules and lives until the last of them has been listed.
    Bench bench;
    for (const std::string& file : files)
        list_module(bench.load_module(file), file, elements);
    return 0;
}

}  // namespace gaugebench::cli
