#include "bench/world/simulation.h"

#include "bench/world/world_variables.h"

#include <cmath>

namespace gaugebench {

Simulation::Simulation(Bench& bench, const Scenario& scenario, Panel* panel)
    : bench_(bench), scenario_(scenario), world_(scenario, bench.events()),
      timeline_(scenario, bench, panel), panel_(panel), frame_begin_(bench.events().end()), frame_end_(frame_begin_),
      toggles_logged_(bench.events().end().window_toggles)
{
    update_reception();
    write_world_variables(bench_, world_, pins_);
}

FrameEvents Simulation::step_frame()
{
    answer_key_events();  // sent between frames (a click in the window): answered, and counted in this frame
    const Radios before_steps = world_.radios;
    if (manual_) {
        world_.aircraft.fly_by_hand(controls_, kFrameSeconds);
    } else {
        timeline_.advance(world_);
        world_.aircraft.fly_to_targets(timeline_.turning(), kFrameSeconds);
    }
    if (feed_ != nullptr && !(world_.radios == before_steps))
        feed_->radios_changed(world_.radios);  // tuned by the timeline's clicks, keys and settings
    ++frames_;
    world_.ticks += 1;
    world_.time_of_day_s = std::fmod(world_.time_of_day_s + kFrameSeconds, 86400.0);
    if (feed_ != nullptr)
        feed_->fill(world_, elapsed_s());
    else
        update_reception();
    write_world_variables(bench_, world_, pins_, feed_);
    bench_.run_frame();
    answer_key_events();
    frame_begin_ = frame_end_;
    frame_end_ = bench_.events().end();
    bench_.let_go_of_events_before(frame_begin_);
    return frame();
}

void Simulation::answer_key_events()
{
    const Radios before = world_.radios;
    world_.answer_key_events(bench_.events());
    log_window_toggles();
    if (feed_ != nullptr && !(world_.radios == before))
        feed_->radios_changed(world_.radios);
}

void Simulation::set_feed(WorldFeed* feed)
{
    feed_ = feed;
    if (feed_ != nullptr) {
        feed_->fill(world_, elapsed_s());
        write_world_variables(bench_, world_, pins_, feed_);
    }
}

void Simulation::log_window_toggles()
{
    // By position in the bench's log rather than the frame's toggles, so that
    // those sent between frames (a click in the window) are logged too.
    for (const WindowToggle& t : bench_.events().window_toggles_since(toggles_logged_))
        world_.add_log(world_.clock() + " " +
                       (panel_ != nullptr ? panel_->toggle_text(t.window_id, t.now_shown)
                                          : "window " + std::to_string(t.window_id) + (t.now_shown ? " shown" : " hidden")));
    toggles_logged_ = bench_.events().end().window_toggles;
}

void Simulation::set_manual(bool on)
{
    manual_ = on;
    controls_ = {};
    if (!on)
        timeline_.restart_step();  // the timeline picks up its step afresh
}

std::string Simulation::current_step() const { return manual_ ? "keyboard" : timeline_.current_step(); }

void Simulation::update_reception() { world_.reception = receive(world_.aircraft.state, world_.radios, scenario_); }

}  // namespace gaugebench
