// The world behind the panel as it stands: the aircraft, its radios and
// what they receive, the clock and the unit system. It takes the settings
// of a scenario's `set` step and answers the key events the gauges send
// (the radios retune, and the log says so).
#pragma once

#include "bench/host/event_log.h"
#include "bench/world/aircraft.h"
#include "bench/world/radios.h"
#include "bench/world/receivers.h"
#include "bench/world/scenario.h"

#include <deque>
#include <string>

namespace gaugebench {

struct World {
    // The scenario's start: aircraft, radios, time of day, units. The key
    // events already in `events` were sent before the world began: not its
    // to answer.
    World(const Scenario& scenario, const EventLog& events);

    // Applies a world setting by name (world_setting_names()); false if
    // unknown or not a finite number.
    bool set(const std::string& name, double value);

    // Answers the key events logged since it last did (`answered`).
    void answer_key_events(const EventLog& events);
    void add_log(const std::string& line);
    // The time of day as the log shows it: "HH:MM:SS".
    std::string clock() const;

    Aircraft aircraft;
    Radios radios;
    RadioReception reception;
    double time_of_day_s = 0;
    double ticks = 0;
    bool metric = true;
    // Key events and window toggles in words, newest last (the window's log).
    std::deque<std::string> log;
    EventLog::Position answered;  // the key events before it are answered
};

}  // namespace gaugebench
