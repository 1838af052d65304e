// The scenario's flight, step by step. Each frame the step at hand steers
// the aircraft (turn_to, climb_to, hold, fly_to, intercept) or acts on the
// panel and the world (click, key, set, toggle_window, speed, picture);
// steps that take no time run on within the same frame.
#pragma once

#include "bench/host/bench.h"
#include "bench/world/panel.h"
#include "bench/world/scenario.h"
#include "bench/world/world.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace gaugebench {

class FlightTimeline {
public:
    // `panel` may be null: click steps then find gauges on the bench alone.
    FlightTimeline(const Scenario& scenario, Bench& bench, Panel* panel);

    // Runs this frame's part of the flight. Events a step sends go through
    // the bench, and the world answers them before the next step runs.
    void advance(World& world);
    // The step at hand starts afresh at the next advance() (after keyboard flying).
    void restart_step() { step_started_ = false; }

    bool done() const { return step_index_ >= scenario_.flight.size(); }
    size_t steps_done() const { return step_index_; }
    std::string current_step() const;  // "turn_to 270 (line 40)" or "done"
    // The steps the last advance() ran, in order: "key 65883 value 0 (line 7);
    // hold 0.2 (line 8)"; "done" when none did.
    const std::string& steps_this_frame() const { return steps_this_frame_; }
    // The step at hand steers the aircraft round (else the wings level).
    bool turning() const;

    // Picture steps reached since the last call.
    std::vector<std::string> take_picture_requests();
    // A click on a gauge the panel does not have, ...
    const std::vector<std::string>& warnings() const { return warnings_; }
    // Whether a click step is pressing or about to press `gauge` (which must
    // then stay on the panel until the step is done).
    bool clicking(const Gauge& gauge) const { return click_gauge_ == &gauge; }

private:
    // How a step's frame ended.
    enum class Outcome {
        Running,        // the step goes on next frame
        DoneThisFrame,  // the next step starts next frame
        DoneAtOnce,     // the next step runs in this frame
    };
    void check_step(const FlightStep& step);
    std::optional<uint32_t> toggled_window(const FlightStep& step) const;
    std::vector<std::string> panel_gauge_names() const;
    Outcome run_step(const FlightStep& step, World& world);
    void start_step(World& world);
    void next_step();
    Outcome fly_to(const FlightStep& step, World& world);
    Outcome intercept(const FlightStep& step, World& world);
    Outcome click(const FlightStep& step, World& world);
    Gauge* find_gauge(const std::string& name) const;
    void warn(const FlightStep& step, const std::string& what);

    const Scenario& scenario_;
    Bench& bench_;
    Panel* panel_;
    size_t step_index_ = 0;
    bool step_started_ = false;
    double step_elapsed_s_ = 0;
    double climb_target_m_ = 0;  // climb_to: the target, the ground at the lowest
    bool glide_captured_ = false;
    // A click step: its gauge, the button, the clicks still to come.
    Gauge* click_gauge_ = nullptr;
    MouseButton click_button_;
    int clicks_left_ = 0;
    std::string steps_this_frame_;
    std::vector<std::string> picture_requests_;
    std::vector<std::string> warnings_;
    std::set<const FlightStep*> clicks_warned_;  // click steps whose gauge was missing before the flight
};

// The most a flight can take when every step's length is known before it
// flies: holds, clicks and pictures by their frames, turns and climbs from
// the heading and altitude the steps before them leave (an upper bound, a
// frame a step to spare). None when a fly_to or intercept step decides its
// own length in flight.
std::optional<double> longest_flight_s(const Scenario& scenario);

}  // namespace gaugebench
