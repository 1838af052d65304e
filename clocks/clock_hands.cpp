// The clock mechanism: see clock_hands.h.
#include "clocks/clock_hands.h"

#include "clocks/clock_scale.h"
#include "frame/host_tokens.h"
#include "frame/records.h"

namespace {

// Token 5 (clock seconds), looked up by the gauge callbacks of the clocks
// whose third centre hand is the stopwatch's.
MODULE_VAR seconds_lookup_var = module_var(host_token::kClockSeconds);

constexpr double kDegPerSecond = clock_scale::kSecondsDegPerSecond;
constexpr double kTwelveOClock = clock_scale::kTwelveOClockDeg;
constexpr double kMinuteHandDegPerSecond = 0.1;
constexpr double kHoursPerSecond = 0.0002777777777777778;  // the double nearest 1/3600, multiplied
constexpr double kDegPerHour = clock_scale::kMainDialDegPerHour;
constexpr uint32_t kSecondsPerHour = 3600;
constexpr double kHalfDial = 12.0;

}  // namespace

double clock_seconds_angle(double seconds) { return seconds * kDegPerSecond + kTwelveOClock; }

// Steps of 0.1 degree once per whole second, once round an hour.
double clock_minute_angle(double time_of_day_s)
{
    // The fraction is dropped before the modulo, so the hand steps: 3659.9 s becomes 3659, then
    // 59, giving 5.9 degrees past twelve.
    const uint32_t seconds = static_cast<uint32_t>(truncate_to_int32(time_of_day_s));
    return static_cast<double>(seconds % kSecondsPerHour) * kMinuteHandDegPerSecond + kTwelveOClock;
}

// Continuous, once round in 12 hours; the afternoon is folded once, and
// exactly 12 h stays at 12.
double clock_hour_angle(double time_of_day_s)
{
    double hours = time_of_day_s * kHoursPerSecond;
    if (hours > kHalfDial)
        hours -= kHalfDial;
    return hours * kDegPerHour + kTwelveOClock;
}

// Works only from the centre-hand angles already stored in state, so a caller must keep those
// current. Each slot has its own start and shown angle, which lets two hands share one counter.
double clock_elapsed_angle(ClockState& state, ElapsedHandSlot slot)
{
    const bool flight_dial = slot == FLIGHT_HOURS_HAND || slot == FLIGHT_MINUTES_HAND;
    const int32_t counter = flight_dial ? state.flight_timer_state : state.stopwatch_state;
    const double source = slot == FLIGHT_HOURS_HAND        ? state.hour_angle
                          : slot == STOPWATCH_SECONDS_HAND ? state.second_angle
                                                           : state.minute_angle;
    ElapsedHand& hand = state.elapsed_hands[slot];
    switch (counter) {
    case COUNTER_RESET:
        // Recaptured on every update in reset, so running begins from the latest source angle. The
        // extra 90 makes the first running result -90, which is twelve o'clock.
        hand.start_angle = source + 90.0;
        hand.shown_angle = kTwelveOClock;
        return kTwelveOClock;
    case COUNTER_RUNNING:
        // With a source of 30 at reset, start_angle is 120; a source of 36 then shows -84, six
        // degrees past twelve. When the minute source wraps it drops a full 360, so the hand does
        // not visibly jump.
        hand.shown_angle = source - hand.start_angle;
        return hand.shown_angle;
    default:
        // Stopped: the source keeps moving, but the stored angle holds the hand still.
        return hand.shown_angle;
    }
}

// Doubling must be measured from twelve, hence the +90 first: after 15 minutes the elapsed angle
// is 0, which becomes 90, six o'clock.
double clock_half_hour_angle(double elapsed_angle) { return (elapsed_angle + 90.0) * 2.0 + kTwelveOClock; }

int32_t clock_next_counter_state(int32_t counter)
{
    const int32_t next = counter + 1;
    return next == 3 ? COUNTER_RESET : next;
}

void clock_run_pre_update(ClockState& state, GAUGEHDR* gauge, int32_t service_id, SecondsSource seconds,
                          uint32_t first_centre_hand_depth)
{
    // Other services must not reach the countdown, or it would run out early.
    if (service_id != PANEL_SERVICE_PRE_UPDATE)
        return;
    if (seconds == SecondsSource::SECONDS_LOOKUP) {
        host_lookup_var(&seconds_lookup_var);
        state.second_angle = clock_seconds_angle(seconds_lookup_var.var_value.n);
    }
    ELEMENT_HEADER* background = gauge_background(gauge);
    // Tested before the decrement, so a count of 90 hides the hands for exactly 90 passes and the
    // next one shows them.
    const bool hide = state.hide_countdown > 0;
    if (hide)
        --state.hide_countdown;
    for (uint32_t depth = first_centre_hand_depth; depth < first_centre_hand_depth + 3; ++depth) {
        if (hide)
            set_image_flags_at_depth(background, depth, IMAGE_HIDDEN);
        else
            clear_image_flags_at_depth(background, depth, IMAGE_HIDDEN);
    }
}
