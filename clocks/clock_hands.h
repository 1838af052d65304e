// The clock mechanism shared by Clock, Clock_M and Clock_M_1: hand angles from
// the simulator's time of day, the flight-time dial and the stopwatch with
// their three-state counters, and the hide countdown of the centre hands.
//
// Reads: token 557 (local time of day, s, double) and token 5 (clock
// seconds, 0..59, double), through the hands' own source variables or, for
// the clocks whose third centre hand is the stopwatch's, through
// seconds_lookup_var in the gauge callback. Sends no events.
//
// State: one ClockState per gauge kind, owned by clocks/clock_gauges.cpp;
// every copy of one gauge on any panel shares it, the kinds never do. The
// callbacks below are templates bound to that record, so one definition
// serves all three clocks and each kind's records name its own state.
//
// Angles are needle angles: 0 at 3 o'clock, clockwise positive, 12 o'clock
// at -90. They are never normalised; a hand's angle plus or minus a multiple
// of 360 shows the same.
#pragma once

#include "frame/gauge_module.h"

// The private state of one elapsed-time hand.
struct ElapsedHand {
    double start_angle;  // source angle + 90, captured at every update while the counter is in reset
    double shown_angle;  // the angle last shown (a half-hour hand keeps it undoubled)
};

// The four elapsed-time hands of every clock, each with the counter that
// drives it and the centre-hand angle it follows.
enum ElapsedHandSlot : uint32_t {
    FLIGHT_HOURS_HAND,       // flight_timer_state, hour_angle
    FLIGHT_MINUTES_HAND,     // flight_timer_state, minute_angle
    STOPWATCH_MINUTES_HAND,  // stopwatch_state, minute_angle
    STOPWATCH_SECONDS_HAND,  // stopwatch_state, second_angle
    ELAPSED_HAND_COUNT,
};

// Counter values of the flight-time dial and the stopwatch.
enum : int32_t {
    COUNTER_RESET = 0,
    COUNTER_RUNNING = 1,
    COUNTER_STOPPED = 2,
};

struct ClockState {
    double hour_angle;           // last main hour hand angle
    double minute_angle;         // last main minute hand angle
    double second_angle;         // last seconds angle (token 5)
    int32_t flight_timer_state;  // 0 reset, 1 running, 2 stopped
    int32_t stopwatch_state;     // 0 reset, 1 running, 2 stopped
    int32_t hide_countdown;      // pre-update calls left with the centre hands hidden
    ElapsedHand elapsed_hands[ELAPSED_HAND_COUNT];
};

// Where a clock's second_angle comes from.
enum class SecondsSource {
    OWN_SECONDS_HAND,  // Clock: its time-of-day seconds hand reads token 5
    SECONDS_LOOKUP,    // Clock_M, Clock_M_1: the gauge callback looks token 5 up
};

constexpr int32_t CENTRE_HANDS_HIDDEN_FRAMES = 90;

// The mechanism, once for every clock.
double clock_seconds_angle(double seconds);
double clock_minute_angle(double time_of_day_s);
double clock_hour_angle(double time_of_day_s);
// One update of an elapsed-time hand: returns the angle it shows.
double clock_elapsed_angle(ClockState& state, ElapsedHandSlot slot);
// A half-hour dial turns twice as fast as the elapsed angle it is given.
double clock_half_hour_angle(double elapsed_angle);
int32_t clock_next_counter_state(int32_t counter);
void clock_run_pre_update(ClockState& state, GAUGEHDR* gauge, int32_t service_id, SecondsSource seconds,
                          uint32_t first_centre_hand_depth);

// ---------------------------------------------------------------------------
// The callbacks and handlers of the records, bound to one gauge kind's state.

// Clock's time-of-day seconds hand, from its own source (token 5).
template <ClockState& S>
double GAUGE_CALL second_hand_angle(ELEMENT_NEEDLE* element)
{
    S.second_angle = clock_seconds_angle(element->source_var.var_value.n);
    return S.second_angle;
}

// Main minute hand, from its own source (token 557).
template <ClockState& S>
double GAUGE_CALL minute_hand_angle(ELEMENT_NEEDLE* element)
{
    S.minute_angle = clock_minute_angle(element->source_var.var_value.n);
    return S.minute_angle;
}

// Main hour hand, from its own source (token 557).
template <ClockState& S>
double GAUGE_CALL hour_hand_angle(ELEMENT_NEEDLE* element)
{
    S.hour_angle = clock_hour_angle(element->source_var.var_value.n);
    return S.hour_angle;
}

// An elapsed-time hand; its own source variable is not read.
template <ClockState& S, ElapsedHandSlot H>
double GAUGE_CALL elapsed_hand_angle(ELEMENT_NEEDLE*)
{
    return clock_elapsed_angle(S, H);
}

// The stopwatch minutes hand of a dial marked 0 to 30: once round per 30 minutes.
template <ClockState& S>
double GAUGE_CALL half_hour_hand_angle(ELEMENT_NEEDLE*)
{
    return clock_half_hour_angle(clock_elapsed_angle(S, STOPWATCH_MINUTES_HAND));
}

// The flight-time window: image 0 reset, 1 running, 2 stopped.
template <ClockState& S>
double GAUGE_CALL counter_image(ELEMENT_ICON*)
{
    return S.flight_timer_state;
}

// A knob: reset -> running -> stopped -> reset.
template <ClockState& S, int32_t ClockState::*Counter>
BOOL32 GAUGE_CALL advance_counter(MOUSECALLBACK*, uint32_t)
{
    S.*Counter = clock_next_counter_state(S.*Counter);
    return 1;
}

// The dial centre: hide the centre hands for the next 90 frames (restarts
// a countdown under way).
template <ClockState& S>
BOOL32 GAUGE_CALL hide_centre_hands(MOUSECALLBACK*, uint32_t)
{
    S.hide_countdown = CENTRE_HANDS_HIDDEN_FRAMES;
    return 1;
}

// The gauge callback: seconds (where looked up) and the hide countdown.
template <ClockState& S, SecondsSource Seconds, uint32_t FirstCentreHandDepth>
void GAUGE_CALL clock_pre_update(GAUGEHDR* gauge, int32_t service_id, uintptr_t)
{
    clock_run_pre_update(S, gauge, service_id, Seconds, FirstCentreHandDepth);
}
