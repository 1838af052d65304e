// Plots of trace columns against time, drawn with cairo into a PNG file.
#pragma once

#include <string>
#include <vector>

namespace gaugebench {

// Reads a trace (or any CSV with a header row) for plotting.
struct TraceTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    int column(const std::string& name) const;  // -1 when absent
};
TraceTable read_trace(const std::string& path);

struct PlotOptions {
    std::vector<std::string> columns;
    std::string time_column = "time_s";
    int width = 1000;
    int height = 500;
    double from_s = -1e300;
    double to_s = 1e300;
    std::string title;
};

// Draws the columns of `table` (cells that are not numbers leave gaps) and
// writes the PNG whole or not at all. Throws BenchError naming a column that
// the trace does not have, with the ones it has.
void plot_trace(const TraceTable& table, const PlotOptions& options, const std::string& png_path);

}  // namespace gaugebench
