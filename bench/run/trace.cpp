/*
 * Writes a run as a CSV table, a row per frame, and a second CSV that explains the columns. The
 * constructor fixes the layout once and writes the header: world columns, then the gauges'
 * elements in panel order, then events, windows and perhaps link_gap. write_frame() streams its
 * cells in that same order, and only their position ties a cell to its header. finish() comes
 * after the last frame: it commits the trace, then writes the notes gathered by the constructor.
 */
#include "bench/run/trace.h"

#include "bench/host/element_columns.h"
#include "bench/host/number_text.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace gaugebench {

namespace {

// Keeps trailing zeros, so fixed(110.5, 2) gives "110.50". snprintf cuts text longer than 47
// characters instead of running past the buffer.
std::string fixed(double v, int decimals)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

// Quotes a cell only if it holds a comma, a quote or a line feed, and doubles the quotes inside:
// a"b becomes "a""b".
std::string csv_text(const std::string& s)
{
    if (s.find_first_of(",\"\n") == std::string::npos)
        return s;
    std::string q = "\"";
    for (char c : s)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

// The columns before the gauges' and after them: what they are and their unit.
struct WorldColumn {
    const char* name;
    const char* shows;
    const char* unit;
};
// The order here is the order of the first cells in write_frame(). A column added in one place and
// not the other shifts all later cells under the wrong header.
constexpr WorldColumn kColumnsBeforeGauges[] = {
    {"time_s", "simulated time since the run began", "s"},
    {"frame", "the frame's number, 18 a second", "frame"},
    {"time_of_day_s", "the time of day (token 557), seconds after midnight", "s"},
    {"latitude", "the aircraft's latitude", "deg"},
    {"longitude", "the aircraft's longitude", "deg"},
    {"heading", "the aircraft's heading (true = magnetic)", "deg"},
    {"altitude_m", "altitude above sea level", "m"},
    {"height_agl_m", "height above the ground", "m"},
    {"airspeed_kmh", "airspeed", "km/h"},
    {"vertical_speed_ms", "vertical speed, up positive", "m/s"},
    {"pitch", "pitch, nose up positive", "deg"},
    {"bank", "bank, right wing down positive", "deg"},
    {"com_mhz", "the COM frequency tuned", "MHz"},
    {"nav_mhz", "the NAV frequency tuned", "MHz"},
    {"adf_khz", "the ADF frequency tuned", "kHz"},
    {"pressure_inhg", "the altimeter's pressure setting", "inHg"},
    {"adf_audio", "the station audio (event 65851): 1 on", "0/1"},
    {"adf_signal", "the tuned NDB's signal (token 20), 0 out of range, 2000 overhead", "signal units"},
    {"adf_bearing", "the relative bearing to the tuned NDB (token 39), clockwise from the nose", "deg"},
    {"localizer", "the tuned ILS's localizer received: 1", "0/1"},
    {"glide_slope", "the tuned ILS's glide slope received: 1", "0/1"},
    {"course_deviation", "localizer deviation (token 40): +-127 for +-2.5 degrees, + the course lies to the right", "units"},
    {"glide_deviation", "glide-slope deviation (token 41): +-119 for +-0.7 degrees, + above the path", "units"},
    {"step", "the flight steps that ran in the frame, in order, with their lines", ""},
};
constexpr WorldColumn kColumnsAfterGauges[] = {
    {"events", "the key events sent in the frame, as ID=VALUE", ""},
    {"windows", "the window toggles of the frame, as IDENT=shown or IDENT=hidden", ""},
};
constexpr WorldColumn kLinkGapColumn = {"link_gap", "1 while the world's stream (FlightGear's, or the simulator's link) is quiet for over a second", "0/1"};

// World columns belong to no gauge, so the five fields before shows stay empty. The values go in
// by position, in the order ColumnNote declares its members.
TraceWriter::ColumnNote world_note(const WorldColumn& c) { return {"", "", "", "", "", c.shows, c.unit}; }

// A gauge's element columns described: the gauge as panel.cfg names it,
// the element's depth, and what element_columns() says of it.
TraceWriter::ColumnNote element_note(const Gauge& gauge, uint32_t depth, const ElementColumn& c)
{
    return {gauge.module().name() + "!" + gauge.name(),
            std::to_string(depth),
            c.kind,
            c.bitmap_id != 0 ? std::to_string(c.bitmap_id) : "",
            c.reads,
            c.unit.empty() ? c.shows : c.shows + "; empty while its window is hidden",
            c.unit};
}

}  // namespace

// The lines end in "\n" on Windows too (PartFile writes in binary mode), so
// that the native and the Windows bench write one flight's trace alike.
TraceWriter::TraceWriter(const std::string& path, const Panel& panel, const Bench& bench, const WorldFeed* feed)
    : file_(path, "the trace"), out_(file_.stream()), bench_(bench),
      link_column_(feed != nullptr && feed->link_health().has_value())
{
    // Adds to both lists at once, because column_notes_text() pairs columns_[i] with notes_[i].
    auto add_world = [&](const WorldColumn& c) {
        columns_.push_back(c.name);
        notes_.push_back(world_note(c));
    };
    for (const WorldColumn& c : kColumnsBeforeGauges)
        add_world(c);
    notes_path_ = trace_columns_path(path);
    // Counts names across all windows, so that two gauges of one name get distinct columns: the
    // first stays GIK, the second becomes GIK#2, and its element at depth 3 is headed GIK#2.3.
    std::map<std::string, int> seen;
    for (const PanelWindow& w : panel.windows())
        for (const PlacedGauge& g : w.gauges) {
            if (g.placeholder())
                continue;  // nothing runs for it
            std::string name = g.gauge->name();
            if (int n = ++seen[name]; n > 1)
                name += "#" + std::to_string(n);
            for (const ElementState& e : g.gauge->elements()) {
                const std::string base = name + "." + std::to_string(e.depth);
                for (const ElementColumn& c : element_columns(*e.element)) {  // one, or x and y of a moving image
                    // Keeps a pointer to the placed gauge, not a copy, so it must stay where it is
                    // as long as frames are written. A column with a suffix is the one that reads
                    // value_y.
                    element_columns_.push_back({&g, w.config.ident, e.depth, !c.suffix.empty()});
                    columns_.push_back(base + c.suffix);
                    notes_.push_back(element_note(*g.gauge, e.depth, c));
                }
            }
        }
    for (const WorldColumn& c : kColumnsAfterGauges)
        add_world(c);
    if (link_column_)
        add_world(kLinkGapColumn);
    for (size_t i = 0; i < columns_.size(); ++i)
        out_ << (i ? "," : "") << csv_text(columns_[i]);
    out_ << "\n";
}

void TraceWriter::write_frame(const Simulation& sim)
{
    const AircraftState& a = sim.aircraft();
    const Radios& r = sim.radios();
    const RadioReception& rx = sim.reception();
    // The radio cells turn kHz into MHz by dividing by a double, which keeps the fraction: com_khz
    // 118300 is written as 118.300. Height above ground is worked out here, as altitude less
    // ground elevation.
    out_ << fixed(sim.elapsed_s(), 4) << ',' << sim.frames() << ',' << fixed(sim.time_of_day_s(), 3) << ','
         << fixed(a.latitude_deg, 6) << ',' << fixed(a.longitude_deg, 6) << ',' << six_digits(a.heading_deg) << ','
         << six_digits(a.altitude_m) << ',' << six_digits(a.altitude_m - a.ground_elevation_m) << ','
         << six_digits(a.airspeed_kmh) << ',' << six_digits(a.vertical_speed_ms) << ',' << six_digits(a.pitch_deg) << ','
         << six_digits(a.bank_deg) << ',' << fixed(r.com_khz / 1000.0, 3) << ',' << fixed(r.nav_khz / 1000.0, 2) << ','
         << r.adf_khz << ',' << fixed(r.pressure_inhg, 2) << ',' << (r.adf_audio ? 1 : 0) << ','
         << six_digits(rx.adf_signal) << ',' << six_digits(rx.adf_bearing_deg) << ',' << (rx.localizer ? 1 : 0) << ','
         << (rx.glide_slope ? 1 : 0) << ',' << six_digits(rx.course_deviation) << ',' << six_digits(rx.glide_deviation)
         << ',' << csv_text(sim.frame_steps());
    for (const Column& c : element_columns_) {
        // The comma comes before the test for a hidden window, so a skipped cell stays empty but
        // still counts and the row keeps its width.
        out_ << ',';
        if (!bench_.window_shown(c.window_ident))
            continue;  // hidden window: the gauge got no frame
        const ElementState& e = c.gauge->gauge->element(c.depth);
        // An icon writes -1 while hidden and a needle its shown angle, both without asking
        // has_value. Other kinds leave the cell empty until there is a value.
        if (e.element->element_type == ELEMENT_TYPE_ICON)
            out_ << (e.hidden ? -1 : e.icon_image);
        else if (e.element->element_type == ELEMENT_TYPE_NEEDLE)
            out_ << six_digits(e.needle_angle_deg);
        else if (e.has_value)
            out_ << six_digits(c.y ? e.value_y : e.value);
    }
    // Several events share one cell, parted by blanks, as in "65851=1 65851=0". Numbers, = and
    // blanks need no CSV quoting.
    std::string events;
    for (const KeyEvent& k : sim.frame_events())
        events += (events.empty() ? "" : " ") + std::to_string(k.id) + "=" + std::to_string(k.value);
    std::string windows;
    for (const WindowToggle& t : sim.frame_toggles())
        windows += (windows.empty() ? "" : " ") + std::to_string(t.window_id) + (t.now_shown ? "=shown" : "=hidden");
    out_ << ',' << events << ',' << windows;
    if (link_column_) {
        // The column was settled in the constructor, so a cell is written even when there is no
        // health to report now; it is then 0.
        const std::optional<LinkHealth> health = sim.feed() != nullptr ? sim.feed()->link_health() : std::nullopt;
        out_ << ',' << (health && health->in_gap ? 1 : 0);
    }
    out_ << '\n';
    file_.check();
}

void TraceWriter::finish()
{
    // The trace goes into place first: if commit() throws, no notes are written for it.
    file_.commit();
    write_file_whole(notes_path_, column_notes_text());
}

// trace_columns.csv: a header, then a row a trace column in the trace's order.
std::string TraceWriter::column_notes_text() const
{
    std::string text = "column,gauge,element,kind,bitmap,reads,shows,unit\n";
    for (size_t i = 0; i < columns_.size(); ++i) {
        const ColumnNote& n = notes_[i];
        // The comma test compares addresses, not text, so only the first cell goes without one
        // even if another cell holds the same words.
        for (const std::string* cell : {&columns_[i], &n.gauge, &n.element, &n.kind, &n.bitmap, &n.reads, &n.shows, &n.unit})
            text += (cell == &columns_[i] ? "" : ",") + csv_text(*cell);
        text += "\n";
    }
    return text;
}

}  // namespace gaugebench
