/*
 * Holds the aircraft, radios, clock and log that a scenario starts, and changes them from two
 * sides: set() applies named settings, and answer_key_events() lets the radios respond to what the
 * gauges sent. Each answered event becomes a log line stamped by clock(). The `answered` position
 * ties the calls together, so an event is handled once however often the log is read.
 */
#include "bench/world/world.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gaugebench {
namespace {

constexpr size_t kLogLines = 200;

Radios radios_of(const Scenario& scenario)
{
    Radios radios;
    radios.com_khz = scenario.com_khz;
    radios.nav_khz = scenario.nav_khz;
    radios.adf_khz = scenario.adf_khz;
    radios.pressure_inhg = scenario.pressure_inhg;
    return radios;
}

}  // namespace

World::World(const Scenario& scenario, const EventLog& events)
    : aircraft(scenario.aircraft),
      radios(radios_of(scenario)),
      time_of_day_s(scenario.start_time_s),
      metric(scenario.metric),
      answered(events.end())
{
}

bool World::set(const std::string& name, double value)
{
    // Rejected before anything is written, because std::clamp would let a NaN through and
    // std::lround has no defined result for one.
    if (!std::isfinite(value))
        return false;
    AircraftState& a = aircraft.state;
    // Altitude, airspeed and vertical speed also write the aircraft's own targets, so state and
    // target agree afterwards. Frequencies snap to a step before clamping: 118.01 MHz gives 4720
    // steps of 25 kHz, so 118000.
    if (name == "latitude") a.latitude_deg = std::clamp(value, -89.0, 89.0);
    else if (name == "longitude") a.longitude_deg = wrap_deg_180(value);
    else if (name == "heading") a.heading_deg = wrap_deg_360(value);
    else if (name == "altitude_m") a.altitude_m = aircraft.target_altitude_m = value;
    else if (name == "airspeed_kmh") a.airspeed_kmh = aircraft.target_speed_kmh = std::max(0.0, value);
    else if (name == "vertical_speed_ms") a.vertical_speed_ms = aircraft.climb_rate_ms = value;
    else if (name == "pitch") a.pitch_deg = value;
    else if (name == "bank") a.bank_deg = wrap_deg_180(value);
    else if (name == "ground_elevation_m") a.ground_elevation_m = value;
    else if (name == "time_of_day_s") time_of_day_s = std::fmod(std::max(0.0, value), 86400.0);
    else if (name == "com_mhz") radios.com_khz = std::clamp(static_cast<int>(std::lround(value * 40)) * 25, 118000, 136975);
    else if (name == "nav_mhz") radios.nav_khz = std::clamp(static_cast<int>(std::lround(value * 20)) * 50, 108000, 117950);
    else if (name == "adf_khz") radios.adf_khz = std::clamp(static_cast<int>(std::lround(value)), 100, 1799);
    else if (name == "pressure_inhg") radios.pressure_inhg = std::clamp(std::round(value * 100) / 100, 28.0, 31.5);
    else if (name == "metric") metric = value != 0;
    else return false;
    return true;
}

void World::answer_key_events(const EventLog& events)
{
    for (const KeyEvent& k : events.key_events_since(answered.key_events))
        if (const std::optional<std::string> line = radios.answer(k.id, k.value))
            add_log(clock() + " " + *line);
    // Moves past events that drew no answer too, so they are not offered again.
    answered = events.end();
}

void World::add_log(const std::string& line)
{
    log.push_back(line);
    while (log.size() > kLogLines)
        log.pop_front();
}

std::string World::clock() const
{
    // The fraction is cut, not rounded: 86399.9 still shows 23:59:59.
    const int s = static_cast<int>(time_of_day_s);
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", s / 3600 % 24, s / 60 % 60, s % 60);
    return buffer;
}

}  // namespace gaugebench
