// The ADF receiver: how the bearing pointer on GIK_2K2 follows the station
// or wanders without one, how the tuning meter deflects, when the station
// audio is on, and how the mode selector changes all this. It has no gauge
// of its own: GIK_2K2's pre-update service runs its steps every frame.
//
// Reads:  token 1 tick counter (tick_var), token 20 signal strength
//         (adf_signal_var; above 10 counts as received).
// Sends:  event 65851 (station audio, 1 on / 0 off) every frame.
// Owns:   mode, audio switch, loop-switch release, breaker and the decoded
//         receiver state, tuning meter angle, the pointer's error and step,
//         the tracking and wander timers, tick_var.
// Reads:  adf_bearing and adf_pointer_angle (GIK_2K2's, compass/adf_pointer.h;
//         the steps move the pointer), radio_power.
#include "adf/adf_receiver.h"
#include "adf/adf_state.h"
#include "compass/adf_pointer.h"
#include "frame/angle_wrap.h"
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "frame/records.h"
#include "frame/step_timer.h"
#include "frame/panel_power.h"

#include <math.h>

// ---------------------------------------------------------------------------
// State

MODULE_VAR tick_var = module_var(host_token::kTickCount);

uint32_t adf_mode = 1;  // the ADF gauge's connection turns it off
int adf_audio_switch = 2;
int adf_loop_released = 1;
int adf_breaker = 0;
int adf_operable = 1;
int adf_receiver_on = 0;
double adf_tuning_angle = 0;

namespace {

MODULE_VAR adf_signal_var = module_var(host_token::kAdfSignal);

int adf_auto_mode = 1;
int adf_signal_present = 1;
int adf_signal_absent = 1;
double adf_loop_gain = 1.0;
double adf_noise_level = 0;
double adf_pointer_error = 0;
int adf_step_sign = 0;
double adf_step_size = 0;
StepTimer adf_track_timer = {0, 0};
StepTimer adf_wander_timer = {0, 0};

constexpr uint32_t kTrackPeriodTicks = 2;
constexpr uint32_t kWanderPeriodTicks = 4;
constexpr double kMaxStepDeg = 4.0;
constexpr double kSignalThreshold = 10.0;
constexpr double kMeterPerSignalUnit = 0.067;
constexpr double kMeterFullScale = 120.0;
constexpr double kMeterZeroDeg = -150.0;

int powered_product() { return adf_breaker * radio_power * adf_operable; }

// The magnitude of a truncated angle, as a double: the truncation of a
// non-finite or far-out value (INT32_MIN) has no int magnitude.
double truncated_magnitude(double degrees) { return fabs(static_cast<double>(truncate_to_int32(degrees))); }

}  // namespace

// ---------------------------------------------------------------------------
// Steps

// The pointer's error from the bearing the pointer's callback stored in the
// previous frame, its sign and the step toward it: half the truncated error,
// at most 4 degrees.
void adf_pointer_error_update()
{
    const double error = wrap_180(wrap_360(adf_bearing - adf_pointer_angle));
    adf_pointer_error = error;
    if (error < 0.0)
        adf_step_sign = -1;
    else if (error > 0.0)
        adf_step_sign = +1;
    adf_step_size = truncated_magnitude(error) * 0.5;
    if (adf_step_size > kMaxStepDeg)
        adf_step_size = kMaxStepDeg;
}

// Every second tick, while a station is received in compass mode and the
// loop switch is released: one step toward the bearing.
void adf_track_step()
{
    const uint32_t ticks = lookup_count(tick_var);
    if (!step_timer_tick(adf_track_timer, ticks, kTrackPeriodTicks))
        return;
    if (adf_loop_released * adf_signal_present * adf_auto_mode * powered_product() == 1)
        adf_pointer_angle = wrap_180(adf_pointer_angle + adf_step_sign * adf_step_size);
}

void adf_signal_update()
{
    host_lookup_var(&adf_signal_var);
    const double signal = adf_signal_var.var_value.n;
    const bool received = signal > kSignalThreshold;
    adf_signal_absent = received ? 0 : 1;
    adf_signal_present = received ? 1 : 0;

    double meter = (adf_receiver_on * adf_signal_absent * adf_noise_level + adf_loop_gain * signal * kMeterPerSignalUnit) *
                   powered_product();
    if (meter > kMeterFullScale)
        meter = kMeterFullScale;
    if (adf_mode == 0)
        meter = 0.0;
    adf_tuning_angle = meter + kMeterZeroDeg;

    const int telegraph = adf_audio_switch == 0 ? 1 : 0;
    const int audio = telegraph * adf_receiver_on * adf_signal_present * powered_product();
    host_trigger_key_event(key_event::kAdfStationAudio, static_cast<uint32_t>(audio));
}

void adf_mode_update()
{
    switch (adf_mode) {
    case 0:  // off
        adf_receiver_on = 0;
        adf_auto_mode = 0;
        adf_loop_gain = 1.0;
        break;
    case 1:  // compass
        adf_receiver_on = 1;
        adf_auto_mode = 1;
        adf_loop_gain = 1.0;
        break;
    case 3:  // loop: the meter weighs the signal by how far the loop stands off the bearing
        adf_receiver_on = 1;
        adf_auto_mode = 0;
        adf_loop_gain = pow(truncated_magnitude(adf_pointer_error) * 0.005, 0.4);
        break;
    default:  // antenna
        adf_receiver_on = 1;
        adf_auto_mode = 0;
        adf_loop_gain = 1.0;
        break;
    }
}

// Every fourth tick: in compass mode without a station the pointer drifts in
// a pattern of four sines; the tuning meter's noise level changes.
void adf_wander_step()
{
    const uint32_t ticks = lookup_count(tick_var);
    if (!step_timer_tick(adf_wander_timer, ticks, kWanderPeriodTicks))
        return;
    const int32_t t = static_cast<int32_t>(ticks);
    if (adf_mode == 1) {
        double wander = 0.3 * (sin(t / 2700) + sin(t / 2000)) + 0.4 * (sin(t / 330) - 0.05) + 0.5 * (sin(t / 10) + 0.05);
        wander *= adf_receiver_on * adf_signal_absent * adf_loop_released * adf_breaker * radio_power;
        adf_pointer_angle += wander;
    }
    adf_noise_level = static_cast<double>(t % 3 - t % 7 + 9);
}
