// What an element's trace columns hold, for a reader of trace.csv: its kind,
// its bitmap, the host variables it reads and what the value is, in which
// unit. The trace's column list (trace_columns.csv) and `gaugebench list
// --elements` both say it from here, from the element's records alone.
#pragma once

#include "frame/gauge_module.h"

#include <cstdint>
#include <string>
#include <vector>

namespace gaugebench {

struct ElementColumn {
    std::string suffix;     // after GAUGE.DEPTH: "" or ".y" (a moving image's second axis)
    std::string kind;       // element_kind_name(): "needle", "icon", ...
    uint32_t bitmap_id = 0; // the element's resource id (0: none)
    std::string reads;      // its source variables by name and token ("altitude (token 74, feet or metres)"), or ""
    std::string shows;      // what the cell holds
    std::string unit;       // the cell's unit, short: "deg", "image", "value"; "" when the cell stays empty
};

// The columns an element has in the trace: one, or two for a moving image.
std::vector<ElementColumn> element_columns(const ELEMENT_HEADER& element);

// "altitude (token 74, feet or metres)"; "token 900 (not known to the bench)".
std::string token_text(int32_t token);

// Where a trace's column notes are: X_columns.csv beside X.csv (the
// trace's writer and the plot's unit axes agree on it here).
std::string trace_columns_path(const std::string& trace_path);

// One line: "needle, bitmap 12001, reads altitude (token 74, feet or metres): the shown angle ... [deg]".
std::string element_column_text(const ElementColumn& column);

}  // namespace gaugebench
