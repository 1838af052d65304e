/*
 * Converts the world's state into the units and encodings of the host's variables and writes them
 * to the bench. Later writes replace earlier ones, so the order of the three stages decides who
 * wins: world, feed, pins.
 */
#include "bench/world/world_variables.h"

#include "frame/host_tokens.h"

#include <algorithm>
#include <cmath>

namespace gaugebench {
namespace {

// Radians in one host unit of latitude: 60 degrees is 1.0472 radians, or about 6.67e6 units.
constexpr double kLatitudeUnitRadians = 1.5704136579503998e-07;  // host_token::kLatitude

void write_pins(Bench& bench, const std::map<int32_t, double>& pins)
{
    for (const auto& [token, value] : pins) {
        const VariableInfo* info = find_variable(token);
        // The range check keeps the cast to uint32_t defined; a fraction is cut off. Tokens
        // without an entry, other forms and values out of range go through set_var().
        if (info != nullptr && info->form == VarForm::Int32 && value >= 0 && value <= 4294967295.0)
            bench.set_var_bits(token, static_cast<uint32_t>(value));
        else
            bench.set_var(token, value);
    }
}

}  // namespace

void write_world_variables(Bench& bench, const World& world, const std::map<int32_t, double>& pins, const WorldFeed* feed)
{
    using namespace host_token;
    const AircraftState& a = world.aircraft.state;
    const RadioReception& reception = world.reception;
    bench.set_var(kTickCount, world.ticks);
    // At 45296 s (12:34:56) the minutes are 754.93, which wraps to 34.93 and floors to 34.
    bench.set_var(kClockMinutes, std::floor(std::fmod(world.time_of_day_s / 60.0, 60.0)));
    bench.set_var(kClockSeconds, std::floor(std::fmod(world.time_of_day_s, 60.0)));
    bench.set_var(kTimeOfDay, world.time_of_day_s);
    bench.set_var(kAdfSignal, reception.adf_signal);
    bench.set_var(kAdfBearing, reception.adf_bearing_deg);
    bench.set_var_bits(kComFrequency, world.radios.com_bcd());
    bench.set_var_bits(kNavFrequency, world.radios.nav_bcd());
    bench.set_var(kCourseDeviation, reception.course_deviation);
    bench.set_var(kGlideSlopeDeviation, reception.glide_deviation);
    // The localizer sets the low two bits and the glide slope the third: 3 for the first alone, 7
    // for both.
    bench.set_var_bits(kNavFlags, (reception.localizer ? 0x3u : 0u) | (reception.glide_slope ? 0x4u : 0u));
    bench.set_var(kCourseSignal, reception.localizer ? 1 : 0);
    bench.set_var(kGlideSlopeSignal, reception.glide_slope ? 1.0 : 0.0);
    bench.set_var(kIndicatedAirspeed, a.airspeed_kmh / 1.852);
    // Metres per second in 256ths: a climb of 2.5 m/s is written as 640.
    bench.set_var(kVerticalSpeed, a.vertical_speed_ms * 256.0);
    bench.set_var(kLatitude, radians(a.latitude_deg) / kLatitudeUnitRadians);
    bench.set_var(kAltitude, world.metric ? a.altitude_m : a.altitude_m / 0.3048);
    bench.set_var(kPressureSetting, world.radios.pressure_inhg);
    bench.set_var(kPitch, a.pitch_deg);
    // The world may hold bank as a signed angle; here a bank of -10 becomes 350.
    bench.set_var(kBank, wrap_deg_360(a.bank_deg));
    bench.set_var(kCompassHeading, wrap_deg_360(a.heading_deg));
    bench.set_var(kSemicompassHeading, wrap_deg_360(a.heading_deg));
    bench.set_var(kUnitSystem, world.metric ? 2 : 0);
    // An aircraft set below the ground elevation reads zero, not a negative height.
    bench.set_var(kRadioHeight, std::max(0.0, a.altitude_m - a.ground_elevation_m));
    if (feed != nullptr)
        feed->write_variables(bench);
    write_pins(bench, pins);
}

}  // namespace gaugebench
