// Clock_M_1: Clock_M's mechanism on Clock's 220x206 artwork. Centre hands:
// hour, minute and the long stopwatch seconds hand; upper subdial: flight
// time (hours and minutes) with its three-colour window; lower subdial:
// stopwatch minutes, one turn per 30 minutes (markings 4112, 0 to 30).
//
// Reads: token 557 (time of day, s) for the hour and minute hands from their
// own source variables; token 5 (clock seconds) through seconds_lookup_var
// in the gauge callback (the seconds hand's own token 5 is not read).
// Mouse: left knob advances the flight timer, right knob the stopwatch, the
// dial centre hides the centre hands (depths 6, 7, 8) for 90 frames.
// State: clock_m_1_state, this gauge's own (see clocks/clock_hands.h).
#include "clocks/clock_hands.h"
#include "clocks/clock_records.h"
#include "clocks/clocks_gauges.h"

namespace {

using namespace clock_records;
namespace art = clock_scale::small;

ClockState clock_m_1_state = {};

constexpr uint32_t kFirstCentreHandDepth = 6;

// The chain, from the top layer down to the background.
ELEMENT_ICON bezel = icon(picture(art::kBezel, {0, 0}, FLAGS_PLAIN), {0, 1, nullptr}, &clock_m_1_gauge, nullptr);
ELEMENT_HEADER* bezel_list[] = {&bezel.header, nullptr};

ELEMENT_NEEDLE stopwatch_seconds_hand = needle(hand(art::kSecondsHand, art::kDialCentre),
                                               {5, elapsed_hand_angle<clock_m_1_state, STOPWATCH_SECONDS_HAND>},
                                               &clock_m_1_gauge, bezel_list);
ELEMENT_HEADER* stopwatch_seconds_hand_list[] = {&stopwatch_seconds_hand.header, nullptr};

ELEMENT_NEEDLE minute_hand = needle(hand(art::kMinuteHand, art::kDialCentre),
                                    {557, minute_hand_angle<clock_m_1_state>}, &clock_m_1_gauge,
                                    stopwatch_seconds_hand_list);
ELEMENT_HEADER* minute_hand_list[] = {&minute_hand.header, nullptr};

ELEMENT_NEEDLE hour_hand = needle(hand(art::kHourHand, art::kDialCentre), {557, hour_hand_angle<clock_m_1_state>},
                                  &clock_m_1_gauge, minute_hand_list);
ELEMENT_HEADER* hour_hand_list[] = {&hour_hand.header, nullptr};

ELEMENT_NEEDLE flight_minutes_hand = needle(hand(art::kLongSubdialHand, art::kFlightDialCentre),
                                            {557, elapsed_hand_angle<clock_m_1_state, FLIGHT_MINUTES_HAND>},
                                            &clock_m_1_gauge, hour_hand_list);
ELEMENT_HEADER* flight_minutes_hand_list[] = {&flight_minutes_hand.header, nullptr};

ELEMENT_NEEDLE flight_hours_hand = needle(hand(art::kShortSubdialHand, art::kFlightDialCentre),
                                          {557, elapsed_hand_angle<clock_m_1_state, FLIGHT_HOURS_HAND>},
                                          &clock_m_1_gauge, flight_minutes_hand_list);
ELEMENT_HEADER* flight_hours_hand_list[] = {&flight_hours_hand.header, nullptr};

// The long subdial hand, placed by its left end rather than by its hub.
ELEMENT_NEEDLE stopwatch_minutes_hand = needle(hand(art::kLongSubdialHand, art::kStopwatchDialCentre,
                                                    art::kLongSubdialHandPivotAtLeftEnd),
                                               {557, half_hour_hand_angle<clock_m_1_state>}, &clock_m_1_gauge,
                                               flight_hours_hand_list);
ELEMENT_HEADER* stopwatch_minutes_hand_list[] = {&stopwatch_minutes_hand.header, nullptr};

ELEMENT_ICON flight_window = icon(picture(art::kWindowImages, art::kWindow, FLAGS_PLAIN),
                                  {0, 3, counter_image<clock_m_1_state>}, &clock_m_1_gauge, stopwatch_minutes_hand_list);
ELEMENT_HEADER* flight_window_list[] = {&flight_window.header, nullptr};

ELEMENT_ICON markings = icon(picture(art::kMarkingsHalfHour, {0, 0}, FLAGS_LUMINOUS), {0, 1, nullptr},
                             &clock_m_1_gauge, flight_window_list);
ELEMENT_HEADER* markings_list[] = {&markings.header, nullptr};

ELEMENT_STATIC_IMAGE dial = static_image(picture(art::kBackground, {0, 0}, FLAGS_PLAIN), &clock_m_1_gauge,
                                         markings_list);
ELEMENT_HEADER* dial_list[] = {&dial.header, nullptr};

MOUSERECT mouse_rects[] = {
    mouse_parent(),
    hand_cursor_box(art::kRightKnob, advance_counter<clock_m_1_state, &ClockState::stopwatch_state>),
    hand_cursor_box(art::kLeftKnob, advance_counter<clock_m_1_state, &ClockState::flight_timer_state>),
    hand_cursor_box(art::kDialCentreBox, hide_centre_hands<clock_m_1_state>),
    mouse_end_parent(),
    mouse_end_of_list(),
};

}  // namespace

GAUGEHDR clock_m_1_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "Clock_M_1", dial_list, kClockWidthMm, mouse_rects,
                                        clock_pre_update<clock_m_1_state, SecondsSource::SECONDS_LOOKUP, kFirstCentreHandDepth>);
