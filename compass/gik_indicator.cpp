// GIK_2K2: the gyro-induction compass indicator, and the per-frame hub of
// the compass and the ADF.
//
// Reads:  token 81 compass heading (card sprite and course arrow, degrees),
//         token 39 ADF relative bearing (bearing pointer, degrees),
//         token 5 clock seconds and token 4 clock minutes (seconds_var,
//         minutes_var), token 81 again through compass_heading_var at
//         connection.
// Sends:  panel window 62 toggled by a click on the dial centre.
// Owns:   the heading error with its alignment, the course setting and arrow,
//         the card angle, the ADF bearing and pointer angle (moved by the ADF
//         receiver and the loop switch), seconds_var and minutes_var.
// Reads:  gik_breaker (AZS_GIK), bus_power.
//
// The gyro carries a heading error: seeded from the clock at connection,
// it absorbs the aircraft's turns while the compass is unpowered (card and
// arrow stand still) and is worked off by one degree every twelfth clock
// second while powered, the shorter way round. Its pre-update service also
// runs the ADF receiver steps around the alignment, in the order that
// gik_pre_update below fixes.
#include "adf/adf_receiver.h"
#include "compass/adf_pointer.h"
#include "compass/compass_gauges.h"
#include "compass/compass_scale.h"
#include "compass/compass_state.h"
#include "frame/angle_wrap.h"
#include "frame/host_tokens.h"
#include "frame/key_events.h"
#include "frame/records.h"
#include "frame/step_timer.h"
#include "frame/panel_power.h"

// ---------------------------------------------------------------------------
// State

MODULE_VAR seconds_var = module_var(host_token::kClockSeconds);
MODULE_VAR minutes_var = module_var(host_token::kClockMinutes);

double gik_heading_error = 0;
int gik_align_direction = +1;
double gik_course_arrow_output = 1.0;
double gik_card_angle = 0;
double adf_bearing = 0;
double adf_pointer_angle = 27.0;

namespace {

MODULE_VAR compass_heading_var = module_var(host_token::kCompassHeading);

double gik_course_setting = 90.0;
double gik_course_arrow_angle = 0;
StepTimer gik_align_timer = {0, 0};
int gik_operable_a = 1;
int gik_operable_b = 1;

constexpr uint32_t kGikAlignPeriodSeconds = 12;

int gik_power_product() { return gik_breaker * bus_power * gik_operable_b * gik_operable_a; }

// ---------------------------------------------------------------------------
// Element callbacks

double GAUGE_CALL gik_card_cb(ELEMENT_SPRITE* element)
{
    const double heading = element->rotation.source_var.var_value.n;
    gik_card_angle = gik_power_product() == 1 ? heading + gik_heading_error
                                              : gik_course_setting - gik_course_arrow_angle;
    return gik_card_angle;
}

double GAUGE_CALL gik_course_arrow_cb(ELEMENT_NEEDLE* element)
{
    const double heading = element->source_var.var_value.n;
    if (gik_power_product() == 1) {
        gik_course_arrow_angle = gik_course_setting - heading - gik_heading_error;
        gik_course_arrow_output = gik_course_arrow_angle;
        return gik_course_arrow_angle;
    }
    // Unpowered: card and arrow hold, the error absorbs the turn.
    gik_heading_error = wrap_360(gik_course_setting - (gik_course_arrow_angle + heading));
    gik_course_arrow_output = gik_course_arrow_angle;
    return gik_course_arrow_angle;
}

double GAUGE_CALL gik_adf_pointer_cb(ELEMENT_NEEDLE* element)
{
    double bearing = element->source_var.var_value.n;
    if (bearing < -360.0)
        bearing += 720.0;
    else if (bearing < 0.0)
        bearing += 360.0;
    else if (bearing > 360.0)
        bearing -= 360.0;
    adf_bearing = bearing;
    return adf_pointer_angle - 90.0;  // the pointer bitmap points right; 0 is the nose
}

// ---------------------------------------------------------------------------
// Mouse handlers

BOOL32 GAUGE_CALL gik_window_click(MOUSECALLBACK*, uint32_t) { return host_panel_window_toggle(panel_window::kCompassPopup); }

BOOL32 GAUGE_CALL gik_course_down_click(MOUSECALLBACK*, uint32_t)
{
    if (gik_power_product() != 0) {
        gik_course_setting -= 1.0;
        if (gik_course_setting < 0.0)
            gik_course_setting += 360.0;
    }
    return 1;
}

BOOL32 GAUGE_CALL gik_course_up_click(MOUSECALLBACK*, uint32_t)
{
    if (gik_power_product() != 0) {
        gik_course_setting += 1.0;
        if (gik_course_setting > 360.0)
            gik_course_setting -= 360.0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// Gauge callback

// Connection: seed the error from the clock and place the arrow to match.
void gik_connect()
{
    const uint32_t seconds = lookup_count(seconds_var);
    const uint32_t minutes = lookup_count(minutes_var);
    gik_heading_error = wrap_360(static_cast<double>(seconds * minutes / 10u));
    host_lookup_var(&compass_heading_var);
    const double heading = compass_heading_var.var_value.n;
    gik_course_arrow_angle = wrap_360(gik_course_setting - heading - gik_heading_error);
}

// One degree toward zero error, the shorter way, every twelfth clock second.
void gik_align_step()
{
    gik_align_direction = gik_heading_error > 180.0 ? -1 : +1;
    const uint32_t seconds = lookup_count(seconds_var);
    if (!step_timer_tick(gik_align_timer, seconds, kGikAlignPeriodSeconds))
        return;
    if (gik_heading_error != 0.0)
        gik_heading_error -= gik_power_product() * gik_align_direction;
    if (gik_heading_error < 0.0)
        gik_heading_error = 0.0;
    else if (gik_heading_error > 360.0)
        gik_heading_error = 0.0;
}

// The per-frame hub of the compass and the ADF: the ADF receiver's steps
// with the compass alignment between the mode decoding and the wander. The
// ADF works only while GIK_2K2 is on a shown panel.
void gik_pre_update()
{
    adf_pointer_error_update();
    adf_track_step();
    adf_signal_update();
    adf_mode_update();
    gik_align_step();
    adf_wander_step();
}

void GAUGE_CALL gik_gauge_callback(GAUGEHDR*, int32_t service, uintptr_t)
{
    switch (service) {
    case PANEL_SERVICE_CONNECT_TO_WINDOW:
        gik_connect();
        break;
    case PANEL_SERVICE_PRE_UPDATE:
        gik_pre_update();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Records: the element chain from the top layer down to the case, then the
// mouse rectangles and the header.

using namespace compass_scale;
constexpr PIXPOINT kCentre = {kGikDialCentre, kGikDialCentre};

ELEMENT_NEEDLE gik_adf_pointer = needle({8848, kCentre, {kGikPointerPivotX, kGikPointerPivotY}, FLAGS_LUMINOUS_ROTATED},
                                        {host_token::kAdfBearing, gik_adf_pointer_cb}, &gik_2k2_gauge, nullptr);
ELEMENT_HEADER* gik_adf_pointer_list[] = {&gik_adf_pointer.header, nullptr};

ELEMENT_NEEDLE gik_course_arrow = needle({8821, kCentre, {kGikArrowPivotX, kGikArrowPivotY}, FLAGS_LUMINOUS_ROTATED},
                                         {host_token::kCompassHeading, gik_course_arrow_cb}, &gik_2k2_gauge, gik_adf_pointer_list);
ELEMENT_HEADER* gik_course_arrow_list[] = {&gik_course_arrow.header, nullptr};

ELEMENT_ICON gik_index_marks =
    icon({8816, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &gik_2k2_gauge, gik_course_arrow_list);
ELEMENT_HEADER* gik_index_marks_list[] = {&gik_index_marks.header, nullptr};

ELEMENT_ICON gik_bezel = icon({8800, {0, 0}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &gik_2k2_gauge, gik_index_marks_list);
ELEMENT_HEADER* gik_bezel_list[] = {&gik_bezel.header, nullptr};

ELEMENT_SPRITE gik_card = sprite({8773, {0, 0}, kCentre, FLAGS_LUMINOUS_ROTATED},
                                 {host_token::kCompassHeading, 1.0, gik_card_cb, kGikCardTextureScale, kGikCardTextureScale}, &gik_2k2_gauge,
                                 gik_bezel_list);
ELEMENT_HEADER* gik_card_list[] = {&gik_card.header, nullptr};

ELEMENT_STATIC_IMAGE gik_case = static_image({8768, {0, 0}, {0, 0}, FLAGS_PLAIN}, &gik_2k2_gauge, gik_card_list);
ELEMENT_HEADER* gik_2k2_elements[] = {&gik_case.header, nullptr};

MOUSERECT gik_2k2_mouse[] = {
    mouse_parent(),
    mouse_child({40, 40, 70, 70}, CURSOR_HAND, MOUSE_LEFTSINGLE, gik_window_click),
    mouse_child({0, 120, 16, 30}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, gik_course_down_click),
    mouse_child({16, 120, 16, 30}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, gik_course_up_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

}  // namespace

GAUGEHDR gik_2k2_gauge =
    gauge_header(GAUGE_HEADER_VERSION_700, "GIK_2K2", gik_2k2_elements, 125, gik_2k2_mouse, gik_gauge_callback);
