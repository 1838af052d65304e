#include "tests/crossbuild/trace_compare.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace crossbuild {
namespace {

// Splits the text into rows of cells. A line break inside quotes belongs to the cell.
struct CsvReader {
    std::string_view text;
    const std::string& name;
    size_t pos = 0;
    int line = 1;
    bool crlf = false;

    bool done() const { return pos >= text.size(); }

    std::vector<std::string> row()
    {
        std::vector<std::string> cells(1);
        const int first_line = line;
        bool quoted = false;
        while (pos < text.size()) {
            const char c = text[pos++];
            if (quoted) {
                if (c == '"' && pos < text.size() && text[pos] == '"') {
                    cells.back() += '"';
                    ++pos;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    line += c == '\n';
                    cells.back() += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                cells.emplace_back();
            } else if (c == '\n') {
                ++line;
                return cells;
            } else if (c == '\r' && pos < text.size() && text[pos] == '\n') {
                crlf = true;
            } else {
                cells.back() += c;
            }
        }
        if (quoted)
            throw std::runtime_error(name + ":" + std::to_string(first_line) + ": a quoted cell is not closed");
        return cells;
    }
};

// The cell as the message shows it: control characters written as escapes.
std::string shown(std::string_view cell)
{
    std::string out = "'";
    for (char c : cell) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else {
            out += c;
        }
    }
    return out + "'";
}

// A decimal number as the bench prints it, the whole cell ("nan", "inf" and empty cells are not).
std::optional<double> decimal(std::string_view cell)
{
    if (cell.empty() || cell.find_first_not_of("+-.0123456789eE") != std::string_view::npos)
        return std::nullopt;
    double value = 0;
    const auto [end, error] = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    if (error != std::errc() || end != cell.data() + cell.size())
        return std::nullopt;
    return value;
}

bool is_integer(std::string_view cell) { return cell.find_first_of(".eE") == std::string_view::npos; }

// The value of one unit in the last digit the cell shows: "-0.0045251" 1e-7,
// "1.23457e-07" 1e-12, "800" 1.
double shown_digit_unit(std::string_view cell)
{
    const size_t e = cell.find_first_of("eE");
    const std::string_view mantissa = cell.substr(0, e);
    int exponent = 0;
    if (e != std::string_view::npos) {
        std::string_view digits = cell.substr(e + 1);
        if (!digits.empty() && digits.front() == '+')
            digits.remove_prefix(1);
        std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
    }
    const size_t point = mantissa.find('.');
    const int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mantissa.size() - point - 1);
    return std::pow(10.0, exponent - decimals);
}

// One unit in the sixth significant digit of `magnitude`: the bench prints
// computed values with %.6g, which leaves off trailing zeros, so "0.1235"
// stands for 0.123500 and its last digit is worth 1e-6, not 1e-4.
double sixth_digit_unit(double magnitude)
{
    if (magnitude == 0)
        return 0;
    return std::pow(10.0, std::floor(std::log10(magnitude)) - 5);
}

}  // namespace

Trace parse_trace(std::string_view text, const std::string& name)
{
    CsvReader reader{text, name};
    if (reader.done())
        throw std::runtime_error(name + ": empty, no header line");
    Trace trace;
    trace.columns = reader.row();
    while (!reader.done()) {
        const int line = reader.line;
        std::vector<std::string> cells = reader.row();
        if (cells.size() != trace.columns.size())
            throw std::runtime_error(name + ":" + std::to_string(line) + ": " + std::to_string(cells.size()) +
                                     " cells, the header has " + std::to_string(trace.columns.size()));
        trace.rows.push_back(std::move(cells));
    }
    trace.crlf = reader.crlf;
    return trace;
}

// Why computed values may differ: the Windows build is i686 code, whose
// doubles pass through the x87 unit's 80-bit registers and mingw-w64's maths
// library, the native build's through SSE2 and glibc's. Single results come
// out a few units in the last place of a double apart, and since the flight
// integrates the aircraft's position frame by frame, the two positions drift
// apart by micrometres. What the trace shows of that:
//   - a value on a rounding boundary of its six printed digits differs by one
//     unit of the last one (269.921 and 269.922, -0.00452509 and -0.0045251);
//   - a value near zero that is the difference of large ones (a deviation from
//     the localizer or glide path, the bank while levelling, an angle that is
//     zero in exact arithmetic) differs in its leading digits, though by less
//     than 1e-7 (-0.000762912 and -0.000762855; -2.84217e-14 and 0).
// So two decimal cells match when they are at most one unit of their last
// printed digit apart, or at most 1e-6 apart: a millionth of a degree, metre
// or deviation unit, far below anything a gauge shows, and ten times the
// largest such difference in the demo's 670 s flight. Integers must be equal:
// counts, image indices, flags and frequencies are never computed in floating
// point.
bool cells_match(std::string_view native, std::string_view windows)
{
    if (native == windows)
        return true;
    const std::optional<double> a = decimal(native), b = decimal(windows);
    if (!a || !b || (is_integer(native) && is_integer(windows)))
        return false;
    constexpr double kNearZero = 1e-6;
    const double unit = std::min({shown_digit_unit(native), shown_digit_unit(windows),
                                  sixth_digit_unit(std::max(std::fabs(*a), std::fabs(*b)))});
    // (1 + 1e-9): the difference of the two decimal readings carries rounding of its own.
    return std::fabs(*a - *b) <= std::max(unit, kNearZero) * (1 + 1e-9);
}

std::optional<std::string> first_difference(const Trace& native, const Trace& windows)
{
    if (native.crlf != windows.crlf)
        return std::string("line endings differ: native ") + (native.crlf ? "CRLF" : "LF") + ", windows " +
               (windows.crlf ? "CRLF" : "LF");
    auto has = [](const Trace& t, const std::string& column) {
        return std::find(t.columns.begin(), t.columns.end(), column) != t.columns.end();
    };
    for (const std::string& column : native.columns)
        if (!has(windows, column))
            return "column " + shown(column) + " of the native trace is missing from the windows trace";
    for (const std::string& column : windows.columns)
        if (!has(native, column))
            return "column " + shown(column) + " of the windows trace is missing from the native trace";
    for (size_t c = 0; c < native.columns.size(); ++c)
        if (native.columns[c] != windows.columns[c])
            return "the columns stand in another order: column " + std::to_string(c + 1) + " is native " +
                   shown(native.columns[c]) + ", windows " + shown(windows.columns[c]);

    const auto frame_column = std::find(native.columns.begin(), native.columns.end(), "frame");
    const auto time_column = std::find(native.columns.begin(), native.columns.end(), "time_s");
    auto where = [&](size_t r) {
        const std::vector<std::string>& row = native.rows[r];
        std::string frame = frame_column != native.columns.end() ? row[frame_column - native.columns.begin()]
                                                                  : "(row " + std::to_string(r + 1) + ")";
        if (time_column != native.columns.end())
            frame += " (time " + row[time_column - native.columns.begin()] + " s)";
        return frame;
    };
    const size_t common = std::min(native.rows.size(), windows.rows.size());
    for (size_t r = 0; r < common; ++r)
        for (size_t c = 0; c < native.columns.size(); ++c)
            if (!cells_match(native.rows[r][c], windows.rows[r][c]))
                return "trace differs at frame " + where(r) + ", column " + native.columns[c] + ": native " +
                       shown(native.rows[r][c]) + ", windows " + shown(windows.rows[r][c]);
    if (native.rows.size() != windows.rows.size())
        return "trace lengths differ: native " + std::to_string(native.rows.size()) + " frames, windows " +
               std::to_string(windows.rows.size()) + " (the first " + std::to_string(common) + " match)";
    return std::nullopt;
}

}  // namespace crossbuild
