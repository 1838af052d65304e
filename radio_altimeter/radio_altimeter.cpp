// The radio altimeter: four gauges of panel_gauges.
//
//   RV_UM        height indicator: the height above the ground corrected for
//                pitch and bank as a beam fixed to the airframe measures it,
//                0 to 600 on the dial, -3 (the rest mark) while unpowered;
//   RV_WarnKey   warning-height knob, nine positions: off, lamp test, 50, 100,
//                150, 200, 250, 300, 400; its callback lights the lamp while
//                the indicated height is below the chosen height;
//   RV_WarnLamp  warning lamp; a lamp coming on sounds 59 frames of the
//                looping warning tone; a click mutes or unmutes it;
//   AZS_RV       breaker powering the three.
//
// Reads:  token 614 height above the ground (double, dial unit) as the
//         needles' source; token 79 bank (degrees, 0 to 360) and token 77
//         pitch (degrees) through lookup_var; bus_power and radio_power
//         (frame/panel_power.h).
// Sends:  no key events; play and stop requests to the warning sound
//         (sound/sound.h), set up at the lamp's pre-install and released at
//         its pre-kill.
// Owns:   rv_breaker, rv_indicated_height, rv_warning_setting,
//         rv_warning_lamp, rv_sound_switch, rv_lamp_previous, rv_sound_frames.
#include "radio_altimeter/radio_altimeter_gauges.h"
#include "radio_altimeter/radio_altimeter_scale.h"

#include "frame/dial_marks.h"
#include "frame/host_tokens.h"
#include "frame/records.h"
#include "frame/breaker_records.h"
#include "frame/panel_power.h"
#include "sound/sound.h"

#include <array>
#include <cmath>

using namespace radio_altimeter_scale;

namespace {

// ---------------------------------------------------------------------------
// State

int rv_breaker = 0;                 // 1 closed (powered)
double rv_indicated_height = 0;     // what the needles last showed
int rv_warning_setting = -30;       // -30 (off) to 210 in steps of 30
int rv_warning_lamp = 0;
int rv_sound_switch = 1;            // 0 muted by a click on the lamp
int rv_lamp_previous = 0;
int rv_sound_frames = 0;            // frames left in the current warning burst

MODULE_VAR bank_var = module_var(host_token::kBank);
MODULE_VAR pitch_var = module_var(host_token::kPitch);

// Degrees become radians with the factor 1/57.3 (not pi/180), as the
// instrument's correction has always been computed.
constexpr double kRadiansPerDegree = 0.017452006980802792;
constexpr double kCosineFloor = 0.01;
constexpr int kSoundBurstFrames = 60;

// ---------------------------------------------------------------------------
// RV_UM

double beam_cosine(double degrees)
{
    const double c = std::cos(degrees * kRadiansPerDegree);
    return c < kCosineFloor ? kCosineFloor : c;
}

double GAUGE_CALL rv_needle_cb(ELEMENT_NEEDLE* needle)
{
    const double h = needle->source_var.var_value.n;
    if (rv_breaker * radio_power == 0) {
        rv_indicated_height = kHeightMin;
        return kHeightMin;
    }
    host_lookup_var(&bank_var);
    const double bank = bank_var.var_value.n;
    if (bank > 89 && bank < 271)  // banked beyond the beam's reach: off scale
        return kHeightMax;
    const double cos_bank = beam_cosine(bank);
    host_lookup_var(&pitch_var);
    const double cos_pitch = beam_cosine(pitch_var.var_value.n);
    double r = h / cos_pitch / cos_bank;
    if (r > kHeightMax)
        r = kHeightMax;
    else if (r < kHeightMin)
        r = kHeightMin;
    rv_indicated_height = r;
    return r;
}

// ---------------------------------------------------------------------------
// RV_WarnKey

double GAUGE_CALL rv_knob_cb(ELEMENT_NEEDLE*) { return rv_warning_setting + kKnobAngleOffset; }

BOOL32 GAUGE_CALL rv_knob_down_click(MOUSECALLBACK*, uint32_t)
{
    rv_warning_setting -= kKnobSettingStep;
    if (rv_warning_setting < kKnobSettingMin)
        rv_warning_setting = kKnobSettingMin;
    return 1;
}

BOOL32 GAUGE_CALL rv_knob_up_click(MOUSECALLBACK*, uint32_t)
{
    rv_warning_setting += kKnobSettingStep;
    if (rv_warning_setting > kKnobSettingMax)
        rv_warning_setting = kKnobSettingMax;
    return 1;
}

void GAUGE_CALL rv_warn_key_callback(GAUGEHDR*, int32_t service, uintptr_t)
{
    if (service != PANEL_SERVICE_PRE_UPDATE)
        return;
    int w = (rv_warning_setting / 30) * 50;  // off -50, lamp test 0, then 50 to 350
    if (w > 330)
        w = 400;  // the last position is marked 400
    const int alarm = static_cast<double>(w) > rv_indicated_height || w == 0 ? 1 : 0;
    rv_warning_lamp = rv_breaker * radio_power * bus_power * alarm;
}

// ---------------------------------------------------------------------------
// RV_WarnLamp

double GAUGE_CALL rv_lamp_image_cb(ELEMENT_ICON*) { return rv_warning_lamp - 1; }

BOOL32 GAUGE_CALL rv_lamp_click(MOUSECALLBACK*, uint32_t)
{
    rv_sound_switch = 1 - rv_sound_switch;
    return 1;
}

void GAUGE_CALL rv_warn_lamp_callback(GAUGEHDR*, int32_t service, uintptr_t extra)
{
    switch (service) {
    case PANEL_SERVICE_PRE_INSTALL: {
        // A second installation replaces the sound: the old buffer and device go first.
        sound_release(&sound_buffer);
        sound_release(&sound_device);
        HostWindow window = find_host_window();
        sound_create_device(window, &sound_device);
        sound_load_wave(sound_device, &sound_buffer, kWarningSoundId, reinterpret_cast<RESOURCE_HANDLE>(extra));
        break;
    }
    case PANEL_SERVICE_PRE_KILL:
        sound_release(&sound_buffer);
        sound_release(&sound_device);
        break;
    case PANEL_SERVICE_PRE_UPDATE: {
        const int lamp = rv_warning_lamp;
        if (lamp > rv_lamp_previous)
            rv_sound_frames = kSoundBurstFrames;
        rv_lamp_previous = lamp;
        if (rv_sound_frames == 0) {
            sound_stop(&sound_buffer);
            break;
        }
        if (--rv_sound_frames == 0) {
            sound_stop(&sound_buffer);
            break;
        }
        if (rv_sound_switch == 1)
            sound_play(&sound_buffer, SOUND_PLAY_LOOPING);
        else
            sound_stop(&sound_buffer);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// AZS_RV

double GAUGE_CALL rv_breaker_image_cb(ELEMENT_ICON*) { return rv_breaker == 1 ? 2 : 0; }  // lever up / down

BOOL32 GAUGE_CALL rv_breaker_click(MOUSECALLBACK*, uint32_t)
{
    rv_breaker = 1 - rv_breaker;
    return 1;
}

// ---------------------------------------------------------------------------
// Records

constinit std::array rv_needle_table = nonlinearity_table(kDialMarks);

// RV_UM
constexpr NeedleSource rv_height_source{host_token::kRadioHeight, rv_needle_cb, rv_needle_table.data(), kDialMarkCount, 10};
constexpr PIXPOINT rv_needle_pivot{kNeedlePivotX, kNeedlePivotY};
constexpr PIXPOINT rv_needle_bitmap_pivot{kNeedleBitmapPivotX, kNeedleBitmapPivotY};

ELEMENT_NEEDLE rv_um_needle_luminous = needle({kNeedleLuminousBitmap, rv_needle_pivot, rv_needle_bitmap_pivot, FLAGS_LUMINOUS_ROTATED},
                                              rv_height_source, &rv_um_gauge, nullptr);
ELEMENT_HEADER* rv_um_needle_luminous_list[] = {&rv_um_needle_luminous.header, nullptr};
ELEMENT_NEEDLE rv_um_needle = needle({kNeedleBitmap, rv_needle_pivot, rv_needle_bitmap_pivot, FLAGS_ROTATED},
                                     rv_height_source, &rv_um_gauge, rv_um_needle_luminous_list);
ELEMENT_HEADER* rv_um_needle_list[] = {&rv_um_needle.header, nullptr};
ELEMENT_ICON rv_um_scale = icon({kDialLuminousBitmap, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &rv_um_gauge,
                                rv_um_needle_list);
ELEMENT_HEADER* rv_um_scale_list[] = {&rv_um_scale.header, nullptr};
ELEMENT_STATIC_IMAGE rv_um_dial = static_image({kDialBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, &rv_um_gauge, rv_um_scale_list);
ELEMENT_HEADER* rv_um_elements[] = {&rv_um_dial.header, nullptr};

MOUSERECT rv_um_mouse[] = {mouse_parent(), mouse_end_parent(), mouse_end_of_list()};

// RV_WarnKey
constexpr NeedleSource rv_knob_source{0, rv_knob_cb};
constexpr PIXPOINT rv_knob_pivot{kKnobPivotX, kKnobPivotY};
constexpr PIXPOINT rv_knob_bitmap_pivot{kKnobBitmapPivotX, kKnobBitmapPivotY};

ELEMENT_NEEDLE rv_knob_luminous = needle({kKnobLuminousBitmap, rv_knob_pivot, rv_knob_bitmap_pivot, FLAGS_LUMINOUS_ROTATED},
                                         rv_knob_source, &rv_warn_key_gauge, nullptr);
ELEMENT_HEADER* rv_knob_luminous_list[] = {&rv_knob_luminous.header, nullptr};
ELEMENT_NEEDLE rv_knob = needle({kKnobBitmap, rv_knob_pivot, rv_knob_bitmap_pivot, FLAGS_ROTATED}, rv_knob_source,
                                &rv_warn_key_gauge, rv_knob_luminous_list);
ELEMENT_HEADER* rv_knob_list[] = {&rv_knob.header, nullptr};
ELEMENT_ICON rv_knob_labels = icon({kKnobLabelsBitmap, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr},
                                   &rv_warn_key_gauge, rv_knob_list);
ELEMENT_HEADER* rv_knob_labels_list[] = {&rv_knob_labels.header, nullptr};
ELEMENT_STATIC_IMAGE rv_knob_plate =
    static_image({kKnobPlateBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, &rv_warn_key_gauge, rv_knob_labels_list);
ELEMENT_HEADER* rv_warn_key_elements[] = {&rv_knob_plate.header, nullptr};

MOUSERECT rv_warn_key_mouse[] = {
    mouse_parent(),
    mouse_child({10, 20, 65, 100}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, rv_knob_down_click),
    mouse_child({75, 20, 65, 100}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, rv_knob_up_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

// RV_WarnLamp
ELEMENT_ICON rv_lamp_lit = icon({kLampLitBitmap, {0, 0}, {0, 0}, FLAGS_BRIGHT}, {0, 1, rv_lamp_image_cb},
                                &rv_warn_lamp_gauge, nullptr);
ELEMENT_HEADER* rv_lamp_lit_list[] = {&rv_lamp_lit.header, nullptr};
ELEMENT_STATIC_IMAGE rv_lamp_unlit =
    static_image({kLampUnlitBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, &rv_warn_lamp_gauge, rv_lamp_lit_list);
ELEMENT_HEADER* rv_warn_lamp_elements[] = {&rv_lamp_unlit.header, nullptr};

MOUSERECT rv_warn_lamp_mouse[] = {
    mouse_parent(),
    mouse_child({11, 21, 34, 37}, CURSOR_HAND, MOUSE_LEFTSINGLE, rv_lamp_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

// AZS_RV
constinit BreakerChain azs_rv_chain{&azs_rv_gauge, rv_breaker_image_cb};
MOUSERECT azs_rv_mouse[] = {mouse_parent(), breaker_rectangle(rv_breaker_click), mouse_end_parent(), mouse_end_of_list()};

}  // namespace

GAUGEHDR rv_um_gauge =
    gauge_header(GAUGE_HEADER_VERSION_700, "RV_UM", rv_um_elements, 100, rv_um_mouse, empty_gauge_callback);
GAUGEHDR rv_warn_key_gauge =
    gauge_header(GAUGE_HEADER_VERSION_700, "RV_WarnKey", rv_warn_key_elements, 75, rv_warn_key_mouse, rv_warn_key_callback);
GAUGEHDR rv_warn_lamp_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "RV_WarnLamp", rv_warn_lamp_elements, 30,
                                           rv_warn_lamp_mouse, rv_warn_lamp_callback);
GAUGEHDR azs_rv_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "AZS_RV", azs_rv_chain.elements, kBreakerWidthMm,
                                     azs_rv_mouse, empty_gauge_callback);
