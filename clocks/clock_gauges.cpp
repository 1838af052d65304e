// The three aircraft clocks of timepiece_gauges, built from one table of
// kinds. Every clock has centre hands (hour, minute and a third hand), an
// upper subdial of flight time (hours and minutes) with its three-colour
// window, and a lower stopwatch subdial; the left knob advances the flight
// timer, the right knob the stopwatch, and the dial centre hides the three
// centre hands for 90 frames.
//
//   Clock      220x206 artwork; third centre hand: time-of-day seconds; lower
//              subdial: stopwatch minutes (one turn an hour, marked 0 to 55)
//              and stopwatch seconds.
//   Clock_M    393x358 artwork, no bezel overlay; third centre hand: the long
//              stopwatch seconds hand; lower subdial: stopwatch minutes, one
//              turn per 30 minutes (marked 0 to 30).
//   Clock_M_1  Clock_M's mechanism on Clock's artwork (markings 4112, 0 to 30).
//
// Reads: token 557 (time of day, s) for the hour and minute hands from their
// own source variables; token 5 (clock seconds) from Clock's own seconds
// hand, and through seconds_lookup_var in the gauge callback of Clock_M and
// Clock_M_1 (Clock_M_1's stopwatch seconds hand carries token 5 as its
// source but does not read it). Sends no events.
// State: one ClockState per kind, below (see clocks/clock_hands.h).
#include "clocks/clock_hands.h"
#include "clocks/clock_scale.h"
#include "clocks/clocks_gauges.h"
#include "frame/host_tokens.h"
#include "frame/records.h"

namespace {

using clock_scale::Box;
using clock_scale::HandBitmap;
using clock_scale::Point;

ClockState clock_state = {};
ClockState clock_m_state = {};
ClockState clock_m_1_state = {};

// ---------------------------------------------------------------------------
// The table of kinds

// What a hand shows; angle_of binds it to one kind's state.
enum class Shows {
    HOURS,
    MINUTES,
    SECONDS,              // of the time of day
    FLIGHT_HOURS,
    FLIGHT_MINUTES,
    STOPWATCH_MINUTES,    // one turn an hour
    STOPWATCH_HALF_HOUR,  // minutes, one turn per 30 minutes
    STOPWATCH_SECONDS,
};

template <ClockState& S>
constexpr NEEDLE_UPDATE_CALLBACK angle_of(Shows shows)
{
    switch (shows) {
    case Shows::HOURS: return hour_hand_angle<S>;
    case Shows::MINUTES: return minute_hand_angle<S>;
    case Shows::SECONDS: return second_hand_angle<S>;
    case Shows::FLIGHT_HOURS: return elapsed_hand_angle<S, FLIGHT_HOURS_HAND>;
    case Shows::FLIGHT_MINUTES: return elapsed_hand_angle<S, FLIGHT_MINUTES_HAND>;
    case Shows::STOPWATCH_MINUTES: return elapsed_hand_angle<S, STOPWATCH_MINUTES_HAND>;
    case Shows::STOPWATCH_HALF_HOUR: return half_hour_hand_angle<S>;
    case Shows::STOPWATCH_SECONDS: return elapsed_hand_angle<S, STOPWATCH_SECONDS_HAND>;
    }
    return nullptr;
}

// A hand turning about `on_dial`, by the point `in_bitmap` of its bitmap.
struct ClockHand {
    HandBitmap bitmap;
    Point on_dial;
    Point in_bitmap;
    int32_t token;  // its own source variable
    Shows shows;
};

constexpr uint32_t kNoBezel = 0;

// The artwork: the dial, the window, the knobs, and the four hands that
// every clock has (flight hours and minutes, hour and minute).
struct ClockFace {
    uint32_t background;
    uint32_t bezel;          // over the hands, or kNoBezel
    uint32_t window_images;  // three: reset, running, stopped
    Point window;            // top-left corner
    Point dial_centre;
    Point flight_dial_centre;
    Point stopwatch_dial_centre;
    HandBitmap flight_hours_hand;
    HandBitmap flight_minutes_hand;
    HandBitmap hour_hand;
    HandBitmap minute_hand;
    Box right_knob;
    Box left_knob;
    Box centre;
};

namespace small_art = clock_scale::small;
namespace large_art = clock_scale::large;

// background, bezel, window images and corner; dial, flight-dial and stopwatch-dial centres; flight hours,
// flight minutes, hour and minute hands; right knob, left knob and dial-centre boxes
constexpr ClockFace kSmallFace = {
    small_art::kBackground, small_art::kBezel, small_art::kWindowImages, small_art::kWindow,
    small_art::kDialCentre, small_art::kFlightDialCentre, small_art::kStopwatchDialCentre,
    small_art::kShortSubdialHand, small_art::kLongSubdialHand, small_art::kHourHand, small_art::kMinuteHand,
    small_art::kRightKnob, small_art::kLeftKnob, small_art::kDialCentreBox};
constexpr ClockFace kLargeFace = {
    large_art::kBackground, kNoBezel, large_art::kWindowImages, large_art::kWindow,
    large_art::kDialCentre, large_art::kFlightDialCentre, large_art::kStopwatchDialCentre,
    large_art::kFlightHoursHand, large_art::kFlightMinutesHand, large_art::kHourHand, large_art::kMinuteHand,
    large_art::kRightKnob, large_art::kLeftKnob, large_art::kDialCentreBox};

// A hand of the lower subdial (token 557), placed by `in_bitmap`.
struct StopwatchHand {
    HandBitmap bitmap;
    Point in_bitmap;
    Shows shows;
};

// The third centre hand, above the hour and minute hands.
struct ThirdHand {
    HandBitmap bitmap;
    int32_t token;
    Shows shows;
};

// The chain below the hands: background, markings, flight-time window.
constexpr uint32_t kFirstHandDepth = 3;
constexpr uint32_t kMaxStopwatchHands = 2;
constexpr uint32_t kFaceHands = 4;
constexpr uint32_t kMaxHands = kMaxStopwatchHands + kFaceHands + 1;

struct ClockKind {
    const char* name;
    ClockFace face;
    uint32_t markings;
    SecondsSource seconds;
    uint32_t stopwatch_hand_count;
    StopwatchHand stopwatch_hands[kMaxStopwatchHands];
    ThirdHand third_hand;

    constexpr uint32_t hand_count() const { return stopwatch_hand_count + kFaceHands + 1; }
    // The centre hands are the last three: hour, minute, third hand.
    constexpr uint32_t first_centre_hand_depth() const { return kFirstHandDepth + hand_count() - 3; }

    // The hands from the dial up: lower subdial, upper subdial, centre.
    constexpr ClockHand hand(uint32_t i) const
    {
        constexpr int32_t kTimeOfDay = host_token::kTimeOfDay;
        if (i < stopwatch_hand_count) {
            const StopwatchHand& h = stopwatch_hands[i];
            return {h.bitmap, face.stopwatch_dial_centre, h.in_bitmap, kTimeOfDay, h.shows};
        }
        switch (i - stopwatch_hand_count) {
        case 0:
            return {face.flight_hours_hand, face.flight_dial_centre, face.flight_hours_hand.pivot, kTimeOfDay,
                    Shows::FLIGHT_HOURS};
        case 1:
            return {face.flight_minutes_hand, face.flight_dial_centre, face.flight_minutes_hand.pivot, kTimeOfDay,
                    Shows::FLIGHT_MINUTES};
        case 2:
            return {face.hour_hand, face.dial_centre, face.hour_hand.pivot, kTimeOfDay, Shows::HOURS};
        case 3:
            return {face.minute_hand, face.dial_centre, face.minute_hand.pivot, kTimeOfDay, Shows::MINUTES};
        default:
            return {third_hand.bitmap, face.dial_centre, third_hand.bitmap.pivot, third_hand.token, third_hand.shows};
        }
    }
};

// name, face, markings, how the seconds reach the third centre hand; the stopwatch subdial's hands from the
// dial up (bitmap, the point of it that turns on the subdial, what it shows); the third centre hand (bitmap,
// token, what it shows). Clock_M_1 places the long subdial hand by its left end rather than by its hub.
constexpr ClockKind kClock = {
    "Clock", kSmallFace, small_art::kMarkingsOneHour, SecondsSource::OWN_SECONDS_HAND,
    2, {{small_art::kShortSubdialHand, small_art::kShortSubdialHand.pivot, Shows::STOPWATCH_MINUTES},
        {small_art::kLongSubdialHand, small_art::kLongSubdialHand.pivot, Shows::STOPWATCH_SECONDS}},
    {small_art::kSecondsHand, host_token::kClockSeconds, Shows::SECONDS}};
constexpr ClockKind kClockM = {
    "Clock_M", kLargeFace, large_art::kMarkings, SecondsSource::SECONDS_LOOKUP,
    1, {{large_art::kStopwatchMinutesHand, large_art::kStopwatchMinutesHand.pivot, Shows::STOPWATCH_HALF_HOUR}},
    {large_art::kStopwatchSecondsHand, host_token::kTimeOfDay, Shows::STOPWATCH_SECONDS}};
constexpr ClockKind kClockM1 = {
    "Clock_M_1", kSmallFace, small_art::kMarkingsHalfHour, SecondsSource::SECONDS_LOOKUP,
    1, {{small_art::kLongSubdialHand, small_art::kLongSubdialHandPivotAtLeftEnd, Shows::STOPWATCH_HALF_HOUR}},
    {small_art::kSecondsHand, host_token::kClockSeconds, Shows::STOPWATCH_SECONDS}};

// ---------------------------------------------------------------------------
// The callbacks and handlers of one kind, bound to its state

struct ClockCallbacks {
    NEEDLE_UPDATE_CALLBACK hand_angles[kMaxHands];
    ICON_UPDATE_CALLBACK window_image;
    MOUSE_FUNCTION stopwatch_knob;
    MOUSE_FUNCTION flight_knob;
    MOUSE_FUNCTION centre_click;
    GAUGE_CALLBACK pre_update;
};

template <ClockState& S, const ClockKind& K>
constexpr ClockCallbacks callbacks_of()
{
    ClockCallbacks cb{};
    for (uint32_t i = 0; i < K.hand_count(); ++i)
        cb.hand_angles[i] = angle_of<S>(K.hand(i).shows);
    cb.window_image = counter_image<S>;
    cb.stopwatch_knob = advance_counter<S, &ClockState::stopwatch_state>;
    cb.flight_knob = advance_counter<S, &ClockState::flight_timer_state>;
    cb.centre_click = hide_centre_hands<S>;
    cb.pre_update = clock_pre_update<S, K.seconds, K.first_centre_hand_depth()>;
    return cb;
}

// ---------------------------------------------------------------------------
// The records of one clock: the chain from the background up, and the
// mouse rectangles (right knob, left knob, dial centre).

constexpr ElementPlacement picture(uint32_t bitmap, Point corner, uint32_t image_flags)
{
    return {bitmap, {corner.x, corner.y}, {0, 0}, image_flags};
}

constexpr MOUSERECT hand_cursor_box(Box box, MOUSE_FUNCTION handler)
{
    return mouse_child({box.x, box.y, box.width, box.height}, CURSOR_HAND, MOUSE_LEFTSINGLE, handler);
}

struct ClockChain {
    ELEMENT_STATIC_IMAGE dial;
    ELEMENT_HEADER* elements[2];  // the gauge header's element list
    ELEMENT_ICON markings;
    ELEMENT_HEADER* markings_list[2];
    ELEMENT_ICON window;
    ELEMENT_HEADER* window_list[2];
    ELEMENT_NEEDLE hands[kMaxHands];
    ELEMENT_HEADER* hand_lists[kMaxHands][2];
    ELEMENT_ICON bezel;
    ELEMENT_HEADER* bezel_list[2];
    MOUSERECT mouse_rects[6];

    constexpr ClockChain(const ClockKind& k, const ClockCallbacks& cb, GAUGEHDR* gauge)
        : dial(static_image(picture(k.face.background, {0, 0}, FLAGS_PLAIN), gauge, markings_list)),
          elements{&dial.header, nullptr},
          markings(icon(picture(k.markings, {0, 0}, FLAGS_LUMINOUS), {0, 1, nullptr}, gauge, window_list)),
          markings_list{&markings.header, nullptr},
          window(icon(picture(k.face.window_images, k.face.window, FLAGS_PLAIN), {0, 3, cb.window_image}, gauge,
                      hand_lists[0])),
          window_list{&window.header, nullptr},
          hands{},
          hand_lists{},
          bezel(icon(picture(k.face.bezel, {0, 0}, FLAGS_PLAIN), {0, 1, nullptr}, gauge, nullptr)),
          bezel_list{&bezel.header, nullptr},
          mouse_rects{mouse_parent(),
                      hand_cursor_box(k.face.right_knob, cb.stopwatch_knob),
                      hand_cursor_box(k.face.left_knob, cb.flight_knob),
                      hand_cursor_box(k.face.centre, cb.centre_click),
                      mouse_end_parent(),
                      mouse_end_of_list()}
    {
        for (uint32_t i = 0; i < k.hand_count(); ++i) {
            const ClockHand h = k.hand(i);
            ELEMENT_HEADER** next = i + 1 < k.hand_count()     ? hand_lists[i + 1]
                                    : k.face.bezel != kNoBezel ? bezel_list
                                                               : nullptr;
            const ElementPlacement placement = {h.bitmap.id, {h.on_dial.x, h.on_dial.y}, {h.in_bitmap.x, h.in_bitmap.y},
                                                FLAGS_LUMINOUS_ROTATED};
            hands[i] = needle(placement, {h.token, cb.hand_angles[i]}, gauge, next);
            hand_lists[i][0] = &hands[i].header;
        }
    }
};

constexpr uint32_t kClockWidthMm = 110;

constexpr GAUGEHDR clock_header(const ClockKind& k, ClockChain& chain, const ClockCallbacks& cb)
{
    return gauge_header(GAUGE_HEADER_VERSION_700, k.name, chain.elements, kClockWidthMm, chain.mouse_rects,
                        cb.pre_update);
}

constexpr ClockCallbacks kClockCallbacks = callbacks_of<clock_state, kClock>();
constexpr ClockCallbacks kClockMCallbacks = callbacks_of<clock_m_state, kClockM>();
constexpr ClockCallbacks kClockM1Callbacks = callbacks_of<clock_m_1_state, kClockM1>();

constinit ClockChain clock_chain{kClock, kClockCallbacks, &clock_gauge};
constinit ClockChain clock_m_chain{kClockM, kClockMCallbacks, &clock_m_gauge};
constinit ClockChain clock_m_1_chain{kClockM1, kClockM1Callbacks, &clock_m_1_gauge};

}  // namespace

constinit GAUGEHDR clock_gauge = clock_header(kClock, clock_chain, kClockCallbacks);
constinit GAUGEHDR clock_m_gauge = clock_header(kClockM, clock_m_chain, kClockMCallbacks);
constinit GAUGEHDR clock_m_1_gauge = clock_header(kClockM1, clock_m_1_chain, kClockM1Callbacks);
