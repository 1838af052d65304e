// Clock: aircraft clock on the 220x206 artwork. Centre hands: hour, minute
// and time-of-day seconds; upper subdial: flight time (hours and minutes)
// with its three-colour window; lower subdial: stopwatch minutes (one turn
// an hour, marked 0 to 55) and stopwatch seconds.
//
// Reads: token 557 (time of day, s) for the hour and minute hands, token 5
// (clock seconds) for the seconds hand, each from its own source variable.
// Mouse: left knob advances the flight timer, right knob the stopwatch, the
// dial centre hides the centre hands (depths 7, 8, 9) for 90 frames.
// State: clock_state, this gauge's own (see clocks/clock_hands.h).
#include "clocks/clock_hands.h"
#include "clocks/clock_records.h"
#include "clocks/clocks_gauges.h"

namespace {

using namespace clock_records;
namespace art = clock_scale::small;

ClockState clock_state = {};

constexpr uint32_t kFirstCentreHandDepth = 7;

// The chain, from the top layer down to the background.
ELEMENT_ICON bezel = icon(picture(art::kBezel, {0, 0}, FLAGS_PLAIN), {0, 1, nullptr}, &clock_gauge, nullptr);
ELEMENT_HEADER* bezel_list[] = {&bezel.header, nullptr};

ELEMENT_NEEDLE seconds_hand = needle(hand(art::kSecondsHand, art::kDialCentre),
                                     {5, second_hand_angle<clock_state>}, &clock_gauge, bezel_list);
ELEMENT_HEADER* seconds_hand_list[] = {&seconds_hand.header, nullptr};

ELEMENT_NEEDLE minute_hand = needle(hand(art::kMinuteHand, art::kDialCentre),
                                    {557, minute_hand_angle<clock_state>}, &clock_gauge, seconds_hand_list);
ELEMENT_HEADER* minute_hand_list[] = {&minute_hand.header, nullptr};

ELEMENT_NEEDLE hour_hand = needle(hand(art::kHourHand, art::kDialCentre),
                                  {557, hour_hand_angle<clock_state>}, &clock_gauge, minute_hand_list);
ELEMENT_HEADER* hour_hand_list[] = {&hour_hand.header, nullptr};

ELEMENT_NEEDLE flight_minutes_hand = needle(hand(art::kLongSubdialHand, art::kFlightDialCentre),
                                            {557, elapsed_hand_angle<clock_state, FLIGHT_MINUTES_HAND>},
                                            &clock_gauge, hour_hand_list);
ELEMENT_HEADER* flight_minutes_hand_list[] = {&flight_minutes_hand.header, nullptr};

ELEMENT_NEEDLE flight_hours_hand = needle(hand(art::kShortSubdialHand, art::kFlightDialCentre),
                                          {557, elapsed_hand_angle<clock_state, FLIGHT_HOURS_HAND>},
                                          &clock_gauge, flight_minutes_hand_list);
ELEMENT_HEADER* flight_hours_hand_list[] = {&flight_hours_hand.header, nullptr};

ELEMENT_NEEDLE stopwatch_seconds_hand = needle(hand(art::kLongSubdialHand, art::kStopwatchDialCentre),
                                               {557, elapsed_hand_angle<clock_state, STOPWATCH_SECONDS_HAND>},
                                               &clock_gauge, flight_hours_hand_list);
ELEMENT_HEADER* stopwatch_seconds_hand_list[] = {&stopwatch_seconds_hand.header, nullptr};

ELEMENT_NEEDLE stopwatch_minutes_hand = needle(hand(art::kShortSubdialHand, art::kStopwatchDialCentre),
                                               {557, elapsed_hand_angle<clock_state, STOPWATCH_MINUTES_HAND>},
                                               &clock_gauge, stopwatch_seconds_hand_list);
ELEMENT_HEADER* stopwatch_minutes_hand_list[] = {&stopwatch_minutes_hand.header, nullptr};

ELEMENT_ICON flight_window = icon(picture(art::kWindowImages, art::kWindow, FLAGS_PLAIN),
                                  {0, 3, counter_image<clock_state>}, &clock_gauge, stopwatch_minutes_hand_list);
ELEMENT_HEADER* flight_window_list[] = {&flight_window.header, nullptr};

ELEMENT_ICON markings = icon(picture(art::kMarkingsOneHour, {0, 0}, FLAGS_LUMINOUS), {0, 1, nullptr},
                             &clock_gauge, flight_window_list);
ELEMENT_HEADER* markings_list[] = {&markings.header, nullptr};

ELEMENT_STATIC_IMAGE dial = static_image(picture(art::kBackground, {0, 0}, FLAGS_PLAIN), &clock_gauge, markings_list);
ELEMENT_HEADER* dial_list[] = {&dial.header, nullptr};

MOUSERECT mouse_rects[] = {
    mouse_parent(),
    hand_cursor_box(art::kRightKnob, advance_counter<clock_state, &ClockState::stopwatch_state>),
    hand_cursor_box(art::kLeftKnob, advance_counter<clock_state, &ClockState::flight_timer_state>),
    hand_cursor_box(art::kDialCentreBox, hide_centre_hands<clock_state>),
    mouse_end_parent(),
    mouse_end_of_list(),
};

}  // namespace

GAUGEHDR clock_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "Clock", dial_list, kClockWidthMm, mouse_rects,
                                    clock_pre_update<clock_state, SecondsSource::OWN_SECONDS_HAND, kFirstCentreHandDepth>);
