// A scenario: the aircraft at the start, the time of day, the radios, the
// stations of the radio world and the flight, read from a TOML file.
//
//   [aircraft]   latitude, longitude (degrees), heading (degrees), altitude_m,
//                airspeed_kmh, vertical_speed_ms, pitch, bank, ground_elevation_m
//   [time]       start = "HH:MM:SS" (or seconds after midnight)
//   [settings]   units = "metric" | "us"
//   [radios]     com_mhz, nav_mhz, adf_khz, pressure_inhg
//   [[ndb]]      name, frequency_khz, latitude, longitude, range_km
//   [[ils]]      name, frequency_mhz, latitude, longitude (the threshold), course,
//                elevation_m, glide_slope (degrees), runway_length_m, range_km
//   [output]     pictures = [seconds, ...]
//   [flight]     steps = [ { turn_to = 90 }, { climb_to = 900 }, { hold = 30 }, ... ]
//                (or flight = [ ... ] before the first table)
//
// Every mistake is a BenchError "FILE:LINE: message".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace gaugebench {

struct AircraftState {
    double latitude_deg = 0;
    double longitude_deg = 0;
    double heading_deg = 0;      // true = magnetic here: the bench has no variation
    double altitude_m = 0;       // above sea level
    double airspeed_kmh = 0;
    double vertical_speed_ms = 0;
    double pitch_deg = 0;
    double bank_deg = 0;         // right wing down positive
    double ground_elevation_m = 0;
};

struct NdbStation {
    std::string name;
    int frequency_khz = 0;
    double latitude_deg = 0;
    double longitude_deg = 0;
    double range_km = 150;
};

struct IlsStation {
    std::string name;
    int frequency_khz = 0;  // 110300 for 110.30 MHz
    double latitude_deg = 0;   // runway threshold
    double longitude_deg = 0;
    double course_deg = 0;     // inbound course
    double elevation_m = 0;
    double glide_slope_deg = 3.0;
    double runway_length_m = 2500;
    double range_km = 40;
};

// One command of the flight timeline.
struct FlightStep {
    enum class Kind { TurnTo, ClimbTo, Hold, FlyTo, Intercept, Speed, Click, Key, Set, ToggleWindow, Picture };
    Kind kind = Kind::Hold;
    int line = 0;
    double value = 0;          // heading, altitude, seconds, speed
    double rate = 0;           // deg/s, m/s or km/h per s; 0 = the default
    int direction = 0;         // turns: -1 left, +1 right, 0 the shorter way
    double until = 0;          // fly_to: km; intercept: height above ground, m
    std::string name;          // station, gauge or picture name
    int x = 0, y = 0;          // click point in gauge pixels
    int frames = 0;            // click: 0 one click, else hold that many frames
    int times = 1;             // click: repeat
    bool descend = false;      // climb_to written as descend_to
    uint32_t event_id = 0;     // key
    uint32_t event_value = 0;
    std::map<std::string, double> settings;  // set
};

// The command a step was written with: "turn_to", "descend_to", ...
const char* step_name(const FlightStep& step);

struct Scenario {
    std::string path;
    AircraftState aircraft;
    double start_time_s = 12 * 3600.0;
    bool metric = true;
    int com_khz = 118000;
    int nav_khz = 108000;
    int adf_khz = 200;
    double pressure_inhg = 29.92;
    std::vector<NdbStation> ndbs;
    std::vector<IlsStation> ils;
    std::vector<FlightStep> flight;
    std::vector<double> picture_times_s;
    std::vector<int> picture_lines;  // the line of each picture time, in the same order
};

Scenario parse_scenario(const std::string& text, const std::string& path);
Scenario read_scenario(const std::string& path);

// Names the `set` command and the inspector accept for world settings.
const std::vector<std::string>& world_setting_names();

}  // namespace gaugebench
