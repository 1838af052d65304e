// compare_traces NATIVE_TRACE WINDOWS_TRACE: the native and the Windows
// bench's trace.csv of one flight, compared column by column
// (trace_compare.h). Exit 0 when they match, 1 with the first difference,
// 2 when a file cannot be read or is not a trace.
#include "tests/crossbuild/trace_compare.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

crossbuild::Trace read_trace(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot open");
    std::ostringstream text;
    text << in.rdbuf();
    return crossbuild::parse_trace(text.str(), path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: compare_traces NATIVE_TRACE.csv WINDOWS_TRACE.csv\n";
        return 2;
    }
    try {
        const crossbuild::Trace native = read_trace(argv[1]);
        const crossbuild::Trace windows = read_trace(argv[2]);
        if (const auto difference = crossbuild::first_difference(native, windows)) {
            std::cout << *difference << "\n";
            return 1;
        }
        std::cout << "traces match: " << native.rows.size() << " frames, " << native.columns.size() << " columns\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "compare_traces: " << e.what() << "\n";
        return 2;
    }
}
