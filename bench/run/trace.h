// The trace of a run: a CSV file with one row per frame holding the main
// host variables, every element value of every gauge and the key events and
// window toggles of the frame. Written to FILE.part and renamed when the run
// ends well (or is stopped by a signal, with the frames run so far), so a
// failed run never leaves a half-written trace behind. A run on a feed with
// a stream (FlightGear) has one more column at the end, link_gap: 1 while the
// stream is quiet for longer than a second.
//
// Beside it, when the trace is finished, trace_columns.csv (for X.csv:
// X_columns.csv) says what each column is: column, gauge (module!gauge),
// element (its depth), kind, bitmap (resource id), reads (the host variables
// by name and token), shows (what the cell holds) and unit; the trace itself
// stays as it was.
#pragma once

#include "bench/host/whole_file.h"
#include "bench/world/panel.h"
#include "bench/world/simulation.h"

#include <string>
#include <vector>

namespace gaugebench {

class TraceWriter {
public:
    // `feed`: the run's world from outside, or null; it decides the link_gap column.
    TraceWriter(const std::string& path, const Panel& panel, const Bench& bench, const WorldFeed* feed = nullptr);
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    void write_frame(const Simulation& sim);
    void finish();  // flushes, closes and renames into place
    const std::vector<std::string>& columns() const { return columns_; }
    // What a column is, as a row of trace_columns.csv says it after the column's name.
    struct ColumnNote {
        std::string gauge, element, kind, bitmap, reads, shows, unit;
    };
    // trace_columns.csv's text: its header, then a row a column in the trace's order.
    std::string column_notes_text() const;

private:
    struct Column {
        const PlacedGauge* gauge;
        uint32_t window_ident;
        uint32_t depth;
        bool y;  // moving image's y value
    };
    PartFile file_;
    std::ostream& out_;
    const Bench& bench_;
    std::vector<Column> element_columns_;
    std::vector<std::string> columns_;
    std::vector<ColumnNote> notes_;  // beside columns_, one each
    std::string notes_path_;
    bool link_column_ = false;
};

}  // namespace gaugebench
