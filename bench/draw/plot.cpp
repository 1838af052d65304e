/*
 * Loads a CSV table as text cells and draws chosen columns of such a table against a time column
 * with cairo. Cells stay strings: each pass over the rows parses them again and skips rows whose
 * time is no number or out of range, so the axis ranges, lines and gap spans agree on which rows
 * count. The plotter checks columns and size first, groups the columns into panels by unit, then
 * takes one time range for all panels and a value range for each. Painting order matters, as later
 * strokes cover earlier ones: grid, gap shading, lines, legend. Refusals are thrown as BenchError,
 * and the PNG is built in memory before the file is written.
 */
#include "bench/draw/plot.h"
#include "bench/draw/plot_font.h"
#include "bench/host/bench.h"
#include "bench/host/element_columns.h"
#include "bench/host/number_text.h"
#include "bench/host/whole_file.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>

namespace gaugebench {
namespace {

// A trace cell's number; empty cells (a hidden gauge) and text are none.
bool parse_cell(const std::string& s, double& v)
{
    // v keeps its old value when the cell holds no number, so a caller must test the result before
    // using v.
    const std::optional<double> number = parse_number(s);
    if (number)
        v = *number;
    return number.has_value();
}

// Cairo's write callback: the encoder hands over the PNG in pieces, and closure is the string that
// gathers them in order.
cairo_status_t append_to_string(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A "nice" tick step for a range.
double tick_step(double range, int wanted)
{
    // The step is the first of 1, 2, 5 or 10 times a power of ten that is no smaller than raw:
    // range 47 with 10 wanted gives raw 4.7, magnitude 1, step 5. The range must be above zero for
    // the logarithm; time_range and value_range widen flat ranges for that.
    const double raw = range / std::max(1, wanted);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * magnitude >= raw)
            return m * magnitude;
    // A fallback for rounding: magnitude is the power of ten at or below raw, so 10 * magnitude
    // normally passes the test in the loop.
    return 10 * magnitude;
}

// Eight entries, and the drawing code takes a column's place modulo a literal 8: change both
// together. A ninth column gets the first colour again.
const double kColours[][3] = {{0.12, 0.47, 0.71}, {0.84, 0.15, 0.16}, {0.17, 0.63, 0.17}, {1.0, 0.5, 0.05},
                              {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.5, 0.5, 0.5}};

}  // namespace

int TraceTable::column(const std::string& name) const
{
    // With a repeated header name the leftmost column wins.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i] == name)
            return static_cast<int>(i);
    return -1;
}

namespace {
// Splits one line at commas outside quotes; inside quotes a doubled quote stands for one. So
// a,"b,""c""" gives the two cells a and b,"c". The caller reads line by line, so a quoted cell
// cannot hold a line break.
std::vector<std::string> split_csv_line(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                cell += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                cell += c;
        } else if (c == '"') {
            // The quote itself is not kept, and it may open in the middle of a cell: ab"c,d" reads
            // as abc,d.
            quoted = true;
        } else if (c == ',') {
            cells.push_back(cell);
            cell.clear();
        } else if (c != '\r') {
            // Carriage returns outside quotes are dropped, so a file with CRLF line ends gives the
            // same cells as one with LF.
            cell += c;
        }
    }
    // The last cell has no comma after it. A line ending in a comma therefore gets a final empty
    // cell.
    cells.push_back(cell);
    return cells;
}
}  // namespace

TraceTable read_trace(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        throw BenchError(path + ": cannot open the trace");
    TraceTable t;
    std::string line;
    if (!std::getline(in, line) || line.empty())
        throw BenchError(path + ":1: no header row");
    t.columns = split_csv_line(line);
    int number = 1;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty())
            continue;
        auto cells = split_csv_line(line);
        // Later code indexes rows with header positions and no bounds check; this test is what
        // makes that valid for tables read here.
        if (cells.size() != t.columns.size())
            throw BenchError(path + ":" + std::to_string(number) + ": " + std::to_string(cells.size()) +
                             " cells where the header has " + std::to_string(t.columns.size()));
        t.rows.push_back(std::move(cells));
    }
    return t;
}

std::vector<PlotLine> column_lines(const TraceTable& table, int time_column, int column, double from_s, double to_s)
{
    // There is one open line from the start, so lines.back() is valid throughout the loop.
    std::vector<PlotLine> lines(1);
    double low = 1e300, high = -1e300;
    for (const auto& row : table.rows) {
        double t = 0, v = 0;
        if (!parse_cell(row[time_column], t) || t < from_s || t > to_s)
            continue;
        if (!parse_cell(row[column], v)) {
            // A run of cells without numbers opens a single new line, since the one just opened is
            // still empty. A row with an unusable time is skipped above and does not break the
            // line.
            if (!lines.back().empty())
                lines.emplace_back();  // a gap
            continue;
        }
        lines.back().emplace_back(t, v);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Just the last line can be empty, after a trailing gap or when no number was found. Dropping
    // it lets callers take front() of each line.
    if (lines.back().empty())
        lines.pop_back();
    // Values from 2 to 358 span 356 and count as an angle; 100 to 300 span 200 and do not. With no
    // numbers, high - low is hugely negative, so the test fails.
    const bool angle = low >= -360 && high <= 360 && high - low > 270;
    if (!angle)
        return lines;
    std::vector<PlotLine> unwrapped;
    for (const PlotLine& line : lines) {
        unwrapped.emplace_back();
        for (size_t i = 0; i < line.size(); ++i) {
            // Neighbours are compared within one line, not across a gap: 350, 359, 1, 5 becomes
            // 350, 359 and 1, 5. The new line gets its point at once, so none stays empty.
            if (i > 0 && std::fabs(line[i].second - line[i - 1].second) > 180)
                unwrapped.emplace_back();  // round through 0/360: no line across the plot
            unwrapped.back().push_back(line[i]);
        }
    }
    return unwrapped;
}

std::vector<std::pair<double, double>> gap_spans(const TraceTable& table, int time_column, double from_s, double to_s)
{
    std::vector<std::pair<double, double>> spans;
    const int gc = table.column("link_gap");
    if (gc < 0)
        return spans;
    // Whether the previous row in range was in a gap; spans change where this flips. Flags 0, 1,
    // 1, 0 at times 1, 2, 3, 4 give the span 2 to 4.
    bool open = false;
    double t = 0, last_t = 0;
    for (const auto& row : table.rows) {
        if (!parse_cell(row[time_column], t) || t < from_s || t > to_s)
            continue;
        last_t = t;
        // Compared as text: a cell written 1.0 would not count as a gap.
        const bool gap = row[gc] == "1";
        if (gap && !open)
            spans.push_back({t, t});
        if (!gap && open)
            spans.back().second = t;
        open = gap;
    }
    // A gap still open at the end closes at the last row in range. If it began on that row its
    // length is zero, and draw_panel_lines widens it to be seen.
    if (open)
        spans.back().second = last_t;
    return spans;
}

std::map<std::string, std::string> read_column_units(const std::string& trace_path)
{
    const std::string path = trace_columns_path(trace_path);
    std::map<std::string, std::string> units;
    if (!std::ifstream(path))
        return units;  // a trace from before the columns were explained, or not run's
    // The notes are CSV as well, so read_trace brings the same row checks and line numbers in
    // errors. When a column is listed twice, the later row's unit stays.
    const TraceTable notes = read_trace(path);
    const int column = notes.column("column"), unit = notes.column("unit");
    if (column < 0 || unit < 0)
        throw BenchError(path + ":1: the header names no 'column' and 'unit'");
    for (const auto& row : notes.rows)
        units[row[static_cast<size_t>(column)]] = row[static_cast<size_t>(unit)];
    return units;
}

std::vector<UnitPanel> unit_panels(const std::vector<std::string>& columns, const std::map<std::string, std::string>& units)
{
    std::vector<UnitPanel> panels;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto known = units.find(columns[i]);
        // A column missing from the map and one listed with an empty unit both get the empty
        // string, and so share a panel.
        const std::string unit = known != units.end() ? known->second : "";
        auto panel = std::find_if(panels.begin(), panels.end(), [&](const UnitPanel& p) { return p.unit == unit; });
        // Inserting may move the vector's storage, so the iterator is taken from insert. Units ft,
        // kt, ft give the panels ft with columns 0 and 2, and kt with column 1.
        if (panel == panels.end())
            panel = panels.insert(panels.end(), UnitPanel{unit, {}});
        panel->columns.push_back(i);
    }
    return panels;
}

namespace {

// Where a panel is drawn, in pixels.
struct PlotBox {
    // Cairo's y grows downwards, so bottom is the larger number.
    double left, top, right, bottom;
};
struct TimeRange {
    double t0, t1;
};
struct ValueRange {
    double v0, v1;
};
// One panel: its box, the time and value it spans, its unit (labelled when
// the plot has more than one).
struct PanelPlot {
    PlotBox box;
    TimeRange times;
    ValueRange values;
    std::string unit;
    bool label_unit;
    // Both mappings divide by the length of their range, so t1 must differ from t0 and v1 from v0.
    // y subtracts from the bottom to put larger values higher up.
    double x(double t) const { return box.left + (t - times.t0) / (times.t1 - times.t0) * (box.right - box.left); }
    double y(double v) const { return box.bottom - (v - values.v0) / (values.v1 - values.v0) * (box.bottom - box.top); }
};

constexpr double kPanelGap = 14;          // pixels between stacked panels
constexpr double kLeastPanelHeight = 60;  // a panel lower than this reads badly
constexpr double kGapColour[3] = {1.0, 0.82, 0.8};

double panel_height(const PlotBox& whole, size_t panels)
{
    // Needs at least one panel, as panels - 1 is unsigned and would wrap at zero. From 40 to 450
    // with two panels, each gets (410 - 14) / 2 = 198 pixels.
    return (whole.bottom - whole.top - kPanelGap * static_cast<double>(panels - 1)) / static_cast<double>(panels);
}

PlotBox panel_box(const PlotBox& whole, size_t panels, size_t index)
{
    const double height = panel_height(whole, panels);
    const double top = whole.top + static_cast<double>(index) * (height + kPanelGap);
    // Whole-pixel edges let the half-pixel shifts in draw_panel_grid land on pixel centres.
    return {whole.left, std::round(top), whole.right, std::round(top + height)};
}

// The time the rows in the range span; refused when no chosen column has a number there.
TimeRange time_range(const TraceTable& table, int tc, const std::vector<int>& cols, const PlotOptions& o)
{
    // The limits start reversed, so t0 > t1 afterwards means that no row was in range.
    double t0 = 1e300, t1 = -1e300;
    bool numbers = false;
    for (const auto& row : table.rows) {
        double t = 0, v = 0;
        if (!parse_cell(row[tc], t) || t < o.from_s || t > o.to_s)
            continue;
        t0 = std::min(t0, t);
        t1 = std::max(t1, t);
        for (int c : cols)
            numbers = numbers || parse_cell(row[c], v);
    }
    if (t0 > t1 || !numbers)
        throw BenchError("nothing to plot: the columns hold no numbers in the chosen time range");
    // A single row, or rows of one time, get a span of 1 so that PanelPlot::x does not divide by
    // zero.
    return {t0, t1 - t0 < 1e-9 ? t0 + 1 : t1};
}

// The values of a panel's columns in the time range, with a margin.
ValueRange value_range(const TraceTable& table, int tc, const std::vector<int>& cols, const PlotOptions& o)
{
    double v0 = 1e300, v1 = -1e300;
    for (const auto& row : table.rows) {
        double t = 0, v = 0;
        if (!parse_cell(row[tc], t) || t < o.from_s || t > o.to_s)
            continue;
        for (int c : cols)
            if (parse_cell(row[c], v))
                v0 = std::min(v0, v), v1 = std::max(v1, v);
    }
    if (v0 > v1)
        v0 = 0, v1 = 1;  // this unit's columns hold no numbers here
    // A flat column at 5 gets the range 4 to 6, and 3.9 to 6.1 with the margin below.
    if (v1 - v0 < 1e-9)
        v0 -= 1, v1 += 1;
    const double pad = (v1 - v0) * 0.05;
    return {v0 - pad, v1 + pad};
}

// The panel's grid, its value ticks and frame, its unit turned up the left
// edge, and under the lowest panel the time ticks.
void draw_panel_grid(cairo_t* cr, const PanelPlot& p, bool time_labels)
{
    const PlotBox& b = p.box;
    char label[64];
    const double ts = tick_step(p.times.t1 - p.times.t0, 10);
    // Asks for a value tick per 30 pixels of height, and at least 4: a panel 198 high asks for 6.
    const double vs = tick_step(p.values.v1 - p.values.v0, std::max(4, static_cast<int>((b.bottom - b.top) / 30)));
    // Starts at the first multiple of the step inside the range. The small allowance keeps a last
    // tick that repeated adding has pushed just past the end.
    for (double t = std::ceil(p.times.t0 / ts) * ts; t <= p.times.t1 + 1e-9; t += ts) {
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        // A one-pixel line centred on a pixel fills that column; on a whole coordinate it would
        // blur over two.
        cairo_move_to(cr, std::round(p.x(t)) + 0.5, b.top);
        cairo_line_to(cr, std::round(p.x(t)) + 0.5, b.bottom);
        cairo_stroke(cr);
        if (!time_labels)
            continue;
        std::snprintf(label, sizeof label, "%g", t);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, p.x(t) - 10, b.bottom + 15);
        cairo_show_text(cr, label);
    }
    for (double v = std::ceil(p.values.v0 / vs) * vs; v <= p.values.v1 + 1e-9; v += vs) {
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_move_to(cr, b.left, std::round(p.y(v)) + 0.5);
        cairo_line_to(cr, b.right, std::round(p.y(v)) + 0.5);
        cairo_stroke(cr);
        // Repeated adding can leave a tiny remainder where the tick should be zero, which %g would
        // print as something like 1e-17.
        std::snprintf(label, sizeof label, "%g", std::fabs(v) < vs * 1e-6 ? 0.0 : v);
        cairo_text_extents_t e;
        cairo_text_extents(cr, label, &e);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, b.left - 6 - e.width, p.y(v) + 4);
        cairo_show_text(cr, label);
    }
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_rectangle(cr, b.left + 0.5, b.top + 0.5, b.right - b.left, b.bottom - b.top);
    cairo_stroke(cr);
    if (!p.label_unit)
        return;
    const std::string unit = p.unit.empty() ? "(no unit)" : p.unit;
    cairo_text_extents_t e;
    cairo_text_extents(cr, unit.c_str(), &e);
    cairo_save(cr);
    // The text runs upwards after the turn, so it starts half its width below the panel's middle.
    // The move comes before the rotation, while coordinates are still plain pixels.
    cairo_move_to(cr, 16, (b.top + b.bottom) / 2 + e.width / 2);
    cairo_rotate(cr, -M_PI / 2);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_show_text(cr, unit.c_str());
    cairo_restore(cr);
}

// FlightGear's gaps behind the lines, then the lines, clipped to the panel;
// a column's colour is picked by its place in --columns (`places`), so that
// no two near each other share one.
void draw_panel_lines(cairo_t* cr, const PanelPlot& p, const TraceTable& table, int tc, const std::vector<int>& cols,
                      const std::vector<size_t>& places, const std::vector<std::pair<double, double>>& gaps,
                      const PlotOptions& o)
{
    const PlotBox& b = p.box;
    // The matching restore takes away the clip and the line width, which would otherwise affect
    // the legend and the next panel.
    cairo_save(cr);
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_clip(cr);
    for (const auto& [from, to] : gaps) {
        cairo_set_source_rgb(cr, kGapColour[0], kGapColour[1], kGapColour[2]);
        // At least 2 pixels wide, so a short gap still shows on a long time axis.
        cairo_rectangle(cr, p.x(from), b.top, std::max(2.0, p.x(to) - p.x(from)), b.bottom - b.top);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 1.5);
    for (size_t i = 0; i < cols.size(); ++i) {
        const double* colour = kColours[places[i] % 8];
        cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
        for (const PlotLine& line : column_lines(table, tc, cols[i], o.from_s, o.to_s)) {
            // Each move starts a separate piece of the path, so the one stroke after the loop
            // draws the whole column without bridging its gaps.
            cairo_move_to(cr, p.x(line.front().first), p.y(line.front().second));
            for (const auto& [t, v] : line)
                cairo_line_to(cr, p.x(t), p.y(v));
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// The panel's columns by colour along its top, and the FlightGear gaps' key after them.
void draw_panel_legend(cairo_t* cr, const PanelPlot& p, const std::vector<std::string>& names,
                       const std::vector<size_t>& places, bool gap_key)
{
    const PlotBox& b = p.box;
    double width = 0;  // the legend's row, on white over the lines
    for (const std::string& name : names) {
        cairo_text_extents_t e;
        cairo_text_extents(cr, name.c_str(), &e);
        // 30 pixels besides the text: 18 from the swatch's left edge to the name and 12 after it.
        // The drawing loop below must advance by the same amount.
        width += 30 + e.x_advance;
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    cairo_rectangle(cr, b.left + 4, b.top + 2, std::min(width, b.right - b.left - 8), 17);
    cairo_fill(cr);
    double lx = b.left + 10;
    for (size_t i = 0; i < names.size(); ++i) {
        const double* colour = kColours[places[i] % 8];
        cairo_set_source_rgb(cr, colour[0], colour[1], colour[2]);
        cairo_rectangle(cr, lx, b.top + 8, 14, 4);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, lx + 18, b.top + 14);
        cairo_show_text(cr, names[i].c_str());
        cairo_text_extents_t e;
        cairo_text_extents(cr, names[i].c_str(), &e);
        lx += 30 + e.x_advance;
    }
    if (!gap_key)
        return;
    const char* text = "FlightGear gap (no packet for over 1 s)";
    cairo_set_source_rgb(cr, kGapColour[0], kGapColour[1], kGapColour[2]);
    cairo_rectangle(cr, lx, b.top + 4, 14, 12);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, lx + 18, b.top + 14);
    cairo_show_text(cr, text);
}

}  // namespace

void plot_trace(const TraceTable& table, const PlotOptions& o, const std::string& png_path)
{
    if (o.columns.empty())
        throw BenchError("no columns to plot (give --columns A,B,...)");
    const int tc = table.column(o.time_column);
    if (tc < 0)
        throw BenchError("the trace has no time column '" + o.time_column + "'");
    // Filled in the order of o.columns, so an index from unit_panels fits both lists.
    std::vector<int> cols;
    for (const std::string& name : o.columns) {
        const int c = table.column(name);
        if (c < 0) {
            std::string known;
            for (size_t i = 0; i < table.columns.size() && i < 40; ++i)
                known += (i ? ", " : "") + table.columns[i];
            if (table.columns.size() > 40)
                known += ", ... (" + std::to_string(table.columns.size()) + " in all)";
            throw BenchError("the trace has no column '" + name + "'; it has: " + known);
        }
        cols.push_back(c);
    }
    if (o.width < kMinPlotWidth || o.height < kMinPlotHeight || o.width > kMaxPlotSide || o.height > kMaxPlotSide)
        throw BenchError("plot size must be 200x150 to 10000x10000");
    const std::vector<UnitPanel> panels = unit_panels(o.columns, o.units);
    // The margins leave room for value labels and units on the left, the title above, and the time
    // ticks and axis name below.
    const PlotBox whole{70, 40, o.width - 20.0, o.height - 50.0};
    if (panel_height(whole, panels.size()) < kLeastPanelHeight) {
        // The margins plus the lowest panels and their gaps. At height 500 six panels would get
        // 56.7 pixels each, and the least is 90 + 6 * 74 - 14 = 520.
        const double least = o.height - (whole.bottom - whole.top) + panels.size() * (kLeastPanelHeight + kPanelGap) - kPanelGap;
        throw BenchError("a plot " + std::to_string(o.height) + " pixels high is too low for " + std::to_string(panels.size()) +
                         " units, a panel each: give --size with a height of at least " +
                         std::to_string(static_cast<int>(std::ceil(least))));
    }
    const TimeRange times = time_range(table, tc, cols, o);

    // The smart pointers free the surface and the context also when a later step throws.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, o.width, o.height), cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> holder(cairo_create(surface.get()), cairo_destroy);
    cairo_t* cr = holder.get();
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const double left = whole.left, right = whole.right;
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_set_line_width(cr, 1);
    const std::vector<std::pair<double, double>> gaps = gap_spans(table, tc, o.from_s, o.to_s);
    for (size_t p = 0; p < panels.size(); ++p) {
        const PlotBox box = panel_box(whole, panels.size(), p);
        std::vector<int> panel_columns;
        std::vector<std::string> names;
        for (size_t i : panels[p].columns) {
            panel_columns.push_back(cols[i]);
            names.push_back(o.columns[i]);
        }
        // The time range is shared, so one time axis serves the whole stack; the value range comes
        // from this panel's own columns.
        const PanelPlot plot{box, times, value_range(table, tc, panel_columns, o), panels[p].unit, panels.size() > 1};
        draw_panel_grid(cr, plot, p + 1 == panels.size());
        draw_panel_lines(cr, plot, table, tc, panel_columns, panels[p].columns, gaps, o);
        draw_panel_legend(cr, plot, names, panels[p].columns, p == 0 && !gaps.empty());
    }
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, (left + right) / 2 - 20, o.height - 12.0);
    cairo_show_text(cr, (o.time_column == "time_s" ? "time (s)" : o.time_column).c_str());
    if (!o.title.empty()) {
        cairo_set_font_size(cr, 14);
        cairo_move_to(cr, left, 24);
        show_text_in_a_font_that_has_it(cr, o.title);
        cairo_set_font_size(cr, 11);
    }
    cairo_surface_flush(surface.get());
    std::string png;
    // Encoding goes to memory, so a failure here throws before the target file is touched.
    if (cairo_surface_write_to_png_stream(surface.get(), append_to_string, &png) != CAIRO_STATUS_SUCCESS)
        throw BenchError(png_path + ": cannot encode the plot");
    write_file_whole(png_path, png);
}

}  // namespace gaugebench
