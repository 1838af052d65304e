// The simulated aircraft and radio world behind the panel: it flies the
// scenario's timeline (or the keyboard), answers the key events the gauges
// send (COM and NAV tuning, ADF frequency, pressure setting, station audio)
// and writes every host variable the gauges read before each frame.
//
//   Simulation sim(bench, scenario, &panel);
//   while (!sim.flight_done()) sim.step_frame();   // 18 frames per second
#pragma once

#include "bench/host/bench.h"
#include "bench/world/panel_config.h"
#include "bench/world/scenario.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace gaugebench {

// What the world's receivers make of the stations this frame.
struct RadioReception {
    double adf_signal = 0;         // token 20
    double adf_bearing_deg = 0;    // token 39, relative to the nose, 0..360
    bool localizer = false;        // a tuned localizer is received
    bool glide_slope = false;
    double course_deviation = 0;   // token 40, -127..127, positive: the course lies to the right
    double glide_deviation = 0;    // token 41, -119..119, positive: above the glide path
    double distance_km = 0;        // to the tuned NDB or localizer, for the log
};

// COM, NAV and pressure setting steps as the key events make them.
struct Radios {
    int com_khz = 118000;  // 118.000 .. 136.975 in 25 kHz steps
    int nav_khz = 108000;  // 108.00 .. 117.95 in 50 kHz steps
    int adf_khz = 200;
    double pressure_inhg = 29.92;  // 28.00 .. 31.50 in 0.01 steps
    bool adf_audio = false;        // the station audio state event 65851 sets

    // Applies a key event; false when the event is not one the world knows.
    bool apply(uint32_t id, uint32_t value);
    // Binary-coded decimal words of tokens 23 and 24: 123.45 MHz -> 0x2345.
    uint32_t com_bcd() const;
    uint32_t nav_bcd() const;
};

// Keyboard flying: the window sets these; the timeline stops driving.
struct ManualControls {
    double turn_rate_dps = 0;    // + right
    double climb_rate_ms = 0;
    double speed_change_kmhps = 0;
};

class Simulation {
public:
    static constexpr double kFrameSeconds = 1.0 / kFramesPerSecond;

    // `panel` may be null (no clicks by gauge name, no window visibility).
    Simulation(Bench& bench, const Scenario& scenario, Panel* panel);
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // One frame: the timeline (or the manual controls) moves the aircraft by
    // 1/18 s, the variables are written, the bench runs the gauges, the world
    // answers the key events sent, hidden windows stop their gauges. Returns
    // what the frame produced: the key events and window toggles sent during
    // it (by the timeline's steps and by the gauges), in the order sent.
    const FrameEvents& step_frame();
    // The world answers the key events sent since it last did: step_frame()
    // does at its start and after each step and frame; a click between
    // frames (the window's) calls it to have the answer at once.
    void answer_key_events();

    double elapsed_s() const { return frames_ * kFrameSeconds; }
    uint64_t frames() const { return frames_; }
    bool flight_done() const { return step_index_ >= scenario_.flight.size(); }
    size_t steps_done() const { return step_index_; }
    std::string current_step() const;  // "turn_to 270 (line 40)" or "done"

    const AircraftState& aircraft() const { return aircraft_; }
    AircraftState& aircraft() { return aircraft_; }
    const Radios& radios() const { return radios_; }
    Radios& radios() { return radios_; }
    const RadioReception& reception() const { return reception_; }
    double time_of_day_s() const { return time_of_day_s_; }
    bool metric() const { return metric_; }

    // Applies a world setting by name (world_setting_names()); false if unknown.
    bool set(const std::string& name, double value);

    bool manual() const { return manual_; }
    void set_manual(bool on);
    ManualControls& controls() { return controls_; }

    // Host variables pinned by hand: the world writes them, then the pins win.
    void pin(int32_t token, double value) { pins_[token] = value; }
    void unpin(int32_t token) { pins_.erase(token); }
    const std::map<int32_t, double>& pins() const { return pins_; }

    // Key events and window toggles in words, newest last (the window's log).
    const std::deque<std::string>& log() const { return log_; }
    // What the last frame produced (step_frame()'s result), for the trace.
    const std::vector<KeyEvent>& frame_events() const { return frame_.key_events; }
    const std::vector<WindowToggle>& frame_toggles() const { return frame_.window_toggles; }
    // Picture steps reached in the last frame.
    std::vector<std::string> take_picture_requests();
    // Warnings (a click on a gauge the panel does not have, ...).
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Computes the reception for the current position and radios.
    void update_reception();

private:
    void answer_key_event(uint32_t id, uint32_t value);
    void advance_flight();
    void start_step();
    void fly(double dt);
    void write_variables();
    void add_log(const std::string& line);
    void turn_toward(double heading_deg, double rate_dps, int direction, double dt);
    void climb_toward(double altitude_m, double rate_ms);
    Gauge* find_gauge(const std::string& name) const;

    Bench& bench_;
    const Scenario& scenario_;
    Panel* panel_;
    AircraftState aircraft_;
    Radios radios_;
    RadioReception reception_;
    bool metric_ = true;
    double time_of_day_s_ = 0;
    double ticks_ = 0;
    uint64_t frames_ = 0;

    size_t step_index_ = 0;
    bool step_started_ = false;
    double step_elapsed_s_ = 0;
    double target_speed_kmh_ = 0;
    double speed_rate_ = 10;
    double target_altitude_m_ = 0;
    double climb_rate_ms_ = 0;  // the climb or descent in force between steps
    bool glide_captured_ = false;
    // A click step: its gauge, the button, the clicks still to come.
    Gauge* click_gauge_ = nullptr;
    MouseButton click_button_;
    int clicks_left_ = 0;

    bool manual_ = false;
    ManualControls controls_;
    std::map<int32_t, double> pins_;
    std::deque<std::string> log_;
    EventLog::Position answered_;  // the key events before it are answered
    FrameEvents frame_;
    std::vector<std::string> picture_requests_;
    std::vector<std::string> warnings_;
};

// Great-circle helpers (degrees, kilometres), exposed for tests.
double distance_km(double lat1, double lon1, double lat2, double lon2);
double bearing_deg(double lat1, double lon1, double lat2, double lon2);  // 0..360
double wrap_deg_360(double a);
double wrap_deg_180(double a);

}  // namespace gaugebench
