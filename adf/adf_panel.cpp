// The ADF's controls:
//   ADF        control panel: two frequency channels of three dials each
//              (hundreds 2-12, tens and units of kHz), mode knob (off,
//              compass, antenna, loop), spring-loaded loop switch, telephone/
//              telegraph switch, tuning meter, a green lamp per channel;
//   AdfExtKey  channel key (left: channel 1, right: channel 2);
//   AZS_ARK    the ADF's breaker.
//
// Reads:  token 1 tick counter (tick_var) for the loop switch's return.
// Sends:  every frame while the receiver is on, the selected channel's
//         frequency word: event 66122 below 1000 kHz, 66123 from 1000 kHz
//         (the thousands digit is not in the word).
// Owns:   the six frequency digits, the channel and its key, the loop
//         switch lever and its release tick.
// Writes: adf_mode, adf_audio_switch, adf_loop_released, adf_breaker,
//         adf_pointer_angle (loop switch). Reads adf_receiver_on,
//         adf_tuning_angle, adf_operable, radio_power, bus_power.
#include "adf/adf_gauges.h"
#include "adf/adf_scale.h"
#include "adf/adf_state.h"
#include "compass/adf_pointer.h"
#include "frame/key_events.h"
#include "frame/records.h"
#include "frame/breaker_records.h"
#include "frame/panel_power.h"

// ---------------------------------------------------------------------------
// State

namespace {

// The digits stay separate numbers, and the hundreds digit also carries the thousands: 1299 kHz is
// hundreds 12, tens 9, units 9.
uint32_t adf1_hundreds = 4, adf1_tens = 5, adf1_units = 6;  // 456 kHz
uint32_t adf2_hundreds = 4, adf2_tens = 1, adf2_units = 4;  // 414 kHz
// Must agree with adf_channel_key: 0 goes with lever image 0, 1 with image 2.
// adf_channel_key_click changes the two together; the frequency word and the lamps read this one,
// the key's lever the other.
int adf_channel = 1;       // 0 channel 1, 1 channel 2
int adf_channel_key = 2;   // lever image: 0 left, 2 right
int adf_loop_switch = 1;   // lever image: 0 left, 1 centre, 2 right
// The last tick at which the loop switch still stays over. Each loop switch click moves it
// forward, and adf_loop_switch_cb compares the tick counter with it.
double adf_loop_release_tick = 0;

constexpr double kLoopHoldTicks = 12.0;
constexpr uint32_t kMaxDigit = 9;
// With tens and units from 0 to 9, these limits let the dials set 200 to 1299 kHz.
constexpr uint32_t kMinHundreds = 2, kMaxHundreds = 12;
constexpr uint32_t kMaxMode = 3;

}  // namespace

// Four BCD digits from the top nibble down: hundreds mod 10, tens, units, 0.
uint32_t adf_frequency_word(uint32_t hundreds, uint32_t tens, uint32_t units)
{
    // The sum places one digit per nibble and the last factor of 16 moves all three up, leaving
    // the zero nibble. For 12, 9, 9 it is 2 * 256 + 9 * 16 + 9 = 665 (0x299), then 0x2990. Tens
    // and units must be 0 to 9, since only the hundreds are reduced here.
    return ((hundreds % 10u) * 256u + tens * 16u + units) * 16u;
}

namespace {

// ---------------------------------------------------------------------------
// Gauge callback

void GAUGE_CALL adf_gauge_callback(GAUGEHDR*, int32_t service, uintptr_t)
{
    switch (service) {
    case PANEL_SERVICE_CONNECT_TO_WINDOW:
        // The mode variable starts at 1 in the receiver, so connecting the gauge sets it to off.
        // adf_receiver_on follows when adf_mode_update next decodes the mode.
        adf_mode = 0;
        break;
    case PANEL_SERVICE_PRE_UPDATE: {
        // adf_receiver_on is decoded from the mode in GIK_2K2's pre-update, so a turn of the mode
        // knob counts here once that step has run.
        if (adf_receiver_on == 0)
            break;
        const bool first = adf_channel == 0;
        const uint32_t hundreds = first ? adf1_hundreds : adf2_hundreds;
        // The word is built again each frame from the digits of the selected channel, so a dial
        // click or a channel change needs no event of its own; the next pre-update sends it.
        const uint32_t word = first ? adf_frequency_word(adf1_hundreds, adf1_tens, adf1_units)
                                    : adf_frequency_word(adf2_hundreds, adf2_tens, adf2_units);
        // The event tells apart what the word cannot: 299 kHz and 1299 kHz both give 0x2990.
        // Hundreds of 10 to 12 take the event for 1000 kHz and up.
        host_trigger_key_event(hundreds > 9u ? key_event::kAdfFrequencyFrom1000 : key_event::kAdfFrequencyBelow1000, word);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Element callbacks

double GAUGE_CALL adf1_hundreds_cb(ELEMENT_NEEDLE*) { return adf1_hundreds * adf_scale::kHundredsDegPerStep; }
// The dial's angle is the digit times 25 degrees, so the highest setting, 12, stands at 300
// degrees and no two settings share an angle.
double GAUGE_CALL adf2_hundreds_cb(ELEMENT_NEEDLE*) { return adf2_hundreds * adf_scale::kHundredsDegPerStep; }
// The tens knob and the tens dial under it share this callback and so turn together; digit 5 puts
// both at 150 degrees.
double GAUGE_CALL adf1_tens_cb(ELEMENT_NEEDLE*) { return adf1_tens * adf_scale::kTensDegPerStep; }
double GAUGE_CALL adf2_tens_cb(ELEMENT_NEEDLE*) { return adf2_tens * adf_scale::kTensDegPerStep; }
double GAUGE_CALL adf1_units_cb(ELEMENT_NEEDLE*) { return adf1_units * adf_scale::kUnitsDegPerStep; }
double GAUGE_CALL adf2_units_cb(ELEMENT_NEEDLE*) { return adf2_units * adf_scale::kUnitsDegPerStep; }
// The knob runs from 0 degrees at off to 90 degrees at loop, mode 3.
double GAUGE_CALL adf_mode_knob_cb(ELEMENT_NEEDLE*) { return adf_mode * adf_scale::kModeDegPerStep; }
// The angle is ready for drawing: adf_signal_update has already limited the meter reading and
// added the -150 degree zero position.
double GAUGE_CALL adf_tuning_cb(ELEMENT_NEEDLE*) { return adf_tuning_angle; }

// A lamp lights (image 0) when its channel is selected, the breaker closed
// and the receiver on; otherwise it shows no image (-1).
double adf_lamp_image(int channel)
{
    if (adf_channel != channel)
        return -1.0;
    // With all four factors 1 the product is 1 and the image 0; a single 0 among them gives -1.
    // The lamp depends on bus_power, while the loop switch below uses radio_power.
    return adf_breaker * adf_operable * bus_power * adf_receiver_on - 1;
}
double GAUGE_CALL adf_lamp1_cb(ELEMENT_ICON*) { return adf_lamp_image(0); }
double GAUGE_CALL adf_lamp2_cb(ELEMENT_ICON*) { return adf_lamp_image(1); }

// The switch's values 0 and 2 serve directly as image numbers, so changing them would change the
// picture as well as the receiver's test for telegraph.
double GAUGE_CALL adf_audio_switch_cb(ELEMENT_ICON*) { return adf_audio_switch; }
double GAUGE_CALL adf_channel_key_cb(ELEMENT_ICON*) { return adf_channel_key; }
// The breaker flag is 0 or 1, but the lever's end positions are images 0 and 2, hence the mapping.
double GAUGE_CALL adf_breaker_image_cb(ELEMENT_ICON*) { return adf_breaker != 0 ? 2.0 : 0.0; }

// The loop switch springs back to centre once no click came for more than
// 12 ticks, and tracking resumes.
double GAUGE_CALL adf_loop_switch_cb(ELEMENT_ICON*)
{
    // tick_var is shared with the receiver's steps and holds the value of its last lookup, so it
    // is looked up again before the comparison.
    host_lookup_var(&tick_var);
    // The comparison is strict: a last click at tick 100 sets the release tick to 112, the lever
    // still stays over at 112 and centres at 113. The lever and its luminous layer both call this;
    // a second call in the same tick changes nothing more.
    if (tick_var.var_value.n > adf_loop_release_tick) {
        adf_loop_switch = 1;
        // adf_track_step and adf_wander_step multiply by this flag, so setting it to 1 lets them
        // move the pointer again. In this file it is set back nowhere else, so the release depends
        // on this callback running.
        adf_loop_released = 1;
    }
    return adf_loop_switch;
}

// ---------------------------------------------------------------------------
// Mouse handlers

void digit_up(uint32_t& digit)
{
    // The digit stops at 9: it neither wraps to 0 nor carries into the next dial.
    digit += 1;
    if (digit > kMaxDigit)
        digit = kMaxDigit;
}

void digit_down(uint32_t& digit)
{
    // The digit is unsigned, so the test must come before the subtraction; 0 - 1 would wrap to
    // 4294967295 instead of going negative.
    if (digit > 0)
        digit -= 1;
}

void hundreds_up(uint32_t& hundreds)
{
    // The hundreds have only this upward step, so they wrap from 12 to 2 to keep every setting
    // within reach. Going from 4 to 3 takes ten clicks: eight up to 12, one to 2 and one to 3.
    hundreds += 1;
    if (hundreds > kMaxHundreds)
        hundreds = kMinHundreds;
}

// The digit handlers only change their digit. The element callbacks turn it into dial angles and
// adf_gauge_callback into the frequency word, so nothing has to be redrawn or sent here.
BOOL32 GAUGE_CALL adf1_tens_up_click(MOUSECALLBACK*, uint32_t) { digit_up(adf1_tens); return 1; }
BOOL32 GAUGE_CALL adf1_tens_down_click(MOUSECALLBACK*, uint32_t) { digit_down(adf1_tens); return 1; }
BOOL32 GAUGE_CALL adf1_hundreds_click(MOUSECALLBACK*, uint32_t) { hundreds_up(adf1_hundreds); return 1; }
BOOL32 GAUGE_CALL adf1_units_up_click(MOUSECALLBACK*, uint32_t) { digit_up(adf1_units); return 1; }
BOOL32 GAUGE_CALL adf1_units_down_click(MOUSECALLBACK*, uint32_t) { digit_down(adf1_units); return 1; }
// Channel 2's digits can be set while channel 1 is selected, and the other way round; the new
// value is sent once its channel is the selected one and the receiver is on.
BOOL32 GAUGE_CALL adf2_tens_up_click(MOUSECALLBACK*, uint32_t) { digit_up(adf2_tens); return 1; }
BOOL32 GAUGE_CALL adf2_tens_down_click(MOUSECALLBACK*, uint32_t) { digit_down(adf2_tens); return 1; }
BOOL32 GAUGE_CALL adf2_hundreds_click(MOUSECALLBACK*, uint32_t) { hundreds_up(adf2_hundreds); return 1; }
BOOL32 GAUGE_CALL adf2_units_up_click(MOUSECALLBACK*, uint32_t) { digit_up(adf2_units); return 1; }
BOOL32 GAUGE_CALL adf2_units_down_click(MOUSECALLBACK*, uint32_t) { digit_down(adf2_units); return 1; }

BOOL32 GAUGE_CALL adf_mode_up_click(MOUSECALLBACK*, uint32_t)
{
    // The mode stops at 3 instead of wrapping, so the knob goes from off to loop through compass
    // and antenna, one click each. The receiver's flags change later, in adf_mode_update.
    adf_mode += 1;
    if (adf_mode > kMaxMode)
        adf_mode = kMaxMode;
    return 1;
}

BOOL32 GAUGE_CALL adf_mode_down_click(MOUSECALLBACK*, uint32_t)
{
    // adf_mode is unsigned, so off must be tested before subtracting, or it would wrap to a huge
    // value that adf_mode_update would decode as antenna.
    if (adf_mode > 0)
        adf_mode -= 1;
    return 1;
}

// Holds the loop switch to one side for 12 more ticks and turns the pointer
// one degree that way while the receiver is on and powered.
void loop_switch_click(int lever, int direction)
{
    host_lookup_var(&tick_var);
    // Each further click moves the release tick on from the current tick, so the repeated clicks
    // of a held mouse button keep the lever over.
    adf_loop_release_tick = tick_var.var_value.n + kLoopHoldTicks;
    // The product of the flags is itself the step in degrees: 1 when all are 1, 0 when one is 0.
    // Without power the lever still moves, but the pointer stays where it is.
    const int powered = adf_receiver_on * adf_breaker * radio_power * adf_operable;
    adf_loop_switch = lever;
    // Clearing the flag stops adf_track_step and adf_wander_step, which would otherwise move the
    // pointer while it is being turned by hand.
    adf_loop_released = 0;
    if (direction > 0) {
        adf_pointer_angle += powered;
        // Keeps the angle within -180 to 180: a step from 180 gives 181, which becomes -179.
        // Exactly 180 is left alone.
        if (adf_pointer_angle > 180.0)
            adf_pointer_angle -= 360.0;
    } else {
        adf_pointer_angle -= powered;
        // The mirror case: a step from -180 gives -181, which becomes 179.
        if (adf_pointer_angle < -180.0)
            adf_pointer_angle += 360.0;
    }
}

// The lever image and the turning direction go together: image 0 with a negative step, image 2
// with a positive one.
BOOL32 GAUGE_CALL adf_loop_left_click(MOUSECALLBACK*, uint32_t) { loop_switch_click(0, -1); return 1; }
BOOL32 GAUGE_CALL adf_loop_right_click(MOUSECALLBACK*, uint32_t) { loop_switch_click(2, +1); return 1; }

BOOL32 GAUGE_CALL adf_audio_switch_click(MOUSECALLBACK*, uint32_t)
{
    // Switches between the two end positions and skips image 1. At 0 adf_signal_update can turn
    // the station audio on; at 2 it sends 0.
    adf_audio_switch = adf_audio_switch == 0 ? 2 : 0;
    return 1;
}

BOOL32 GAUGE_CALL adf_channel_key_click(MOUSECALLBACK*, uint32_t)
{
    // The lever image decides the branch, and each branch writes both variables so that the
    // picture and the selected channel cannot drift apart.
    if (adf_channel_key == 0) {
        adf_channel_key = 2;
        adf_channel = 1;
    } else {
        adf_channel_key = 0;
        adf_channel = 0;
    }
    return 1;
}

BOOL32 GAUGE_CALL adf_breaker_click(MOUSECALLBACK*, uint32_t)
{
    // The value must be exactly 0 or 1: the receiver multiplies it into its power product, and
    // adf_track_step moves the pointer only when its whole product equals 1.
    adf_breaker = adf_breaker == 0 ? 1 : 0;
    return 1;
}

// ---------------------------------------------------------------------------
// Records: ADF, the element chain from the top layer down to the background

FAILURE_RECORD adf2_hundreds_failures[] = {{21, 1, nullptr}, {5, 1, nullptr}, {0, 0, nullptr}};
// The closing zero entry ends the list.
FAILURE_RECORD adf_tuning_failures[] = {{20, 1, nullptr}, {13, 1, nullptr}, {0, 0, nullptr}};

// The chain is built backwards: lamp 2 is its end and has no list, and each later element takes
// the list holding the element defined just before it. To add a layer, define it between two
// neighbours and give its own list to the later one.
ELEMENT_ICON adf_lamp2 = icon({13669, {230, 131}, {0, 0}, FLAGS_BRIGHT}, {0, 1, adf_lamp2_cb}, &adf_gauge, nullptr);
ELEMENT_HEADER* adf_lamp2_list[] = {&adf_lamp2.header, nullptr};
ELEMENT_ICON adf_lamp1 = icon({13669, {45, 131}, {0, 0}, FLAGS_BRIGHT}, {0, 1, adf_lamp1_cb}, &adf_gauge, adf_lamp2_list);
ELEMENT_HEADER* adf_lamp1_list[] = {&adf_lamp1.header, nullptr};
// The luminous layer shares position, image count and callback with the plain lever below it, so
// both show the same lever position; a change to one must be made to the other.
ELEMENT_ICON adf_audio_switch_luminous =
    icon({8496, {16, 82}, {0, 0}, FLAGS_LUMINOUS}, {0, 3, adf_audio_switch_cb}, &adf_gauge, adf_lamp1_list);
ELEMENT_HEADER* adf_audio_switch_luminous_list[] = {&adf_audio_switch_luminous.header, nullptr};
ELEMENT_ICON adf_audio_switch_lever =
    icon({8464, {16, 82}, {0, 0}, FLAGS_PLAIN}, {0, 3, adf_audio_switch_cb}, &adf_gauge, adf_audio_switch_luminous_list);
ELEMENT_HEADER* adf_audio_switch_lever_list[] = {&adf_audio_switch_lever.header, nullptr};
ELEMENT_ICON adf_loop_switch_luminous =
    icon({9893, {282, 21}, {0, 0}, FLAGS_LUMINOUS}, {0, 3, adf_loop_switch_cb}, &adf_gauge, adf_audio_switch_lever_list);
ELEMENT_HEADER* adf_loop_switch_luminous_list[] = {&adf_loop_switch_luminous.header, nullptr};
ELEMENT_ICON adf_loop_switch_lever =
    icon({9882, {282, 21}, {0, 0}, FLAGS_PLAIN}, {0, 3, adf_loop_switch_cb}, &adf_gauge, adf_loop_switch_luminous_list);
ELEMENT_HEADER* adf_loop_switch_lever_list[] = {&adf_loop_switch_lever.header, nullptr};
ELEMENT_NEEDLE adf_mode_knob =
    needle({13712, {231, 64}, {23, 23}, FLAGS_ROTATED}, {0, adf_mode_knob_cb}, &adf_gauge, adf_loop_switch_lever_list);
ELEMENT_HEADER* adf_mode_knob_list[] = {&adf_mode_knob.header, nullptr};
// Channel 1's dials, knobs and lamp sit 185 pixels left of channel 2's: 324 and 139 here, 231 and
// 46 for the units, 230 and 45 for the lamps. The mouse rectangles keep the same distance.
ELEMENT_NEEDLE adf2_tens_knob =
    needle({13696, {324, 189}, {39, 39}, FLAGS_ROTATED}, {0, adf2_tens_cb}, &adf_gauge, adf_mode_knob_list);
ELEMENT_HEADER* adf2_tens_knob_list[] = {&adf2_tens_knob.header, nullptr};
ELEMENT_NEEDLE adf1_tens_knob =
    needle({13696, {139, 189}, {39, 39}, FLAGS_ROTATED}, {0, adf1_tens_cb}, &adf_gauge, adf2_tens_knob_list);
ELEMENT_HEADER* adf1_tens_knob_list[] = {&adf1_tens_knob.header, nullptr};
ELEMENT_NEEDLE adf2_units_index =
    needle({13680, {231, 189}, {16, 2}, FLAGS_LUMINOUS_ROTATED}, {0, adf2_units_cb}, &adf_gauge, adf1_tens_knob_list);
ELEMENT_HEADER* adf2_units_index_list[] = {&adf2_units_index.header, nullptr};
ELEMENT_NEEDLE adf1_units_index =
    needle({13680, {46, 189}, {16, 2}, FLAGS_LUMINOUS_ROTATED}, {0, adf1_units_cb}, &adf_gauge, adf2_units_index_list);
ELEMENT_HEADER* adf1_units_index_list[] = {&adf1_units_index.header, nullptr};
ELEMENT_ICON adf_face_luminous =
    icon({13653, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &adf_gauge, adf1_units_index_list);
ELEMENT_HEADER* adf_face_luminous_list[] = {&adf_face_luminous.header, nullptr};
ELEMENT_ICON adf_face = icon({13637, {0, 0}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &adf_gauge, adf_face_luminous_list);
ELEMENT_HEADER* adf_face_list[] = {&adf_face.header, nullptr};
ELEMENT_NEEDLE adf_tuning_needle = needle({13621, {130, 55}, {0, 5}, FLAGS_LUMINOUS_ROTATED},
                                          {0, adf_tuning_cb, nullptr, 0, 10}, &adf_gauge, adf_face_list,
                                          adf_tuning_failures);
ELEMENT_HEADER* adf_tuning_needle_list[] = {&adf_tuning_needle.header, nullptr};
ELEMENT_NEEDLE adf2_tens_dial =
    needle({13605, {324, 189}, {41, 41}, FLAGS_LUMINOUS_ROTATED}, {0, adf2_tens_cb}, &adf_gauge, adf_tuning_needle_list);
ELEMENT_HEADER* adf2_tens_dial_list[] = {&adf2_tens_dial.header, nullptr};
// The hundreds dial has the same centre as the tens dial, which follows it in the chain and
// therefore lies on top of it.
ELEMENT_NEEDLE adf2_hundreds_dial = needle({13589, {324, 189}, {56, 56}, FLAGS_LUMINOUS_ROTATED}, {0, adf2_hundreds_cb},
                                           &adf_gauge, adf2_tens_dial_list, adf2_hundreds_failures);
ELEMENT_HEADER* adf2_hundreds_dial_list[] = {&adf2_hundreds_dial.header, nullptr};
ELEMENT_NEEDLE adf1_tens_dial = needle({13605, {139, 189}, {41, 41}, FLAGS_LUMINOUS_ROTATED}, {0, adf1_tens_cb},
                                       &adf_gauge, adf2_hundreds_dial_list);
ELEMENT_HEADER* adf1_tens_dial_list[] = {&adf1_tens_dial.header, nullptr};
ELEMENT_NEEDLE adf1_hundreds_dial = needle({13589, {139, 189}, {56, 56}, FLAGS_LUMINOUS_ROTATED}, {0, adf1_hundreds_cb},
                                           &adf_gauge, adf1_tens_dial_list);
ELEMENT_HEADER* adf1_hundreds_dial_list[] = {&adf1_hundreds_dial.header, nullptr};
ELEMENT_ICON adf_meter_scale =
    icon({13573, {95, 14}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &adf_gauge, adf1_hundreds_dial_list);
ELEMENT_HEADER* adf_meter_scale_list[] = {&adf_meter_scale.header, nullptr};
ELEMENT_STATIC_IMAGE adf_background =
    static_image({13568, {0, 0}, {0, 0}, FLAGS_PLAIN}, &adf_gauge, adf_meter_scale_list);
// Only the background is listed here; the other elements are reached from it through their lists.
ELEMENT_HEADER* adf_elements[] = {&adf_background.header, nullptr};

// Each control has a rectangle per direction. The units index goes down on its left half (x 15 to
// 45) and up on its right (48 to 78), while the tens go up above the centre and down below it.
// Only the loop switch rectangles repeat while the button is held, which is what keeps the lever
// from springing back.
MOUSERECT adf_mouse[] = {
    mouse_parent(),
    mouse_child({125, 145, 30, 40}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, adf1_tens_up_click),
    mouse_child({125, 195, 30, 40}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, adf1_tens_down_click),
    mouse_child({165, 170, 30, 40}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, adf1_hundreds_click),
    mouse_child({48, 170, 30, 90}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, adf1_units_up_click),
    mouse_child({15, 170, 30, 90}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, adf1_units_down_click),
    mouse_child({310, 145, 30, 40}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, adf2_tens_up_click),
    mouse_child({310, 195, 30, 40}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, adf2_tens_down_click),
    mouse_child({350, 170, 30, 40}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, adf2_hundreds_click),
    mouse_child({233, 170, 30, 90}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, adf2_units_up_click),
    mouse_child({200, 170, 30, 90}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, adf2_units_down_click),
    mouse_child({233, 44, 30, 40}, CURSOR_UPARROW, MOUSE_LEFTSINGLE, adf_mode_up_click),
    mouse_child({203, 44, 30, 40}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE, adf_mode_down_click),
    mouse_child({274, 20, 25, 18}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, adf_loop_left_click),
    mouse_child({299, 20, 25, 18}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, adf_loop_right_click),
    mouse_child({16, 82, 16, 34}, CURSOR_HAND, MOUSE_LEFTSINGLE, adf_audio_switch_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

// AdfExtKey
ELEMENT_ICON adf_key_lever_luminous =
    icon({9893, {17, 7}, {0, 0}, FLAGS_LUMINOUS}, {0, 3, adf_channel_key_cb}, &adf_ext_key_gauge, nullptr);
ELEMENT_HEADER* adf_key_lever_luminous_list[] = {&adf_key_lever_luminous.header, nullptr};
// The lever uses the same images as the loop switch, but adf_channel_key is only 0 or 2, so the
// centre image never shows.
ELEMENT_ICON adf_key_lever = icon({9882, {17, 7}, {0, 0}, FLAGS_PLAIN}, {0, 3, adf_channel_key_cb}, &adf_ext_key_gauge,
                                  adf_key_lever_luminous_list);
ELEMENT_HEADER* adf_key_lever_list[] = {&adf_key_lever.header, nullptr};
ELEMENT_ICON adf_key_legend =
    icon({9877, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &adf_ext_key_gauge, adf_key_lever_list);
ELEMENT_HEADER* adf_key_legend_list[] = {&adf_key_legend.header, nullptr};
ELEMENT_STATIC_IMAGE adf_key_plate =
    static_image({9872, {0, 0}, {0, 0}, FLAGS_PLAIN}, &adf_ext_key_gauge, adf_key_legend_list);
ELEMENT_HEADER* adf_ext_key_elements[] = {&adf_key_plate.header, nullptr};

// A single rectangle is enough, since each click moves the key to its other side.
MOUSERECT adf_ext_key_mouse[] = {
    mouse_parent(),
    mouse_child({0, 0, 68, 30}, CURSOR_HAND, MOUSE_LEFTSINGLE, adf_channel_key_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

// AZS_ARK
constinit BreakerChain azs_ark_chain{&azs_ark_gauge, adf_breaker_image_cb};
// The rectangle comes from the breaker helper, so only the click handler belongs to the ADF.
MOUSERECT azs_ark_mouse[] = {mouse_parent(), breaker_rectangle(adf_breaker_click), mouse_end_parent(),
                             mouse_end_of_list()};

}  // namespace

// The headers stand outside the unnamed namespace because adf_gauges.h declares them extern; the
// elements above already hold their addresses.
GAUGEHDR adf_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "ADF", adf_elements, 300, adf_mouse, adf_gauge_callback);
// The key gauge needs no service work of its own: its click changes adf_channel, which
// adf_gauge_callback reads in the next pre-update.
GAUGEHDR adf_ext_key_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "AdfExtKey", adf_ext_key_elements, 16,
                                          adf_ext_key_mouse, empty_gauge_callback);
GAUGEHDR azs_ark_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "AZS_ARK", azs_ark_chain.elements, kBreakerWidthMm,
                                      azs_ark_mouse, empty_gauge_callback);
