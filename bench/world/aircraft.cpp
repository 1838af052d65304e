/*
 * Advances an aircraft's state frame by frame, either toward targets or at rates set by hand. In a
 * turn, turn_toward changes heading and bank, and fly_to_targets with `turning` true then handles
 * height and speed; without a turn it rolls the wings level itself. Both fly_ methods set the
 * speeds first and end in move(), which works out height, pitch and position from them.
 */
#include "bench/world/aircraft.h"

#include "bench/world/geodesy.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

constexpr double kGravity = 9.81;
constexpr double kRollRateDps = 10.0;

}  // namespace

Aircraft::Aircraft(const AircraftState& start)
    : state(start),
      target_speed_kmh(start.airspeed_kmh),
      target_altitude_m(start.altitude_m),
      climb_rate_ms(start.vertical_speed_ms)
{
}

double turn_degrees(double from_deg, double to_deg, int direction)
{
    // From 350 to 10 the short way is +20; with direction -1 it becomes -340. Within half a degree
    // the direction is ignored, so a slight overshoot is corrected back instead of by a full
    // circle.
    double diff = wrap_deg_180(to_deg - from_deg);
    if (direction < 0 && diff > 0.5)
        diff -= 360;
    if (direction > 0 && diff < -0.5)
        diff += 360;
    return diff;
}

void Aircraft::turn_toward(double heading_deg, double rate_dps, int direction, double dt)
{
    const double diff = turn_degrees(state.heading_deg, heading_deg, direction);
    const double max_step = rate_dps * dt;
    // The last step is cut to what is left, so the heading does not overshoot. dt must be above
    // zero, as the turn rate below is step / dt.
    const double step = std::clamp(diff, -max_step, max_step);
    state.heading_deg = wrap_deg_360(state.heading_deg + step);
    // Coordinated turn: the bank that gives this rate at this speed.
    const double omega = radians(step / dt);
    // tan(bank) = speed * turn rate / gravity, in m/s and radians: 360 km/h at 3 degrees a second
    // gives 100 * 0.0524 / 9.81 = 0.534, a bank of about 28 degrees.
    const double target_bank = degrees(std::atan(state.airspeed_kmh / 3.6 * omega / kGravity));
    const double bank_step = kRollRateDps * dt;
    state.bank_deg += std::clamp(target_bank - state.bank_deg, -bank_step, bank_step);
}

void Aircraft::climb_toward(double altitude_m, double rate_ms)
{
    target_altitude_m = altitude_m;
    climb_rate_ms = rate_ms;
}

void Aircraft::fly_to_targets(bool turning, double dt)
{
    AircraftState& a = state;
    if (!turning)
        a.bank_deg += std::clamp(-a.bank_deg, -kRollRateDps * dt, kRollRateDps * dt);
    const double to_go = target_altitude_m - a.altitude_m;
    const double rate = std::fabs(climb_rate_ms);
    // The last frame flies just the rate that lands on the target: with 3 m to go at 5 m/s and dt
    // 1, it climbs at 3 m/s. The sign of climb_rate_ms does not matter; to_go gives the direction.
    if (std::fabs(to_go) <= rate * dt) {
        a.vertical_speed_ms = dt > 0 ? to_go / dt : 0;
    } else {
        a.vertical_speed_ms = to_go > 0 ? rate : -rate;
    }
    const double dv = target_speed_kmh - a.airspeed_kmh;
    a.airspeed_kmh += std::clamp(dv, -speed_rate_kmhps * dt, speed_rate_kmhps * dt);
    move(dt);
    // Once the climb is done the aircraft holds its height.
    if (std::fabs(target_altitude_m - a.altitude_m) < 1e-6)
        a.vertical_speed_ms = 0;
}

void Aircraft::fly_by_hand(const ManualControls& controls, double dt)
{
    AircraftState& a = state;
    a.heading_deg = wrap_deg_360(a.heading_deg + controls.turn_rate_dps * dt);
    const double omega = radians(controls.turn_rate_dps);
    const double target_bank = degrees(std::atan(a.airspeed_kmh / 3.6 * omega / kGravity));
    a.bank_deg += std::clamp(target_bank - a.bank_deg, -kRollRateDps * dt, kRollRateDps * dt);
    a.vertical_speed_ms = controls.climb_rate_ms;
    a.airspeed_kmh = std::max(0.0, a.airspeed_kmh + controls.speed_change_kmhps * dt);
    // The targets follow the hand-flown state, so fly_to_targets later starts from here and does
    // not return to old values.
    target_speed_kmh = a.airspeed_kmh;
    target_altitude_m = a.altitude_m + a.vertical_speed_ms * dt;
    move(dt);
}

void Aircraft::move(double dt)
{
    AircraftState& a = state;
    a.altitude_m += a.vertical_speed_ms * dt;
    if (a.altitude_m < a.ground_elevation_m) {
        a.altitude_m = a.ground_elevation_m;
        a.vertical_speed_ms = 0;
    }
    const double speed_ms = a.airspeed_kmh / 3.6;
    // Near standstill the angle would swing steeply on a small vertical speed, so it is held at 0
    // up to 1 m/s.
    a.pitch_deg = speed_ms > 1 ? degrees(std::atan2(a.vertical_speed_ms, speed_ms)) : 0;
    const GeoPoint next = destination(a.latitude_deg, a.longitude_deg, a.heading_deg, speed_ms * dt / 1000.0);
    // Stops a degree short of the poles, where longitude and heading lose their meaning.
    a.latitude_deg = std::clamp(next.latitude_deg, -89.0, 89.0);
    a.longitude_deg = next.longitude_deg;
}

}  // namespace gaugebench
