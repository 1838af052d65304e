// COM_1: the control head of the VHF communication radio. Four digit drums
// show the host's COM frequency (1xx.xx MHz, the leading 1 printed on the
// face); the left knob tunes whole megahertz, the right knob the decimals;
// a two-position switch changes only its own picture. No power condition.
//
// Reads:  token 23, COM frequency, 32-bit BCD in the value's first four
//         bytes: tens of MHz, units, tenths, hundredths from the top nibble
//         of the low 16 bits down (0x2345 is 123.45 MHz).
// Sends:  65636 whole MHz down, 65637 whole MHz up, 65638 fraction down,
//         65639 fraction up (value 0), once per click and again while held.
// Owns:   com_tens, com_units, com_tenths, com_hundredths, com_switch.
#include "com_radio/com_radio_gauges.h"
#include "com_radio/com_radio_scale.h"

#include "frame/host_tokens.h"
#include "frame/key_event_click.h"
#include "frame/key_events.h"
#include "frame/records.h"

using namespace com_radio_scale;

namespace {

// ---------------------------------------------------------------------------
// State

MODULE_VAR com_frequency_var = module_var(host_token::kComFrequency);
int com_tens = 1;
int com_units = 2;
int com_tenths = 3;
int com_hundredths = 4;
int com_switch = 1;

// ---------------------------------------------------------------------------
// Callbacks and handlers

// The drums take the frequency's nibbles as they are: a nibble above 9 is
// passed on beyond the drum's 0 to 10 range.
void GAUGE_CALL com_gauge_callback(GAUGEHDR*, int32_t service, uintptr_t)
{
    if (service != PANEL_SERVICE_PRE_UPDATE)
        return;
    host_lookup_var(&com_frequency_var);
    const uint32_t v = com_frequency_var.var_value.d;
    com_tens = static_cast<int>((v >> 12) & 0xF);
    com_units = static_cast<int>((v >> 8) & 0xF);
    com_tenths = static_cast<int>((v >> 4) & 0xF);
    com_hundredths = static_cast<int>(v & 0xF);
}

double GAUGE_CALL com_drum_x_cb(ELEMENT_MOVING_IMAGE*) { return 0; }
double GAUGE_CALL com_tens_cb(ELEMENT_MOVING_IMAGE*) { return com_tens; }
double GAUGE_CALL com_units_cb(ELEMENT_MOVING_IMAGE*) { return com_units; }
double GAUGE_CALL com_tenths_cb(ELEMENT_MOVING_IMAGE*) { return com_tenths; }
double GAUGE_CALL com_hundredths_cb(ELEMENT_MOVING_IMAGE*) { return com_hundredths; }
double GAUGE_CALL com_switch_image_cb(ELEMENT_ICON*) { return com_switch; }

constexpr MOUSE_FUNCTION com_whole_down_click = key_event_click<key_event::kComWholeDown>;
constexpr MOUSE_FUNCTION com_whole_up_click = key_event_click<key_event::kComWholeUp>;
constexpr MOUSE_FUNCTION com_fraction_down_click = key_event_click<key_event::kComFractionDown>;
constexpr MOUSE_FUNCTION com_fraction_up_click = key_event_click<key_event::kComFractionUp>;

BOOL32 GAUGE_CALL com_switch_click(MOUSECALLBACK*, uint32_t)
{
    com_switch = 1 - com_switch;
    return 1;
}

// ---------------------------------------------------------------------------
// Records

FAILURE_RECORD com_drum_failures[] = {{20, 1, nullptr}, {9, 0, nullptr}, {0, 0, nullptr}};

constexpr MovingAxis drum_x{0, 0, 1, com_drum_x_cb};
constexpr MovingAxis drum_y(MOVING_IMAGE_UPDATE_CALLBACK digit_cb)
{
    return MovingAxis{0, kDrumValueMin, kDrumValueMax, digit_cb};
}
constexpr ElementPlacement drum_at(int32_t x)
{
    return ElementPlacement{kDrumBitmap, {x, kDrumYPx}, {0, 0}, FLAGS_LUMINOUS};
}

ELEMENT_ICON com_switch_icon = icon({kSwitchBitmap, {kSwitchXPx, kSwitchYPx}, {0, 0}, FLAGS_LUMINOUS},
                                    {0, 2, com_switch_image_cb}, &com_1_gauge, nullptr);
ELEMENT_HEADER* com_switch_list[] = {&com_switch_icon.header, nullptr};
ELEMENT_MOVING_IMAGE com_tens_drum =
    moving_image(drum_at(kDrumTensXPx), drum_x, drum_y(com_tens_cb), &com_1_gauge, com_switch_list);
ELEMENT_HEADER* com_tens_list[] = {&com_tens_drum.header, nullptr};
ELEMENT_MOVING_IMAGE com_units_drum =
    moving_image(drum_at(kDrumUnitsXPx), drum_x, drum_y(com_units_cb), &com_1_gauge, com_tens_list);
ELEMENT_HEADER* com_units_list[] = {&com_units_drum.header, nullptr};
ELEMENT_MOVING_IMAGE com_tenths_drum =
    moving_image(drum_at(kDrumTenthsXPx), drum_x, drum_y(com_tenths_cb), &com_1_gauge, com_units_list);
ELEMENT_HEADER* com_tenths_list[] = {&com_tenths_drum.header, nullptr};
ELEMENT_MOVING_IMAGE com_hundredths_drum = moving_image(drum_at(kDrumHundredthsXPx), drum_x,
                                                        drum_y(com_hundredths_cb), &com_1_gauge, com_tenths_list,
                                                        com_drum_failures);
ELEMENT_HEADER* com_hundredths_list[] = {&com_hundredths_drum.header, nullptr};
ELEMENT_ICON com_face_luminous = icon({kFaceLuminousBitmap, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr},
                                      &com_1_gauge, com_hundredths_list);
ELEMENT_HEADER* com_face_luminous_list[] = {&com_face_luminous.header, nullptr};
ELEMENT_STATIC_IMAGE com_face = static_image({kFaceBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, &com_1_gauge, com_face_luminous_list);
ELEMENT_HEADER* com_1_elements[] = {&com_face.header, nullptr};

MOUSERECT com_1_mouse[] = {
    mouse_parent(),
    mouse_child({56, 76, 40, 70}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, com_whole_down_click),
    mouse_child({96, 76, 40, 70}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, com_whole_up_click),
    mouse_child({272, 76, 40, 70}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, com_fraction_down_click),
    mouse_child({312, 76, 40, 70}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, com_fraction_up_click),
    mouse_child({232, 114, 34, 70}, CURSOR_HAND, MOUSE_LEFTSINGLE, com_switch_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

}  // namespace

GAUGEHDR com_1_gauge =
    gauge_header(GAUGE_HEADER_VERSION_700, "COM_1", com_1_elements, 200, com_1_mouse, com_gauge_callback);
