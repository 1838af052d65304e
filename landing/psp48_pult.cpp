// PSP48_Pult: control panel of the course and glide-slope indicator. Four
// frequency drums, a down and an up click area below the drums for the
// megahertz and for the fractional digits, a power switch and three test
// buttons.
//
// Reads: token 24, navigation receiver frequency, 32-bit BCD in the low 16
//        bits without the leading 1 (0x1010 = 110.10 MHz), every frame.
// Sends: 65640 / 65641 megahertz down / up, 65642 / 65643 fraction down / up,
//        value 0.
// Owns:  the power switch and the self-test state read by PSP-48
//        (psp48_state.h), the frequency digits and code.
//
// Self-test: with the power on and the receiver on 110.10 or 110.30 MHz, a
// test button drives both bars of PSP-48 to its test position and retracts
// both flags for 12 frames of this gauge (restarted by every repetition while
// the button is held).
//
// The host's services are called through the service table directly.
#include "frame/host_tokens.h"
#include "frame/key_event_click.h"
#include "frame/key_events.h"
#include "frame/records.h"
#include "landing/landing_gauges.h"
#include "landing/landing_scale.h"
#include "landing/psp48_state.h"

int psp_power_switch = 0;
int psp_bus_power = 1;
int32_t psp_test_frames = 0;
int psp_test_left = 0;
int psp_test_middle = 0;
int psp_test_right = 0;

namespace {

constexpr int32_t kTestFrames = 12;
constexpr int kTestFrequencyLow = 1010;   // 110.10 MHz
constexpr int kTestFrequencyHigh = 1030;  // 110.30 MHz


MODULE_VAR nav_frequency_var = module_var(host_token::kNavFrequency);
int8_t frequency_digits[4] = {0, 0, 0, 0};  // tens, units, tenths, hundredths of MHz
int frequency_code = 0;                     // the four digits as a decimal number: 1010 for 110.10

// --- Gauge callback ----------------------------------------------------------

void GAUGE_CALL pult_gauge_callback(GAUGEHDR*, int32_t service_id, uintptr_t)
{
    if (service_id != PANEL_SERVICE_PRE_UPDATE)
        return;
    if (psp_test_frames > 0) {
        --psp_test_frames;
        if (psp_test_frames == 0) {
            psp_test_left = 0;
            psp_test_middle = 0;
            psp_test_right = 0;
        }
    }
    host_services()->lookup_var(&nav_frequency_var);
    const uint32_t code = nav_frequency_var.var_value.d;
    for (int k = 0; k < 4; ++k)
        frequency_digits[k] = static_cast<int8_t>((code >> (12 - 4 * k)) & 0xF);
    frequency_code = frequency_digits[0] * 1000 + frequency_digits[1] * 100 + frequency_digits[2] * 10 +
                     frequency_digits[3];
}

// --- Element callbacks -------------------------------------------------------

template <int Digit>
double GAUGE_CALL drum_cb(ELEMENT_MOVING_IMAGE*)
{
    return frequency_digits[Digit] * landing_scale::kDrumValuePerDigit;
}

double GAUGE_CALL switch_icon_cb(ELEMENT_ICON*) { return psp_power_switch; }

// --- Mouse handlers ----------------------------------------------------------

constexpr MOUSE_FUNCTION whole_down_click = key_event_click<key_event::kNavWholeDown>;
constexpr MOUSE_FUNCTION whole_up_click = key_event_click<key_event::kNavWholeUp>;
constexpr MOUSE_FUNCTION fraction_down_click = key_event_click<key_event::kNavFractionDown>;
constexpr MOUSE_FUNCTION fraction_up_click = key_event_click<key_event::kNavFractionUp>;

BOOL32 GAUGE_CALL switch_click(MOUSECALLBACK*, uint32_t)
{
    psp_power_switch = psp_power_switch == 0 ? 1 : 0;
    return 1;
}

// One handler per test button; each sets its own flag.
template <int* TestFlag>
BOOL32 GAUGE_CALL test_click(MOUSECALLBACK*, uint32_t)
{
    const bool test_frequency = frequency_code == kTestFrequencyHigh || frequency_code == kTestFrequencyLow;
    if (test_frequency && psp_bus_power * psp_power_switch == 1) {
        psp_test_frames = kTestFrames;
        *TestFlag = 1;
    }
    return 1;
}

}  // namespace

// --- Records -------------------------------------------------------------------

namespace {

using namespace landing_scale;

// Element chain, from the top layer down to the panel face.
ELEMENT_ICON power_switch = icon({kSwitchOffBitmap, {46, 127}, {0, 0}, FLAGS_PLAIN}, {0, 2, switch_icon_cb},
                                 &psp48_pult_gauge, nullptr);
ELEMENT_HEADER* power_switch_list[] = {&power_switch.header, nullptr};

//                                        bitmap              position                      flags
ELEMENT_MOVING_IMAGE first_drum = moving_image({kDrumBitmap, {kDrumLeftPx[0], kDrumTopPx}, {0, 0}, FLAGS_LUMINOUS},
                                               {0, 0, 0, nullptr}, {0, 0, kDrumValueRange, drum_cb<0>},
                                               &psp48_pult_gauge, power_switch_list);
ELEMENT_HEADER* first_drum_list[] = {&first_drum.header, nullptr};
ELEMENT_MOVING_IMAGE second_drum = moving_image({kDrumBitmap, {kDrumLeftPx[1], kDrumTopPx}, {0, 0}, FLAGS_LUMINOUS},
                                                {0, 0, 0, nullptr}, {0, 0, kDrumValueRange, drum_cb<1>},
                                                &psp48_pult_gauge, first_drum_list);
ELEMENT_HEADER* second_drum_list[] = {&second_drum.header, nullptr};
ELEMENT_MOVING_IMAGE third_drum = moving_image({kDrumBitmap, {kDrumLeftPx[2], kDrumTopPx}, {0, 0}, FLAGS_LUMINOUS},
                                               {0, 0, 0, nullptr}, {0, 0, kDrumValueRange, drum_cb<2>},
                                               &psp48_pult_gauge, second_drum_list);
ELEMENT_HEADER* third_drum_list[] = {&third_drum.header, nullptr};
ELEMENT_MOVING_IMAGE fourth_drum = moving_image({kFourthDrumBitmap, {kDrumLeftPx[3], kDrumTopPx}, {0, 0}, FLAGS_LUMINOUS},
                                                {0, 0, 0, nullptr}, {0, 0, kDrumValueRange, drum_cb<3>},
                                                &psp48_pult_gauge, third_drum_list);
ELEMENT_HEADER* fourth_drum_list[] = {&fourth_drum.header, nullptr};

ELEMENT_ICON legends = icon({kPultLegendBitmap, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &psp48_pult_gauge,
                            fourth_drum_list);
ELEMENT_HEADER* legends_list[] = {&legends.header, nullptr};

ELEMENT_STATIC_IMAGE panel_face = static_image({kPultFaceBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, &psp48_pult_gauge,
                                               legends_list);
ELEMENT_HEADER* panel_face_list[] = {&panel_face.header, nullptr};

MOUSERECT pult_mouse_rects[] = {
    mouse_parent(),
    //           box (x, y, w, h)     cursor            flags                    handler
    mouse_child({156, 82, 28, 28}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, whole_down_click),
    mouse_child({184, 82, 28, 28}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, whole_up_click),
    mouse_child({212, 82, 28, 28}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, fraction_down_click),
    mouse_child({240, 82, 28, 28}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, fraction_up_click),
    mouse_child({37, 124, 34, 60}, CURSOR_HAND, MOUSE_LEFTSINGLE, switch_click),
    mouse_child({122, 129, 40, 40}, CURSOR_HAND, MOUSE_LEFTSINGLE_REPEAT, test_click<&psp_test_left>),
    mouse_child({191, 129, 40, 40}, CURSOR_HAND, MOUSE_LEFTSINGLE_REPEAT, test_click<&psp_test_middle>),
    mouse_child({259, 129, 40, 40}, CURSOR_HAND, MOUSE_LEFTSINGLE_REPEAT, test_click<&psp_test_right>),
    mouse_end_parent(),
    mouse_end_of_list(),
};

}  // namespace

GAUGEHDR psp48_pult_gauge = gauge_header(GAUGE_HEADER_VERSION_800, "PSP48_Pult", panel_face_list, 160,
                                         pult_mouse_rects, pult_gauge_callback);
