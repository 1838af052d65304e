#include "bench/run/trace.h"

#include <cstdio>
#include <map>
#include <sstream>

namespace gaugebench {

namespace {

std::string number(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", v);
    return buffer;
}

std::string fixed(double v, int decimals)
{
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, v);
    return buffer;
}

std::string csv_text(const std::string& s)
{
    if (s.find_first_of(",\"\n") == std::string::npos)
        return s;
    std::string q = "\"";
    for (char c : s)
        q += c == '"' ? std::string("\"\"") : std::string(1, c);
    return q + "\"";
}

}  // namespace

// The lines end in "\n" on Windows too (PartFile writes in binary mode), so
// that the native and the Windows bench write one flight's trace alike.
TraceWriter::TraceWriter(const std::string& path, const Panel& panel, const Bench& bench, const WorldFeed* feed)
    : file_(path, "the trace"), out_(file_.stream()), bench_(bench),
      link_column_(feed != nullptr && feed->link_health().has_value())
{
    columns_ = {"time_s",      "frame",        "time_of_day_s", "latitude",       "longitude",   "heading",
                "altitude_m",  "height_agl_m", "airspeed_kmh",  "vertical_speed_ms", "pitch",    "bank",
                "com_mhz",     "nav_mhz",      "adf_khz",       "pressure_inhg",  "adf_audio",   "adf_signal",
                "adf_bearing", "localizer",    "glide_slope",   "course_deviation", "glide_deviation", "step"};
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
                element_columns_.push_back({&g, w.config.ident, e.depth, false});
                columns_.push_back(base);
                if (e.element->element_type == ELEMENT_TYPE_MOVING_IMAGE) {
                    element_columns_.push_back({&g, w.config.ident, e.depth, true});
                    columns_.push_back(base + ".y");
                }
            }
        }
    columns_.push_back("events");
    columns_.push_back("windows");
    if (link_column_)
        columns_.push_back("link_gap");
    for (size_t i = 0; i < columns_.size(); ++i)
        out_ << (i ? "," : "") << csv_text(columns_[i]);
    out_ << "\n";
}

void TraceWriter::write_frame(const Simulation& sim)
{
    const AircraftState& a = sim.aircraft();
    const Radios& r = sim.radios();
    const RadioReception& rx = sim.reception();
    out_ << fixed(sim.elapsed_s(), 4) << ',' << sim.frames() << ',' << fixed(sim.time_of_day_s(), 3) << ','
         << fixed(a.latitude_deg, 6) << ',' << fixed(a.longitude_deg, 6) << ',' << number(a.heading_deg) << ','
         << number(a.altitude_m) << ',' << number(a.altitude_m - a.ground_elevation_m) << ','
         << number(a.airspeed_kmh) << ',' << number(a.vertical_speed_ms) << ',' << number(a.pitch_deg) << ','
         << number(a.bank_deg) << ',' << fixed(r.com_khz / 1000.0, 3) << ',' << fixed(r.nav_khz / 1000.0, 2) << ','
         << r.adf_khz << ',' << fixed(r.pressure_inhg, 2) << ',' << (r.adf_audio ? 1 : 0) << ','
         << number(rx.adf_signal) << ',' << number(rx.adf_bearing_deg) << ',' << (rx.localizer ? 1 : 0) << ','
         << (rx.glide_slope ? 1 : 0) << ',' << number(rx.course_deviation) << ',' << number(rx.glide_deviation)
         << ',' << csv_text(sim.frame_steps());
    for (const Column& c : element_columns_) {
        out_ << ',';
        if (!bench_.window_shown(c.window_ident))
            continue;  // hidden window: the gauge got no frame
        const ElementState& e = c.gauge->gauge->element(c.depth);
        if (e.element->element_type == ELEMENT_TYPE_ICON)
            out_ << (e.hidden ? -1 : e.icon_image);
        else if (e.element->element_type == ELEMENT_TYPE_NEEDLE)
            out_ << number(e.needle_angle_deg);
        else if (e.has_value)
            out_ << number(c.y ? e.value_y : e.value);
    }
    std::string events;
    for (const KeyEvent& k : sim.frame_events())
        events += (events.empty() ? "" : " ") + std::to_string(k.id) + "=" + std::to_string(k.value);
    std::string windows;
    for (const WindowToggle& t : sim.frame_toggles())
        windows += (windows.empty() ? "" : " ") + std::to_string(t.window_id) + (t.now_shown ? "=shown" : "=hidden");
    out_ << ',' << events << ',' << windows;
    if (link_column_) {
        const std::optional<LinkHealth> health = sim.feed() != nullptr ? sim.feed()->link_health() : std::nullopt;
        out_ << ',' << (health && health->in_gap ? 1 : 0);
    }
    out_ << '\n';
    file_.check();
}

void TraceWriter::finish() { file_.commit(); }

}  // namespace gaugebench
