// The simulated aircraft and radio world behind the panel, one frame at a
// time: the flight timeline (or the keyboard) flies the aircraft, the
// receivers take the stations in, the world's host variables are written,
// the bench runs the gauges, and the world answers the key events sent
// (COM and NAV tuning, ADF frequency, pressure setting, station audio).
//
//   Simulation sim(bench, scenario, &panel);
//   while (!sim.flight_done()) sim.step_frame();   // 18 frames per second
//
// With a feed (set_feed) the aircraft, radios, reception and time of day
// come from outside instead (bench/world/world_feed.h); the timeline still
// runs its clicks, keys and pictures.
#pragma once

#include "bench/host/bench.h"
#include "bench/world/aircraft.h"
#include "bench/world/flight_timeline.h"
#include "bench/world/geodesy.h"
#include "bench/world/panel.h"
#include "bench/world/radios.h"
#include "bench/world/receivers.h"
#include "bench/world/scenario.h"
#include "bench/world/world.h"
#include "bench/world/world_feed.h"

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

namespace gaugebench {

class Simulation {
public:
    // `panel` may be null (no clicks by gauge name).
    Simulation(Bench& bench, const Scenario& scenario, Panel* panel);
    Simulation(const Simulation&) = delete;
    Simulation& operator=(const Simulation&) = delete;

    // One frame: the timeline (or the manual controls) moves the aircraft by
    // 1/18 s, the variables are written, the bench runs the gauges, the world
    // answers the key events sent, hidden windows stop their gauges. Returns
    // what the frame produced: the key events and window toggles sent since
    // the last frame (by a click in the window between frames, the
    // timeline's steps and the gauges), in the order sent. What came before
    // this frame is answered, logged and traced by now: the bench's log lets
    // go of it, so that a run of hours holds no more than a run of minutes.
    FrameEvents step_frame();
    // The world answers the key events sent since it last did: step_frame()
    // does at its start and after each step and frame; a click between
    // frames (the window's) calls it to have the answer at once. The window
    // toggles sent since are logged then too. With a feed, radios the answer
    // changed are handed to it.
    void answer_key_events();

    // The world from outside, or null for the bench's own; not owned.
    void set_feed(WorldFeed* feed);
    WorldFeed* feed() const { return feed_; }
    // Empty, or what the world waits for (the feed's status).
    std::string status() const { return feed_ != nullptr ? feed_->status() : std::string(); }

    double elapsed_s() const { return frames_ * kFrameSeconds; }
    uint64_t frames() const { return frames_; }
    bool flight_done() const { return timeline_.done(); }
    size_t steps_done() const { return timeline_.steps_done(); }
    std::string current_step() const;  // "turn_to 270 (line 40)", "keyboard" or "done"
    // The steps the last frame ran (FlightTimeline::steps_this_frame()), "keyboard" or "done".
    std::string frame_steps() const { return manual_ ? "keyboard" : timeline_.steps_this_frame(); }

    const AircraftState& aircraft() const { return world_.aircraft.state; }
    AircraftState& aircraft() { return world_.aircraft.state; }
    const Radios& radios() const { return world_.radios; }
    Radios& radios() { return world_.radios; }
    const RadioReception& reception() const { return world_.reception; }
    double time_of_day_s() const { return world_.time_of_day_s; }
    bool metric() const { return world_.metric; }

    // Applies a world setting by name (world_setting_names()); false if unknown.
    bool set(const std::string& name, double value) { return world_.set(name, value); }

    bool manual() const { return manual_; }
    void set_manual(bool on);
    ManualControls& controls() { return controls_; }

    // Host variables pinned by hand: the world writes them, then the pins win.
    void pin(int32_t token, double value) { pins_[token] = value; }
    void unpin(int32_t token) { pins_.erase(token); }
    const std::map<int32_t, double>& pins() const { return pins_; }

    // Key events and window toggles in words, newest last (the window's log).
    const std::deque<std::string>& log() const { return world_.log; }
    // A line of the bench's own in that log, stamped with the time of day.
    void note(const std::string& line) { world_.add_log(world_.clock() + " " + line); }
    // What the last frame produced (step_frame()'s result), for the trace.
    FrameEvents frame() const { return bench_.events().between(frame_begin_, frame_end_); }
    std::span<const KeyEvent> frame_events() const { return frame().key_events; }
    std::span<const WindowToggle> frame_toggles() const { return frame().window_toggles; }
    // Picture steps reached in the last frame.
    std::vector<std::string> take_picture_requests() { return timeline_.take_picture_requests(); }
    // Warnings (a click on a gauge the panel does not have, ...).
    const std::vector<std::string>& warnings() const { return timeline_.warnings(); }
    // Whether the flight's click step is using `gauge` (see FlightTimeline::clicking).
    bool clicking(const Gauge& gauge) const { return timeline_.clicking(gauge); }

    // Computes the reception for the current position and radios.
    void update_reception();

private:
    void log_window_toggles();

    Bench& bench_;
    const Scenario& scenario_;
    World world_;
    FlightTimeline timeline_;
    const Panel* panel_;  // names the windows toggled in the log (none: by number)
    uint64_t frames_ = 0;
    bool manual_ = false;
    ManualControls controls_;
    std::map<int32_t, double> pins_;
    WorldFeed* feed_ = nullptr;
    EventLog::Position frame_begin_;  // where the last frame's events begin in the bench's log
    EventLog::Position frame_end_;    // and end
    uint64_t toggles_logged_ = 0;   // position in the bench's window toggles
};

}  // namespace gaugebench
