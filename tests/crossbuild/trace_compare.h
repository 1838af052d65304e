// Compares two traces of the bench (trace.csv) column by column: the native
// build's and the Windows build's trace of one flight before one panel.
//
// Cells match when they are equal as text. A value printed from a computed
// double may also differ by one unit in its last printed digit (see
// cells_match); integers (frame numbers, image indices, flags, frequencies in
// kHz) and text (steps, key events, window toggles) must be equal.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace crossbuild {

struct Trace {
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    bool crlf = false;  // some line ended in "\r\n"
};

// Reads CSV text (quoted cells with "" for a quote, as the bench writes
// them). Throws std::runtime_error naming `name` and the line for an
// unfinished quote or a row whose cell count differs from the header's.
Trace parse_trace(std::string_view text, const std::string& name);

// Whether two cells of one column say the same.
bool cells_match(std::string_view native, std::string_view windows);

// The first difference, as a sentence for the reader; nothing when the
// traces match. In order: line endings, columns, then row by row the first
// cell that does not match, then the number of rows.
std::optional<std::string> first_difference(const Trace& native, const Trace& windows);

}  // namespace crossbuild
