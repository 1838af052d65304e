#include "bench/world/simulation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace gaugebench {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kEarthRadiusKm = 6371.0;
constexpr double kGravity = 9.81;
constexpr double kStandardTurnRate = 3.0;  // degrees per second
constexpr double kDefaultClimbRate = 5.0;  // m/s
constexpr double kLatitudeUnitRadians = 1.5704136579503998e-07;  // token 71
constexpr size_t kLogLines = 200;

double rad(double deg) { return deg * kPi / 180.0; }
double deg(double rad) { return rad * 180.0 / kPi; }

// The point `km` away from (lat, lon) on `course`.
void destination(double lat, double lon, double course, double km, double& out_lat, double& out_lon)
{
    const double d = km / kEarthRadiusKm;
    const double p1 = rad(lat), l1 = rad(lon), c = rad(course);
    const double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(c));
    const double l2 = l1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(p1), std::cos(d) - std::sin(p1) * std::sin(p2));
    out_lat = deg(p2);
    out_lon = wrap_deg_180(deg(l2));
}

std::string hex(uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

std::string format_clock(double seconds)
{
    const int s = static_cast<int>(seconds);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
    return buffer;
}

}  // namespace

double wrap_deg_360(double a)
{
    if (!std::isfinite(a))
        return 0;
    a = std::fmod(a, 360.0);
    return a < 0 ? a + 360.0 : a;
}

double wrap_deg_180(double a)
{
    a = wrap_deg_360(a);
    return a > 180.0 ? a - 360.0 : a;
}

double distance_km(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = rad(lat1), p2 = rad(lat2);
    const double dp = p2 - p1, dl = rad(lon2 - lon1);
    const double a = std::sin(dp / 2) * std::sin(dp / 2) + std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
    return 2 * kEarthRadiusKm * std::atan2(std::sqrt(a), std::sqrt(std::max(0.0, 1 - a)));
}

double bearing_deg(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = rad(lat1), p2 = rad(lat2), dl = rad(lon2 - lon1);
    const double y = std::sin(dl) * std::cos(p2);
    const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
    return wrap_deg_360(deg(std::atan2(y, x)));
}

// ---- Radios ----

bool Radios::apply(uint32_t id, uint32_t value)
{
    auto step_whole = [](int khz, int delta, int low_mhz, int high_mhz) {
        int mhz = khz / 1000 + delta;
        if (mhz > high_mhz)
            mhz = low_mhz;
        if (mhz < low_mhz)
            mhz = high_mhz;
        return mhz * 1000 + khz % 1000;
    };
    auto step_fraction = [](int khz, int delta, int spacing) {
        int fraction = khz % 1000 + delta * spacing;
        if (fraction >= 1000)
            fraction = 0;
        if (fraction < 0)
            fraction = 1000 - spacing;
        return khz / 1000 * 1000 + fraction;
    };
    switch (id) {
    case 65636: com_khz = step_whole(com_khz, -1, 118, 136); return true;
    case 65637: com_khz = step_whole(com_khz, +1, 118, 136); return true;
    case 65638: com_khz = step_fraction(com_khz, -1, 25); return true;
    case 65639: com_khz = step_fraction(com_khz, +1, 25); return true;
    case 65640: nav_khz = step_whole(nav_khz, -1, 108, 117); return true;
    case 65641: nav_khz = step_whole(nav_khz, +1, 108, 117); return true;
    case 65642: nav_khz = step_fraction(nav_khz, -1, 50); return true;
    case 65643: nav_khz = step_fraction(nav_khz, +1, 50); return true;
    case 65851: adf_audio = value != 0; return true;
    case 65883:
        pressure_inhg = std::min(31.50, std::round(pressure_inhg * 100 + 1) / 100);
        return true;
    case 65884:
        pressure_inhg = std::max(28.00, std::round(pressure_inhg * 100 - 1) / 100);
        return true;
    case 66122:
    case 66123: {
        // Four BCD digits: hundreds (without the thousands), tens, units, tenths.
        const uint32_t hundreds = (value >> 12) & 0xF, tens = (value >> 8) & 0xF, units = (value >> 4) & 0xF;
        if (hundreds > 9 || tens > 9 || units > 9)
            return true;  // not a frequency: the receiver keeps its own
        adf_khz = static_cast<int>(hundreds * 100 + tens * 10 + units) + (id == 66123 ? 1000 : 0);
        return true;
    }
    default:
        return false;
    }
}

namespace {
uint32_t bcd4(int khz)
{
    // 123.450 MHz -> digits 2 3 4 5 (the leading 1 implied, the 10 kHz digit the last).
    const int v = (khz / 10) % 10000;
    return static_cast<uint32_t>(((v / 1000) << 12) | ((v / 100 % 10) << 8) | ((v / 10 % 10) << 4) | (v % 10));
}
}  // namespace

uint32_t Radios::com_bcd() const { return bcd4(com_khz); }
uint32_t Radios::nav_bcd() const { return bcd4(nav_khz); }

// ---- Simulation ----

Simulation::Simulation(Bench& bench, const Scenario& scenario, Panel* panel)
    : bench_(bench), scenario_(scenario), panel_(panel), aircraft_(scenario.aircraft)
{
    metric_ = scenario.metric;
    time_of_day_s_ = scenario.start_time_s;
    radios_.com_khz = scenario.com_khz;
    radios_.nav_khz = scenario.nav_khz;
    radios_.adf_khz = scenario.adf_khz;
    radios_.pressure_inhg = scenario.pressure_inhg;
    target_speed_kmh_ = aircraft_.airspeed_kmh;
    target_altitude_m_ = aircraft_.altitude_m;
    climb_rate_ms_ = aircraft_.vertical_speed_ms;
    answered_ = bench_.events().end();  // what was sent before the flight is not the world's
    update_reception();
    write_variables();
}

void Simulation::answer_key_events()
{
    const EventLog::Position now = bench_.events().end();
    for (const KeyEvent& k : bench_.events().key_events_since(answered_.key_events))
        answer_key_event(k.id, k.value);
    answered_ = now;
}

void Simulation::answer_key_event(uint32_t id, uint32_t value)
{
    const bool audio_before = radios_.adf_audio;
    const int adf_before = radios_.adf_khz;
    const bool known = radios_.apply(id, value);
    std::ostringstream line;
    line << format_clock(time_of_day_s_) << " event " << id << " value " << hex(value);
    if (!known) {
        line << " (not an event the bench simulates)";
    } else if (id == 65851) {
        if (audio_before == radios_.adf_audio)
            return;  // sent every frame: log the changes only
        line << ": ADF station audio " << (radios_.adf_audio ? "on" : "off");
    } else if (id == 66122 || id == 66123) {
        if (adf_before == radios_.adf_khz)
            return;
        line << ": ADF " << radios_.adf_khz << " kHz";
    } else if (id >= 65636 && id <= 65639) {
        line << ": COM " << radios_.com_khz / 1000 << "." << hex(radios_.com_bcd()).substr(4);
    } else if (id >= 65640 && id <= 65643) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, ": NAV %.2f MHz", radios_.nav_khz / 1000.0);
        line << buffer;
    } else {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, ": pressure %.2f inHg", radios_.pressure_inhg);
        line << buffer;
    }
    add_log(line.str());
}

void Simulation::add_log(const std::string& line)
{
    log_.push_back(line);
    while (log_.size() > kLogLines)
        log_.pop_front();
}

void Simulation::set_manual(bool on)
{
    manual_ = on;
    controls_ = {};
    if (!on)
        step_started_ = false;  // the timeline picks up its step afresh
}

bool Simulation::set(const std::string& name, double value)
{
    if (!std::isfinite(value))
        return false;
    AircraftState& a = aircraft_;
    if (name == "latitude") a.latitude_deg = std::clamp(value, -89.0, 89.0);
    else if (name == "longitude") a.longitude_deg = wrap_deg_180(value);
    else if (name == "heading") a.heading_deg = wrap_deg_360(value);
    else if (name == "altitude_m") a.altitude_m = target_altitude_m_ = value;
    else if (name == "airspeed_kmh") a.airspeed_kmh = target_speed_kmh_ = std::max(0.0, value);
    else if (name == "vertical_speed_ms") a.vertical_speed_ms = climb_rate_ms_ = value;
    else if (name == "pitch") a.pitch_deg = value;
    else if (name == "bank") a.bank_deg = wrap_deg_180(value);
    else if (name == "ground_elevation_m") a.ground_elevation_m = value;
    else if (name == "time_of_day_s") time_of_day_s_ = std::fmod(std::max(0.0, value), 86400.0);
    else if (name == "com_mhz") radios_.com_khz = std::clamp(static_cast<int>(std::lround(value * 40)) * 25, 118000, 136975);
    else if (name == "nav_mhz") radios_.nav_khz = std::clamp(static_cast<int>(std::lround(value * 20)) * 50, 108000, 117950);
    else if (name == "adf_khz") radios_.adf_khz = std::clamp(static_cast<int>(std::lround(value)), 100, 1799);
    else if (name == "pressure_inhg") radios_.pressure_inhg = std::clamp(std::round(value * 100) / 100, 28.0, 31.5);
    else if (name == "metric") metric_ = value != 0;
    else return false;
    return true;
}

Gauge* Simulation::find_gauge(const std::string& name) const
{
    Gauge* hidden_match = nullptr;
    if (panel_ != nullptr)
        for (const PanelWindow& w : panel_->windows())
            for (const PlacedGauge& g : w.gauges)
                if (g.gauge->name() == name) {
                    if (bench_.window_shown(w.config.ident))
                        return g.gauge;
                    hidden_match = hidden_match != nullptr ? hidden_match : g.gauge;
                }
    if (hidden_match != nullptr)
        return hidden_match;
    for (const auto& g : bench_.gauges())
        if (g->name() == name)
            return g.get();
    return nullptr;
}

std::string Simulation::current_step() const
{
    if (manual_)
        return "keyboard";
    if (flight_done())
        return "done";
    static const char* names[] = {"turn_to", "climb_to", "hold", "fly_to", "intercept", "speed",
                                  "click",   "key",      "set",  "toggle_window", "picture"};
    const FlightStep& s = scenario_.flight[step_index_];
    std::ostringstream out;
    out << names[static_cast<int>(s.kind)] << " ";
    if (!s.name.empty())
        out << s.name;
    else
        out << s.value;
    out << " (line " << s.line << ")";
    return out.str();
}

std::vector<std::string> Simulation::take_picture_requests()
{
    std::vector<std::string> r;
    r.swap(picture_requests_);
    return r;
}

void Simulation::turn_toward(double heading_deg, double rate_dps, int direction, double dt)
{
    double diff = wrap_deg_180(heading_deg - aircraft_.heading_deg);
    if (direction < 0 && diff > 0.5)
        diff -= 360;
    if (direction > 0 && diff < -0.5)
        diff += 360;
    const double max_step = rate_dps * dt;
    const double step = std::clamp(diff, -max_step, max_step);
    aircraft_.heading_deg = wrap_deg_360(aircraft_.heading_deg + step);
    // Coordinated turn: the bank that gives this rate at this speed.
    const double omega = rad(step / dt);
    const double target_bank = deg(std::atan(aircraft_.airspeed_kmh / 3.6 * omega / kGravity));
    const double bank_step = 10.0 * dt;
    aircraft_.bank_deg += std::clamp(target_bank - aircraft_.bank_deg, -bank_step, bank_step);
}

void Simulation::climb_toward(double altitude_m, double rate_ms)
{
    target_altitude_m_ = altitude_m;
    climb_rate_ms_ = rate_ms;
}

void Simulation::start_step()
{
    step_started_ = true;
    step_elapsed_s_ = 0;
    glide_captured_ = false;
    const FlightStep& s = scenario_.flight[step_index_];
    using K = FlightStep::Kind;
    if (s.kind == K::ClimbTo)
        climb_toward(s.value, s.rate > 0 ? s.rate : kDefaultClimbRate);
    if (s.kind == K::Click) {
        click_gauge_ = find_gauge(s.name);
        clicks_left_ = s.times;
        click_button_.release();
        if (click_gauge_ == nullptr)
            warnings_.push_back(scenario_.path + ":" + std::to_string(s.line) + ": warning: no gauge '" + s.name +
                                "' on the panel (click skipped)");
    }
}

// Runs the timeline for this frame; instant steps take no time, so several
// may pass in one frame.
void Simulation::advance_flight()
{
    const double dt = kFrameSeconds;
    using K = FlightStep::Kind;
    for (int guard = 0; guard < 1000 && !flight_done(); ++guard) {
        if (!step_started_)
            start_step();
        const FlightStep& s = scenario_.flight[step_index_];
        bool done = false;
        switch (s.kind) {
        case K::TurnTo:
            turn_toward(s.value, s.rate > 0 ? s.rate : kStandardTurnRate, s.direction, dt);
            done = std::fabs(wrap_deg_180(s.value - aircraft_.heading_deg)) < 1e-6;
            break;
        case K::ClimbTo:
            done = std::fabs(aircraft_.altitude_m - s.value) < 1e-6;
            break;
        case K::Hold:
            done = step_elapsed_s_ + 1e-9 >= s.value;
            break;
        case K::FlyTo: {
            double lat = 0, lon = 0;
            for (const auto& n : scenario_.ndbs)
                if (n.name == s.name)
                    lat = n.latitude_deg, lon = n.longitude_deg;
            for (const auto& n : scenario_.ils)
                if (n.name == s.name)
                    lat = n.latitude_deg, lon = n.longitude_deg;
            const double d = distance_km(aircraft_.latitude_deg, aircraft_.longitude_deg, lat, lon);
            const double b = bearing_deg(aircraft_.latitude_deg, aircraft_.longitude_deg, lat, lon);
            const bool behind = std::fabs(wrap_deg_180(b - aircraft_.heading_deg)) > 90;
            done = d < s.until || (d < 3 * s.until && behind && step_elapsed_s_ > 5);
            if (!done)
                turn_toward(b, kStandardTurnRate, 0, dt);
            break;
        }
        case K::Intercept: {
            const IlsStation* ils = nullptr;
            for (const auto& n : scenario_.ils)
                if (n.name == s.name)
                    ils = &n;
            double loc_lat = 0, loc_lon = 0;
            destination(ils->latitude_deg, ils->longitude_deg, ils->course_deg, ils->runway_length_m / 1000.0, loc_lat,
                        loc_lon);
            const double d = distance_km(aircraft_.latitude_deg, aircraft_.longitude_deg, loc_lat, loc_lon);
            const double dev = wrap_deg_180(
                bearing_deg(aircraft_.latitude_deg, aircraft_.longitude_deg, loc_lat, loc_lon) - ils->course_deg);
            const double cross_track_m = d * 1000.0 * std::sin(rad(dev));  // + the course lies to the right
            turn_toward(ils->course_deg + std::clamp(cross_track_m * 0.03, -30.0, 30.0), kStandardTurnRate, 0, dt);
            // Glide path from the antenna 300 m past the threshold.
            double gs_lat = 0, gs_lon = 0;
            destination(ils->latitude_deg, ils->longitude_deg, ils->course_deg, 0.3, gs_lat, gs_lon);
            const double dg_m = distance_km(aircraft_.latitude_deg, aircraft_.longitude_deg, gs_lat, gs_lon) * 1000.0;
            const double path_height = ils->elevation_m + dg_m * std::tan(rad(ils->glide_slope_deg));
            if (!glide_captured_ && aircraft_.altitude_m <= path_height && std::fabs(dev) < 10)
                glide_captured_ = true;
            if (glide_captured_) {
                const double ground_speed = aircraft_.airspeed_kmh / 3.6;
                const double vs = -ground_speed * std::tan(rad(ils->glide_slope_deg)) -
                                  0.2 * (aircraft_.altitude_m - path_height);
                target_altitude_m_ = aircraft_.ground_elevation_m - 1000;  // never reached: the rate rules
                climb_rate_ms_ = std::clamp(std::fabs(vs), 0.0, 15.0);
                if (vs > 0)
                    target_altitude_m_ = aircraft_.altitude_m + 1000;
            }
            done = aircraft_.altitude_m - aircraft_.ground_elevation_m <= s.until;
            if (done) {
                target_altitude_m_ = aircraft_.altitude_m;
                climb_rate_ms_ = 0;
            }
            break;
        }
        case K::Speed:
            target_speed_kmh_ = s.value;
            speed_rate_ = s.rate > 0 ? s.rate : 10;
            done = true;
            break;
        case K::Click: {
            if (click_gauge_ == nullptr) {
                done = true;
                break;
            }
            if (!click_button_.held()) {  // the press
                if (!click_button_.press(bench_, *click_gauge_, s.x, s.y)) {
                    warnings_.push_back(scenario_.path + ":" + std::to_string(s.line) + ": warning: click at (" +
                                        std::to_string(s.x) + ", " + std::to_string(s.y) + ") on " + s.name +
                                        " hits no mouse rectangle");
                    done = true;
                    break;
                }
            } else {
                click_button_.hold_frame();
            }
            answer_key_events();
            if (click_button_.frames_held() >= s.frames) {
                click_button_.release();
                if (--clicks_left_ <= 0)
                    done = true;  // else the next click at the next frame
            }
            // A click takes this frame (the gauge sees it before the next).
            if (!done)
                return;
            ++step_index_;
            step_started_ = false;
            return;
        }
        case K::Key:
            bench_.inject(SendKeyEvent{s.event_id, s.event_value});
            answer_key_events();
            done = true;
            break;
        case K::Set:
            for (const auto& [name, value] : s.settings)
                set(name, value);
            done = true;
            break;
        case K::ToggleWindow:
            bench_.inject(ToggleWindow{static_cast<uint32_t>(s.value)});
            done = true;
            break;
        case K::Picture:
            // The picture shows this frame; later steps start with the next.
            picture_requests_.push_back(s.name);
            ++step_index_;
            step_started_ = false;
            return;
        }
        const bool takes_time = s.kind == K::TurnTo || s.kind == K::ClimbTo || s.kind == K::Hold ||
                                s.kind == K::FlyTo || s.kind == K::Intercept;
        if (done) {
            ++step_index_;
            step_started_ = false;
            if (takes_time)
                return;  // the next step starts next frame
        } else {
            step_elapsed_s_ += dt;
            return;
        }
    }
}

void Simulation::fly(double dt)
{
    AircraftState& a = aircraft_;
    if (manual_) {
        a.heading_deg = wrap_deg_360(a.heading_deg + controls_.turn_rate_dps * dt);
        const double omega = rad(controls_.turn_rate_dps);
        const double target_bank = deg(std::atan(a.airspeed_kmh / 3.6 * omega / kGravity));
        a.bank_deg += std::clamp(target_bank - a.bank_deg, -10.0 * dt, 10.0 * dt);
        a.vertical_speed_ms = controls_.climb_rate_ms;
        a.airspeed_kmh = std::max(0.0, a.airspeed_kmh + controls_.speed_change_kmhps * dt);
        target_speed_kmh_ = a.airspeed_kmh;
        target_altitude_m_ = a.altitude_m + a.vertical_speed_ms * dt;
    } else {
        // Level the wings when no turn asked for them this frame.
        const FlightStep* s = flight_done() ? nullptr : &scenario_.flight[step_index_];
        const bool turning = s != nullptr && (s->kind == FlightStep::Kind::TurnTo || s->kind == FlightStep::Kind::FlyTo ||
                                              s->kind == FlightStep::Kind::Intercept);
        if (!turning)
            a.bank_deg += std::clamp(-a.bank_deg, -10.0 * dt, 10.0 * dt);
        const double to_go = target_altitude_m_ - a.altitude_m;
        const double rate = std::fabs(climb_rate_ms_);
        if (std::fabs(to_go) <= rate * dt) {
            a.vertical_speed_ms = dt > 0 ? to_go / dt : 0;
        } else {
            a.vertical_speed_ms = to_go > 0 ? rate : -rate;
        }
        const double dv = target_speed_kmh_ - a.airspeed_kmh;
        a.airspeed_kmh += std::clamp(dv, -speed_rate_ * dt, speed_rate_ * dt);
    }
    a.altitude_m += a.vertical_speed_ms * dt;
    if (a.altitude_m < a.ground_elevation_m) {
        a.altitude_m = a.ground_elevation_m;
        a.vertical_speed_ms = 0;
    }
    const double speed_ms = a.airspeed_kmh / 3.6;
    a.pitch_deg = speed_ms > 1 ? deg(std::atan2(a.vertical_speed_ms, speed_ms)) : 0;
    double lat = 0, lon = 0;
    destination(a.latitude_deg, a.longitude_deg, a.heading_deg, speed_ms * dt / 1000.0, lat, lon);
    a.latitude_deg = std::clamp(lat, -89.0, 89.0);
    a.longitude_deg = lon;
    // Once the climb is done the aircraft holds its height.
    if (!manual_ && std::fabs(target_altitude_m_ - a.altitude_m) < 1e-6)
        a.vertical_speed_ms = 0;
}

void Simulation::update_reception()
{
    const AircraftState& a = aircraft_;
    RadioReception r;
    const NdbStation* ndb = nullptr;
    double ndb_d = 0;
    for (const NdbStation& n : scenario_.ndbs) {
        if (n.frequency_khz != radios_.adf_khz)
            continue;
        const double d = distance_km(a.latitude_deg, a.longitude_deg, n.latitude_deg, n.longitude_deg);
        if (ndb == nullptr || d < ndb_d)
            ndb = &n, ndb_d = d;
    }
    if (ndb != nullptr) {
        r.distance_km = ndb_d;
        const double fraction = 1.0 - ndb_d / ndb->range_km;
        r.adf_signal = fraction > 0 ? 2000.0 * fraction * fraction : 0;
        r.adf_bearing_deg = wrap_deg_360(
            bearing_deg(a.latitude_deg, a.longitude_deg, ndb->latitude_deg, ndb->longitude_deg) - a.heading_deg);
    }
    for (const IlsStation& ils : scenario_.ils) {
        if (ils.frequency_khz != radios_.nav_khz)
            continue;
        double loc_lat = 0, loc_lon = 0, gs_lat = 0, gs_lon = 0;
        destination(ils.latitude_deg, ils.longitude_deg, ils.course_deg, ils.runway_length_m / 1000.0, loc_lat, loc_lon);
        destination(ils.latitude_deg, ils.longitude_deg, ils.course_deg, 0.3, gs_lat, gs_lon);
        const double d = distance_km(a.latitude_deg, a.longitude_deg, loc_lat, loc_lon);
        const double dev = wrap_deg_180(bearing_deg(a.latitude_deg, a.longitude_deg, loc_lat, loc_lon) - ils.course_deg);
        if (d > ils.range_km || std::fabs(dev) >= 35)
            continue;
        r.localizer = true;
        r.distance_km = d;
        r.course_deviation = std::clamp(dev / 2.5 * 127.0, -127.0, 127.0);
        const double dg_km = distance_km(a.latitude_deg, a.longitude_deg, gs_lat, gs_lon);
        const double along =
            dg_km * std::cos(rad(bearing_deg(a.latitude_deg, a.longitude_deg, gs_lat, gs_lon) - ils.course_deg));
        if (std::fabs(dev) < 10 && dg_km < 20 && along > 0) {
            r.glide_slope = true;
            const double angle = deg(std::atan2(a.altitude_m - ils.elevation_m, dg_km * 1000.0));
            r.glide_deviation = std::clamp((angle - ils.glide_slope_deg) / 0.7 * 119.0, -119.0, 119.0);
        }
        break;
    }
    reception_ = r;
}

void Simulation::write_variables()
{
    const AircraftState& a = aircraft_;
    Bench& b = bench_;
    b.set_var(1, ticks_);
    b.set_var(4, std::floor(std::fmod(time_of_day_s_ / 60.0, 60.0)));
    b.set_var(5, std::floor(std::fmod(time_of_day_s_, 60.0)));
    b.set_var(557, time_of_day_s_);
    b.set_var(20, reception_.adf_signal);
    b.set_var(39, reception_.adf_bearing_deg);
    b.set_var_bits(23, radios_.com_bcd());
    b.set_var_bits(24, radios_.nav_bcd());
    b.set_var(40, reception_.course_deviation);
    b.set_var(41, reception_.glide_deviation);
    b.set_var_bits(42, (reception_.localizer ? 0x3u : 0u) | (reception_.glide_slope ? 0x4u : 0u));
    b.set_var(43, reception_.localizer ? 1 : 0);
    b.set_var(44, reception_.glide_slope ? 1.0 : 0.0);
    b.set_var(61, a.airspeed_kmh / 1.852);
    b.set_var(65, a.vertical_speed_ms * 256.0);
    b.set_var(71, rad(a.latitude_deg) / kLatitudeUnitRadians);
    b.set_var(74, metric_ ? a.altitude_m : a.altitude_m / 0.3048);
    b.set_var(76, radios_.pressure_inhg);
    b.set_var(77, a.pitch_deg);
    b.set_var(79, wrap_deg_360(a.bank_deg));
    b.set_var(81, wrap_deg_360(a.heading_deg));
    b.set_var(86, wrap_deg_360(a.heading_deg));
    b.set_var(335, metric_ ? 2 : 0);
    b.set_var(614, std::max(0.0, a.altitude_m - a.ground_elevation_m));
    for (const auto& [token, value] : pins_) {
        const VariableInfo* info = find_variable(token);
        if (info != nullptr && info->form == VarForm::Int32 && value >= 0 && value <= 4294967295.0)
            b.set_var_bits(token, static_cast<uint32_t>(value));
        else
            b.set_var(token, value);
    }
}

const FrameEvents& Simulation::step_frame()
{
    const double dt = kFrameSeconds;
    answer_key_events();  // sent between frames: answered, but not this frame's
    const EventLog::Position start = bench_.events().end();
    if (!manual_)
        advance_flight();
    fly(dt);
    ++frames_;
    ticks_ += 1;
    time_of_day_s_ = std::fmod(time_of_day_s_ + dt, 86400.0);
    update_reception();
    write_variables();
    bench_.run_frame();
    answer_key_events();
    bench_.events().copy_since(start, frame_);
    for (const WindowToggle& t : frame_.window_toggles)
        add_log(format_clock(time_of_day_s_) + " window " + std::to_string(t.window_id) +
                (t.now_shown ? " shown" : " hidden"));
    if (panel_ != nullptr && !frame_.window_toggles.empty())
        panel_->sync_visibility();
    return frame_;
}

}  // namespace gaugebench
