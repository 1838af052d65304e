// Flying: the aircraft moved one frame at a time, steered toward the targets
// the flight timeline sets (heading, height, speed) or by the keyboard.
#pragma once

#include "bench/world/scenario.h"

namespace gaugebench {

// Keyboard flying: the window sets these; the timeline stops driving.
struct ManualControls {
    double turn_rate_dps = 0;    // + right
    double climb_rate_ms = 0;
    double speed_change_kmhps = 0;
};

// The degrees a turn from one heading to another takes: the shorter way, or
// round in `direction` (-1 left, +1 right) when more than half a degree off.
double turn_degrees(double from_deg, double to_deg, int direction);

struct Aircraft {
    // At `start`, holding its speed, height and vertical speed.
    explicit Aircraft(const AircraftState& start);

    // Turns toward a heading by at most `rate_dps` for `dt` seconds, banked
    // as a coordinated turn needs: the shorter way, or the given direction
    // (-1 left, +1 right) when the heading is more than half a degree off.
    void turn_toward(double heading_deg, double rate_dps, int direction, double dt);
    // Climbs or descends to `altitude_m` at `rate_ms`, then holds it.
    void climb_toward(double altitude_m, double rate_ms);
    // One frame toward the targets; the wings level unless `turning`.
    void fly_to_targets(bool turning, double dt);
    // One frame as the keyboard flies it; the targets follow.
    void fly_by_hand(const ManualControls& controls, double dt);

    AircraftState state;
    double target_speed_kmh = 0;
    double speed_rate_kmhps = 10;
    double target_altitude_m = 0;
    double climb_rate_ms = 0;  // the climb or descent in force between steps

private:
    // Height, pitch and position after `dt` seconds at the present speeds.
    void move(double dt);
};

}  // namespace gaugebench
