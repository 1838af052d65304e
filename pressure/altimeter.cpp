// Altimeter: barometric altimeter graduated in metres. A long needle turns
// once per 1000 m, a short one once per 10 000 m. The pressure setting, in
// mmHg, turns a scale ring seen through a window at 3 o'clock and moves two
// index marks on the rim by 11.2 m per mmHg away from 760. A knob at the
// bottom changes the setting; clicking the knob or the dial centre shows a
// magnified pressure strip for 180 frames.
//
// Reads: token 74, altitude (double; feet, or metres when token 335 is 2);
//        token 76, pressure setting (double, inHg);
//        token 335, unit system (double, truncated; 2 = metric), every frame.
// Sends: 65883 pressure setting up, 65884 down, value 0.
// Owns:  altitude_metres_factor, pressure_window_frames, pressure_ring_angle,
//        units_var (module-wide state of pressure_gauges, used only here).
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "frame/records.h"
#include "pressure/pressure_gauges.h"
#include "pressure/pressure_scale.h"

namespace {

using namespace pressure_scale;

double altitude_metres_factor = 1.0;    // host altitude unit to metres, set every frame
uint32_t pressure_window_frames = 0;    // frames the magnified pressure window stays shown
double pressure_ring_angle = 0.0;       // the ring's last rotation, for the index marks
MODULE_VAR units_var = module_var(host_token::kUnitSystem);

constexpr int32_t kMetricUnits = 2;
constexpr uint32_t kPressureWindowFrames = 180;
// The magnified pressure window: its background, strip and frame.
constexpr uint32_t kPressureWindowDepths[] = {8, 9, 10};

double setting_mmhg(double setting_inhg) { return setting_inhg * kMmHgPerInHg; }

// The altitude in whole metres, truncated toward zero.
int32_t altitude_metres(const ELEMENT_NEEDLE* needle)
{
    return truncate_to_int32(needle->source_var.var_value.n * altitude_metres_factor);
}

// --- Gauge callback ----------------------------------------------------------

void GAUGE_CALL altimeter_gauge_callback(GAUGEHDR* gauge, int32_t service_id, uintptr_t)
{
    if (service_id != PANEL_SERVICE_PRE_UPDATE)
        return;
    host_lookup_var(&units_var);
    altitude_metres_factor = truncate_to_int32(units_var.var_value.n) == kMetricUnits ? 1.0 : kFeetToMetres;

    ELEMENT_HEADER* background = gauge_background(gauge);
    if (pressure_window_frames > 0) {
        --pressure_window_frames;
        for (uint32_t depth : kPressureWindowDepths)
            clear_image_flags_at_depth(background, depth, IMAGE_HIDDEN);
    } else {
        for (uint32_t depth : kPressureWindowDepths)
            set_image_flags_at_depth(background, depth, IMAGE_HIDDEN);
    }
}

// --- Element callbacks -------------------------------------------------------

// 3 degrees per mmHg away from 760, counter-clockwise on screen.
double GAUGE_CALL pressure_ring_cb(ELEMENT_SPRITE* ring)
{
    pressure_ring_angle = (setting_mmhg(ring->rotation.source_var.var_value.n) - kRingReferenceMmHg) * kRingDegPerMmHg;
    return pressure_ring_angle;
}

// The setting in mmHg above 710 (range 0..105).
double GAUGE_CALL pressure_strip_cb(ELEMENT_MOVING_IMAGE* strip)
{
    return setting_mmhg(strip->y.source_var.var_value.n) - kRingLowMmHg;
}

double GAUGE_CALL metre_needle_cb(ELEMENT_NEEDLE* needle)
{
    const int32_t metres = altitude_metres(needle);
    return (metres % 1000) * kMetreNeedleDegPerMetre + kTwelveOClockDeg;  // % keeps the sign of the altitude
}

double GAUGE_CALL kilometre_needle_cb(ELEMENT_NEEDLE* needle)
{
    return altitude_metres(needle) * kKilometreNeedleDegPerMetre + kTwelveOClockDeg;
}

// The metre index moves in whole degrees, the kilometre index continuously.
double GAUGE_CALL metre_index_cb(ELEMENT_NEEDLE*)
{
    const int32_t index_deg = truncate_to_int32(pressure_ring_angle * kMetreIndexPerRingDeg);
    return (index_deg % 1000) + kTwelveOClockDeg;
}

double GAUGE_CALL kilometre_index_cb(ELEMENT_NEEDLE*)
{
    return pressure_ring_angle * kKilometreIndexPerRingDeg + kTwelveOClockDeg;
}

// --- Mouse handlers ----------------------------------------------------------

BOOL32 GAUGE_CALL pressure_window_click(MOUSECALLBACK*, uint32_t)
{
    pressure_window_frames = kPressureWindowFrames;
    return 1;
}

BOOL32 GAUGE_CALL pressure_down_click(MOUSECALLBACK*, uint32_t)
{
    host_trigger_key_event(key_event::kPressureSettingDown, 0);
    pressure_window_frames = kPressureWindowFrames;
    return 1;
}

BOOL32 GAUGE_CALL pressure_up_click(MOUSECALLBACK*, uint32_t)
{
    host_trigger_key_event(key_event::kPressureSettingUp, 0);
    pressure_window_frames = kPressureWindowFrames;
    return 1;
}

// --- Records -------------------------------------------------------------------

// Element chain, from the top layer (the pressure window's frame) down to the bezel.
ELEMENT_ICON window_frame = icon({9584, {50, 50}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &altimeter_gauge, nullptr);
ELEMENT_HEADER* window_frame_list[] = {&window_frame.header, nullptr};

ELEMENT_MOVING_IMAGE pressure_strip = moving_image({9573, {50, 50}, {0, 0}, FLAGS_LUMINOUS}, {0, 0, 0, nullptr},
                                                   {host_token::kPressureSetting, 0, kStripRangeMmHg, pressure_strip_cb}, &altimeter_gauge,
                                                   window_frame_list);
ELEMENT_HEADER* pressure_strip_list[] = {&pressure_strip.header, nullptr};

ELEMENT_ICON window_background = icon({9568, {50, 50}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &altimeter_gauge,
                                      pressure_strip_list);
ELEMENT_HEADER* window_background_list[] = {&window_background.header, nullptr};

FAILURE_RECORD altitude_failures[] = {{7, 1, nullptr}, {0, 0, nullptr}};

//                                         bitmap  position   pivot     flags
ELEMENT_NEEDLE long_needle = needle({9557, {75, 75}, {27, 5}, FLAGS_LUMINOUS_ROTATED}, {host_token::kAltitude, metre_needle_cb},
                                    &altimeter_gauge, window_background_list, altitude_failures);
ELEMENT_HEADER* long_needle_list[] = {&long_needle.header, nullptr};
ELEMENT_NEEDLE short_needle = needle({9552, {75, 75}, {15, 6}, FLAGS_LUMINOUS_ROTATED}, {host_token::kAltitude, kilometre_needle_cb},
                                     &altimeter_gauge, long_needle_list, altitude_failures);
ELEMENT_HEADER* short_needle_list[] = {&short_needle.header, nullptr};
ELEMENT_NEEDLE kilometre_index = needle({9541, {74, 75}, {0, 2}, FLAGS_LUMINOUS_ROTATED}, {0, kilometre_index_cb},
                                        &altimeter_gauge, short_needle_list);
ELEMENT_HEADER* kilometre_index_list[] = {&kilometre_index.header, nullptr};
ELEMENT_NEEDLE metre_index = needle({9536, {74, 75}, {0, 3}, FLAGS_LUMINOUS_ROTATED}, {0, metre_index_cb},
                                    &altimeter_gauge, kilometre_index_list);
ELEMENT_HEADER* metre_index_list[] = {&metre_index.header, nullptr};

ELEMENT_ICON dial_markings = icon({9520, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &altimeter_gauge,
                                  metre_index_list);
ELEMENT_HEADER* dial_markings_list[] = {&dial_markings.header, nullptr};
ELEMENT_ICON dial_face = icon({9504, {0, 0}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &altimeter_gauge,
                              dial_markings_list);
ELEMENT_HEADER* dial_face_list[] = {&dial_face.header, nullptr};

ELEMENT_SPRITE pressure_ring = sprite({9488, {0, 0}, {kDialCentrePx, kDialCentrePx}, FLAGS_LUMINOUS_ROTATED},
                                      {host_token::kPressureSetting, 1.0, pressure_ring_cb, kRingTextureScale, kRingTextureScale},
                                      &altimeter_gauge, dial_face_list);
ELEMENT_HEADER* pressure_ring_list[] = {&pressure_ring.header, nullptr};

ELEMENT_STATIC_IMAGE bezel = static_image({9472, {0, 0}, {0, 0}, FLAGS_PLAIN}, &altimeter_gauge, pressure_ring_list);
ELEMENT_HEADER* bezel_list[] = {&bezel.header, nullptr};

MOUSERECT altimeter_mouse_rects[] = {
    mouse_parent(),
    //           box (x, y, w, h)      cursor            flags                    handler
    mouse_child({50, 50, 50, 50}, CURSOR_HAND, MOUSE_LEFTSINGLE, pressure_window_click),
    mouse_child({55, 140, 20, 30}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, pressure_down_click),
    mouse_child({75, 140, 20, 30}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, pressure_up_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

}  // namespace

GAUGEHDR altimeter_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "Altimeter", bezel_list, 100,
                                        altimeter_mouse_rects, altimeter_gauge_callback);
