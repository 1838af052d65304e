/*
 * Flies a scenario by working through its steps in order, one call of advance() a frame.
 * start_step() prepares a step once, run_step() does its share of each frame, and the Outcome it
 * returns decides whether the step stays, gives way next frame or lets the next one run in this
 * frame. Steering steps only set headings, targets and rates on the aircraft, while clicks, keys
 * and window toggles go through the bench. longest_flight_s() follows the same steps by arithmetic
 * alone, so its frame counts must stay in agreement with run_step().
 */
#include "bench/world/flight_timeline.h"

#include "bench/host/module_files.h"
#include "bench/world/aircraft.h"
#include "bench/world/geodesy.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace gaugebench {
namespace {

constexpr double kStandardTurnRate = 3.0;  // degrees per second
constexpr double kDefaultClimbRate = 5.0;  // m/s
constexpr double kDefaultSpeedRate = 10.0;  // km/h per second
constexpr int kMostStepsAFrame = 1000;      // instant steps run on within a frame, up to this
constexpr double kLocalizerCapturedDeg = 1.25;  // half the localizer's full deflection (2.5 degrees)

using Kind = FlightStep::Kind;

// "turn_to 270 (line 40)", "descend_to 600 (line 60)", "key 65883 value 0 (line 7)".
std::string step_label(const FlightStep& s)
{
    // A stream writes 270.0 as "270", where std::to_string would write "270.000000".
    std::ostringstream out;
    out << step_name(s) << " ";
    if (s.kind == Kind::Key)
        out << s.event_id << " value " << s.event_value;
    else if (!s.name.empty())
        out << s.name;
    else
        out << s.value;
    out << " (line " << s.line << ")";
    return out.str();
}

std::string format_metres(double m)
{
    std::ostringstream out;
    out << m << " m";
    return out.str();
}

}  // namespace

FlightTimeline::FlightTimeline(const Scenario& scenario, Bench& bench, Panel* panel)
    : scenario_(scenario), bench_(bench), panel_(panel)
{
    // The scenario is kept by reference and clicks_warned_ holds addresses of its steps, so it
    // must outlive the timeline and its flight list must not be changed meanwhile.
    for (const FlightStep& s : scenario_.flight)
        check_step(s);
}

// Steps that would run but do nothing anyone sees: said before the flight starts.
void FlightTimeline::check_step(const FlightStep& s)
{
    if (s.kind == Kind::Key && !Radios::answers(s.event_id))
        warn(s, "key " + std::to_string(s.event_id) +
                    " is not an event the bench answers (it answers " + Radios::answered_events_text() +
                    "); it goes to the log, and nothing in the world moves");
    // Without a panel the check is left out, and a missing gauge is reported by start_step()
    // instead.
    if (s.kind == Kind::Click && panel_ != nullptr && find_gauge(s.name) == nullptr) {
        warn(s, "no gauge '" + s.name + "' on the panel" + did_you_mean(s.name, panel_gauge_names()) + "; click skipped");
        clicks_warned_.insert(&s);
    }
    if (s.kind == Kind::ToggleWindow && panel_ != nullptr) {
        const std::optional<uint32_t> id = toggled_window(s);
        if (!id || panel_->window_by_ident(*id) == nullptr) {
            std::string idents;
            for (const PanelWindow& w : panel_->windows())
                if (!w.config.ident_text.empty())
                    idents += (idents.empty() ? "" : ", ") + w.config.ident_text;
            warn(s, "toggle_window " + (s.name.empty() ? std::to_string(static_cast<uint32_t>(s.value)) : s.name) +
                        ": the panel has no window with that ident (idents: " + (idents.empty() ? "none" : idents) +
                        ")");
        }
    }
}

// The id a toggle_window step reaches: its number, or its name as the panel writes it.
std::optional<uint32_t> FlightTimeline::toggled_window(const FlightStep& s) const
{
    // An empty name means the step gave a number. A named ident needs the panel to look it up, so
    // without one there is no id.
    if (s.name.empty())
        return static_cast<uint32_t>(s.value);
    return panel_ != nullptr ? panel_->ident_id(s.name) : std::nullopt;
}

std::vector<std::string> FlightTimeline::panel_gauge_names() const
{
    std::vector<std::string> names;
    if (panel_ != nullptr)
        for (const PanelWindow& w : panel_->windows())
            for (const PlacedGauge& g : w.gauges)
                if (g.gauge != nullptr)
                    names.push_back(g.gauge->name());
    return names;
}

void FlightTimeline::advance(World& world)
{
    steps_this_frame_.clear();
    // A long run of instant steps is cut at this count and goes on next frame from the same
    // step_index_, so no step is lost.
    for (int guard = 0; guard < kMostStepsAFrame && !done(); ++guard) {
        // restart_step() clears this flag, so an interrupted step gets its elapsed time, climb
        // target, glide capture and click count set up again.
        if (!step_started_)
            start_step(world);
        steps_this_frame_ += (steps_this_frame_.empty() ? "" : "; ") + step_label(scenario_.flight[step_index_]);
        switch (run_step(scenario_.flight[step_index_], world)) {
        case Outcome::Running:
            // Time is added after the step has run, so a step sees 0 in its first frame. If a
            // frame were 0.1 s, a hold of 0.2 would see 0, 0.1 and 0.2, and end in its third
            // frame.
            step_elapsed_s_ += kFrameSeconds;
            return;
        case Outcome::DoneThisFrame:
            next_step();
            return;
        case Outcome::DoneAtOnce:
            next_step();
            break;
        }
    }
    if (steps_this_frame_.empty())
        steps_this_frame_ = "done";
}

void FlightTimeline::start_step(World& world)
{
    step_started_ = true;
    step_elapsed_s_ = 0;
    glide_captured_ = false;
    const FlightStep& s = scenario_.flight[step_index_];
    if (s.kind == Kind::Intercept)
        world.aircraft.target_altitude_m = world.aircraft.state.altitude_m;  // level until the glide path
    if (s.kind == Kind::ClimbTo) {
        // A target below the ground would never be reached: the step ends at the ground.
        const double ground_m = world.aircraft.state.ground_elevation_m;
        // The clamped target is kept in climb_target_m_ because run_step() compares the altitude
        // with it, not with the step's own value. With ground at 150 m, descend_to 100 ends at
        // 150.
        climb_target_m_ = std::max(s.value, ground_m);
        if (s.value < ground_m)
            warn(s, std::string(s.descend ? "descend_to " : "climb_to ") + format_metres(s.value) + " is below the ground (" +
                        format_metres(ground_m) + "): the step ends there");
        // A rate of 0 or less stands for the default rate, here as for turns and speed changes.
        world.aircraft.climb_toward(climb_target_m_, s.rate > 0 ? s.rate : kDefaultClimbRate);
    }
    if (s.kind == Kind::Click) {
        click_gauge_ = find_gauge(s.name);
        clicks_left_ = s.times;
        // A step restarted in the middle of a press would otherwise find the button still held and
        // skip its first press.
        click_button_.release();
        if (click_gauge_ == nullptr && !clicks_warned_.count(&s))  // else said before the flight
            warn(s, "no gauge '" + s.name + "' on the panel" + did_you_mean(s.name, panel_gauge_names()) + "; click skipped");
    }
}

void FlightTimeline::next_step()
{
    ++step_index_;
    step_started_ = false;
}

FlightTimeline::Outcome FlightTimeline::run_step(const FlightStep& s, World& world)
{
    Aircraft& aircraft = world.aircraft;
    const auto done_when = [](bool done) { return done ? Outcome::DoneThisFrame : Outcome::Running; };
    switch (s.kind) {
    case Kind::TurnTo:
        aircraft.turn_toward(s.value, s.rate > 0 ? s.rate : kStandardTurnRate, s.direction, kFrameSeconds);
        // The difference is wrapped so that headings either side of north compare as close:
        // 359.9999999 and 0 differ by a tiny angle, not by almost 360.
        return done_when(std::fabs(wrap_deg_180(s.value - aircraft.state.heading_deg)) < 1e-6);
    case Kind::ClimbTo:
        // Nothing is steered here: start_step() has already given the aircraft its target and
        // rate, and this only waits for the altitude to arrive.
        return done_when(std::fabs(aircraft.state.altitude_m - climb_target_m_) < 1e-6);
    case Kind::Hold:
        // The small allowance keeps rounding in the summed frame times from costing an extra
        // frame.
        return done_when(step_elapsed_s_ + 1e-9 >= s.value);
    case Kind::FlyTo:
        return fly_to(s, world);
    case Kind::Intercept:
        return intercept(s, world);
    case Kind::Speed:
        aircraft.target_speed_kmh = s.value;
        aircraft.speed_rate_kmhps = s.rate > 0 ? s.rate : kDefaultSpeedRate;
        return Outcome::DoneAtOnce;
    case Kind::Click:
        return click(s, world);
    case Kind::Key:
        bench_.inject(SendKeyEvent{s.event_id, s.event_value});
        // The events are answered at once, because the next step may run in this same frame and
        // must find the world already changed.
        world.answer_key_events(bench_.events());
        return Outcome::DoneAtOnce;
    case Kind::Set:
        for (const auto& [name, value] : s.settings)
            world.set(name, value);
        return Outcome::DoneAtOnce;
    case Kind::ToggleWindow:
        if (const std::optional<uint32_t> id = toggled_window(s))  // a name no window has: warned of already
            bench_.inject(ToggleWindow{*id});
        return Outcome::DoneAtOnce;
    case Kind::Picture:
        // The picture shows this frame; later steps start with the next.
        picture_requests_.push_back(s.name);
        return Outcome::DoneThisFrame;
    }
    return Outcome::DoneAtOnce;
}

// Straight for the station, done within `until` km, or within three times
// that once it has passed behind.
FlightTimeline::Outcome FlightTimeline::fly_to(const FlightStep& s, World& world)
{
    AircraftState& a = world.aircraft.state;
    double lat = 0, lon = 0;
    // Both lists are searched to the end, so an ILS takes precedence over an NDB of the same name.
    for (const auto& n : scenario_.ndbs)
        if (n.name == s.name)
            lat = n.latitude_deg, lon = n.longitude_deg;
    for (const auto& n : scenario_.ils)
        if (n.name == s.name)
            lat = n.latitude_deg, lon = n.longitude_deg;
    const double d = distance_km(a.latitude_deg, a.longitude_deg, lat, lon);
    const double b = bearing_deg(a.latitude_deg, a.longitude_deg, lat, lon);
    const bool behind = std::fabs(wrap_deg_180(b - a.heading_deg)) > 90;
    // With until at 0.5 km the step ends inside 0.5 km, or inside 1.5 km once the station is
    // behind. The second case covers a near miss, which could otherwise leave the aircraft
    // circling. The five seconds give a step that begins with the station behind time to turn
    // towards it.
    const bool done = d < s.until || (d < 3 * s.until && behind && step_elapsed_s_ > 5);
    if (!done)
        world.aircraft.turn_toward(b, kStandardTurnRate, 0, kFrameSeconds);
    return done ? Outcome::DoneThisFrame : Outcome::Running;
}

// Onto the localizer, then down the glide path until `until` metres above
// the ground. The glide slope is captured from below, as on a real
// approach: the aircraft holds its altitude until the localizer is captured
// (within half of full deflection) and the glide path has come down to it.
FlightTimeline::Outcome FlightTimeline::intercept(const FlightStep& s, World& world)
{
    Aircraft& aircraft = world.aircraft;
    const AircraftState& a = aircraft.state;
    const IlsStation* ils = nullptr;
    for (const auto& n : scenario_.ils)
        if (n.name == s.name)
            ils = &n;
    const GeoPoint loc = localizer_antenna(*ils);
    const double d = distance_km(a.latitude_deg, a.longitude_deg, loc.latitude_deg, loc.longitude_deg);
    const double dev = wrap_deg_180(
        bearing_deg(a.latitude_deg, a.longitude_deg, loc.latitude_deg, loc.longitude_deg) - ils->course_deg);
    const double cross_track_m = d * 1000.0 * std::sin(radians(dev));  // + the course lies to the right
    // The heading is offset from the course by 0.03 degrees per metre off the centreline: 200 m
    // gives 6 degrees, and from 1000 m on the cut stays at 30. The offset shrinks with the
    // distance, so the aircraft eases onto the course.
    aircraft.turn_toward(ils->course_deg + std::clamp(cross_track_m * 0.03, -30.0, 30.0), kStandardTurnRate, 0,
                         kFrameSeconds);
    const GeoPoint gs = glide_slope_antenna(*ils);
    const double dg_m = distance_km(a.latitude_deg, a.longitude_deg, gs.latitude_deg, gs.longitude_deg) * 1000.0;
    // Height of the glide path at this distance from its antenna: with a 3 degree slope, 5000 m
    // out is about 262 m above the station's elevation.
    const double path_height = ils->elevation_m + dg_m * std::tan(radians(ils->glide_slope_deg));
    // Once set, the capture holds until a step starts, so a later swing off the localizer does not
    // stop the descent.
    if (!glide_captured_ && a.altitude_m >= path_height && std::fabs(dev) < kLocalizerCapturedDeg)
        glide_captured_ = true;
    if (glide_captured_) {
        const double ground_speed = a.airspeed_kmh / 3.6;
        // The path's own rate of descent plus a correction of 0.2 m/s per metre of height error.
        // At 180 km/h (50 m/s) on 3 degrees the path sinks 2.62 m/s; 10 m too high makes it 4.62
        // down, 20 m too low makes it 1.38 up.
        const double vs = -ground_speed * std::tan(radians(ils->glide_slope_deg)) - 0.2 * (a.altitude_m - path_height);
        aircraft.target_altitude_m = a.ground_elevation_m - 1000;  // never reached: the rate rules
        // The rate carries only the size, up to 15 m/s; whether the target lies above or below the
        // aircraft gives the direction.
        aircraft.climb_rate_ms = std::clamp(std::fabs(vs), 0.0, 15.0);
        if (vs > 0)
            aircraft.target_altitude_m = a.altitude_m + 1000;
    }
    // This does not ask for a capture: an aircraft already at or below the height ends the step in
    // its first frame.
    const bool done = a.altitude_m - a.ground_elevation_m <= s.until;
    if (done) {
        // The far-off target set above would keep the aircraft descending into the next step, so
        // altitude and rate are frozen here.
        aircraft.target_altitude_m = a.altitude_m;
        aircraft.climb_rate_ms = 0;
    }
    return done ? Outcome::DoneThisFrame : Outcome::Running;
}

// `times` clicks, each a press held for `frames` frames (with repeat); a
// click takes its frames, so that the gauge sees it before the next step.
FlightTimeline::Outcome FlightTimeline::click(const FlightStep& s, World& world)
{
    if (click_gauge_ == nullptr)
        return Outcome::DoneAtOnce;
    if (!click_button_.held()) {  // the press
        if (!click_button_.press(bench_, *click_gauge_, s.x, s.y)) {
            warn(s, "click at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") on " + s.name +
                        " hits no mouse rectangle");
            // Clearing the gauge drops the clicks still to come and lets clicking() release it.
            click_gauge_ = nullptr;
            return Outcome::DoneAtOnce;
        }
        const int w = click_gauge_->width_px(), h = click_gauge_->height_px();
        // Checked on the first click only, so a repeated click warns once. Valid positions run
        // from 0 to width or height less one; a gauge without a size is not checked.
        if (clicks_left_ == s.times && w > 0 && h > 0 && (s.x < 0 || s.y < 0 || s.x >= w || s.y >= h))
            warn(s, "click at (" + std::to_string(s.x) + ", " + std::to_string(s.y) + ") on " + s.name +
                        " is outside its " + std::to_string(w) + "x" + std::to_string(h) +
                        " background: a mouse rectangle reaches there, where the gauge is not drawn");
    } else {
        click_button_.hold_frame();
    }
    world.answer_key_events(bench_.events());
    if (click_button_.frames_held() < s.frames)
        return Outcome::Running;
    // The release ends this frame's work and the next press waits for the following frame, so
    // repeated clicks stay separate presses.
    click_button_.release();
    if (--clicks_left_ > 0)
        return Outcome::Running;  // the next click at the next frame
    click_gauge_ = nullptr;
    return Outcome::DoneThisFrame;
}

// The gauge a click step names: in a shown window first, then in a hidden
// one, then any the bench has.
Gauge* FlightTimeline::find_gauge(const std::string& name) const
{
    Gauge* hidden_match = nullptr;
    if (panel_ != nullptr)
        for (const PanelWindow& w : panel_->windows())
            for (const PlacedGauge& g : w.gauges)
                if (g.gauge != nullptr && g.gauge->name() == name) {
                    if (bench_.window_shown(w.config.ident))
                        return g.gauge;
                    // The first hidden match is kept while the search goes on, since a shown
                    // window further down the list still wins.
                    hidden_match = hidden_match != nullptr ? hidden_match : g.gauge;
                }
    if (hidden_match != nullptr)
        return hidden_match;
    for (const auto& g : bench_.gauges())
        if (g->name() == name)
            return g.get();
    return nullptr;
}

void FlightTimeline::warn(const FlightStep& s, const std::string& what)
{
    warnings_.push_back(scenario_.path + ":" + std::to_string(s.line) + ": warning: " + what);
}

bool FlightTimeline::turning() const
{
    if (done())
        return false;
    const Kind kind = scenario_.flight[step_index_].kind;
    return kind == Kind::TurnTo || kind == Kind::FlyTo || kind == Kind::Intercept;
}

std::string FlightTimeline::current_step() const
{
    return done() ? "done" : step_label(scenario_.flight[step_index_]);
}

std::vector<std::string> FlightTimeline::take_picture_requests()
{
    std::vector<std::string> r;
    r.swap(picture_requests_);
    return r;
}

}  // namespace gaugebench

namespace gaugebench {
namespace {

// The frames a climb, turn or hold of `amount` takes at `per_frame` a frame.
double frames_for(double amount, double per_frame)
{
    // The allowance keeps a quotient a hair above a whole number from adding a frame:
    // 3.0000000000000004 counts as 3, while 3.2 counts as 4.
    return std::ceil(std::fabs(amount) / per_frame - 1e-9);
}

}  // namespace

// Heading, altitude and ground are carried from step to step, as each turn or climb is measured
// from where the one before it ended.
std::optional<double> longest_flight_s(const Scenario& scenario)
{
    double heading_deg = scenario.aircraft.heading_deg;
    double altitude_m = scenario.aircraft.altitude_m;
    double ground_m = scenario.aircraft.ground_elevation_m;
    double frames = 1;  // the frame the last instant steps run in
    for (const FlightStep& s : scenario.flight) {
        switch (s.kind) {
        case Kind::FlyTo:
        case Kind::Intercept:
            return std::nullopt;
        case Kind::TurnTo:
            // A turn to the present heading still takes one frame, because a finished turn_to
            // gives way only at the next frame.
            frames += std::max(1.0, frames_for(turn_degrees(heading_deg, s.value, s.direction),
                                               (s.rate > 0 ? s.rate : kStandardTurnRate) * kFrameSeconds));
            heading_deg = s.value;
            break;
        case Kind::ClimbTo: {
            // The same clamp as in start_step(), so a descent below the ground is counted only as
            // far as the ground.
            const double target_m = std::max(s.value, ground_m);
            // The extra frame is the one in which run_step() finds the target reached.
            frames += frames_for(target_m - altitude_m, (s.rate > 0 ? s.rate : kDefaultClimbRate) * kFrameSeconds) + 1;
            altitude_m = target_m;
            break;
        }
        case Kind::Hold:
            frames += frames_for(s.value, kFrameSeconds) + 1;
            break;
        case Kind::Click:
            // Each click counts its held frames and one more: 3 clicks of 2 frames come to 9.
            frames += static_cast<double>(s.times) * (s.frames + 1);
            break;
        case Kind::Picture:
            frames += 1;
            break;
        // A set step takes no time itself, but it can move the values the later turns and climbs
        // are measured from.
        case Kind::Set:
            for (const auto& [name, value] : s.settings) {
                if (name == "heading")
                    heading_deg = value;
                else if (name == "altitude_m")
                    altitude_m = value;
                else if (name == "ground_elevation_m")
                    ground_m = value;
            }
            break;
        case Kind::Speed:
        case Kind::Key:
        case Kind::ToggleWindow:
            break;
        }
        frames += 1;  // to spare
    }
    return frames * kFrameSeconds;
}

}  // namespace gaugebench
