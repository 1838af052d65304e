// Plots of trace columns against time, drawn with cairo into a PNG file.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace gaugebench {

// Reads a trace (or any CSV with a header row) for plotting.
struct TraceTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    int column(const std::string& name) const;  // -1 when absent
};
TraceTable read_trace(const std::string& path);

// A plot's size in pixels: the command line and the plotter keep to these.
constexpr int kMinPlotWidth = 200, kMinPlotHeight = 150, kMaxPlotSide = 10000;

struct PlotOptions {
    std::vector<std::string> columns;
    std::string time_column = "time_s";
    int width = 1000;
    int height = 500;
    double from_s = -1e300;
    double to_s = 1e300;
    std::string title;
    // Each column's unit (from trace_columns.csv): columns of one unit share
    // a panel with its own value axis, panels stacked over one time axis. A
    // column without one goes with the others that have none.
    std::map<std::string, std::string> units;
};

// The units of a trace's columns, from X_columns.csv beside X.csv (run
// writes it); empty for a trace without one (all columns on one axis).
// Throws BenchError naming the file and line of a malformed one.
std::map<std::string, std::string> read_column_units(const std::string& trace_path);

// The panels a plot stacks: one per unit, in the order the columns first
// name it, each with its columns (indices into `columns`).
struct UnitPanel {
    std::string unit;
    std::vector<size_t> columns;
};
std::vector<UnitPanel> unit_panels(const std::vector<std::string>& columns, const std::map<std::string, std::string>& units);

// One column's points (time, value) in the time range, as the lines drawn:
// a new line starts after a cell that is not a number, and where an angle
// wraps round (a heading from 359 to 1). A column is taken for an angle when
// its values lie within -360..360 and span more than 270; a step of more than
// 180 between neighbouring rows of such a column is a wrap, not a swing.
using PlotLine = std::vector<std::pair<double, double>>;
std::vector<PlotLine> column_lines(const TraceTable& table, int time_column, int column, double from_s, double to_s);

// The time spans in which a FlightGear trace's link_gap column is 1 (the
// stream quiet for more than a second), clipped to the time range: from the
// first row of a gap to the first row after it (or the last row). Empty for
// a trace without the column.
std::vector<std::pair<double, double>> gap_spans(const TraceTable& table, int time_column, double from_s, double to_s);

// Draws the columns of `table` (FlightGear's gaps shaded behind them) (cells that are not numbers leave gaps),
// a panel per unit, and writes the PNG whole or not at all. Throws BenchError naming a column that
// the trace does not have, with the ones it has.
void plot_trace(const TraceTable& table, const PlotOptions& options, const std::string& png_path);

}  // namespace gaugebench
