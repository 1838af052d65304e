// The compass system's small gauges:
//   Sogl_GIK  fast-alignment push-button: each click (repeated while held)
//             takes one degree off GIK_2K2's heading error, the shorter way;
//   GIK_Ext   remote heading tape showing what GIK_2K2's card shows, with a
//             course mark at the course arrow;
//   AZS_GIK   compass breaker (GIK_2K2, Sogl_GIK);
//   AZS_GPK   semicompass breaker (GPK); its callback also recomputes the
//             panel's radio_power every frame.
//
// Reads no host variables and sends no events.
// Owns:   the two breakers and their lever images, fast_align_operable.
// Reads:  gik_heading_error, gik_align_direction, gik_card_angle,
//         gik_course_arrow_output (GIK_2K2); bus_power, radio_supply_switch,
//         radio_supply_selector. Writes gik_heading_error and radio_power.
#include "compass/compass_gauges.h"
#include "compass/compass_state.h"
#include "frame/angle_wrap.h"
#include "frame/records.h"
#include "frame/breaker_records.h"
#include "frame/panel_power.h"

// ---------------------------------------------------------------------------
// State

int gik_breaker = 0;
int gpk_breaker = 0;

namespace {

int gik_breaker_image = 0;  // 0 lever down (open), 2 up (closed)
int gpk_breaker_image = 0;
int fast_align_operable = 1;

// ---------------------------------------------------------------------------
// Sogl_GIK

BOOL32 GAUGE_CALL fast_align_click(MOUSECALLBACK*, uint32_t)
{
    if (gik_heading_error != 0.0) {
        gik_heading_error -= gik_breaker * bus_power * fast_align_operable * gik_align_direction;
        if (gik_heading_error < 0.0)
            gik_heading_error = 0.0;
        else if (gik_heading_error > 360.0)
            gik_heading_error = 0.0;
    }
    return 1;
}

// ---------------------------------------------------------------------------
// GIK_Ext

double GAUGE_CALL gik_ext_card_cb(ELEMENT_MOVING_IMAGE*) { return wrap_360(gik_card_angle); }

// The arrow's value is the course setting minus the card angle, so this is
// the card angle minus the course mark (course setting - 90).
double GAUGE_CALL gik_ext_course_cb(ELEMENT_MOVING_IMAGE*) { return wrap_360(90.0 - gik_course_arrow_output); }

// ---------------------------------------------------------------------------
// AZS_GIK, AZS_GPK

void toggle_breaker(int& breaker, int& lever_image)
{
    if (lever_image == 0) {
        lever_image = 2;
        breaker = 1;
    } else {
        lever_image = 0;
        breaker = 0;
    }
}

double GAUGE_CALL gik_breaker_image_cb(ELEMENT_ICON*) { return gik_breaker_image; }
double GAUGE_CALL gpk_breaker_image_cb(ELEMENT_ICON*) { return gpk_breaker_image; }

BOOL32 GAUGE_CALL gik_breaker_click(MOUSECALLBACK*, uint32_t)
{
    toggle_breaker(gik_breaker, gik_breaker_image);
    return 1;
}

BOOL32 GAUGE_CALL gpk_breaker_click(MOUSECALLBACK*, uint32_t)
{
    toggle_breaker(gpk_breaker, gpk_breaker_image);
    return 1;
}

void GAUGE_CALL azs_gpk_gauge_callback(GAUGEHDR*, int32_t service, uintptr_t)
{
    if (service != PANEL_SERVICE_PRE_UPDATE)
        return;
    radio_power = radio_supply_selector == 1 ? radio_supply_switch * bus_power : 0;
}

// ---------------------------------------------------------------------------
// Records

// Sogl_GIK
ELEMENT_ICON sogl_gik_legend = icon({8912, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &sogl_gik_gauge, nullptr);
ELEMENT_HEADER* sogl_gik_legend_list[] = {&sogl_gik_legend.header, nullptr};
ELEMENT_STATIC_IMAGE sogl_gik_button =
    static_image({8896, {0, 0}, {0, 0}, FLAGS_PLAIN}, &sogl_gik_gauge, sogl_gik_legend_list);
ELEMENT_HEADER* sogl_gik_elements[] = {&sogl_gik_button.header, nullptr};

MOUSERECT sogl_gik_mouse[] = {
    mouse_parent(),
    mouse_child({17, 14, 73, 73}, CURSOR_HAND, MOUSE_LEFTSINGLE_REPEAT, fast_align_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

// GIK_Ext
ELEMENT_ICON gik_ext_index_luminous =
    icon({13365, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, nullptr}, &gik_ext_gauge, nullptr);
ELEMENT_HEADER* gik_ext_index_luminous_list[] = {&gik_ext_index_luminous.header, nullptr};

ELEMENT_ICON gik_ext_frame =
    icon({13349, {0, 0}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &gik_ext_gauge, gik_ext_index_luminous_list);
ELEMENT_HEADER* gik_ext_frame_list[] = {&gik_ext_frame.header, nullptr};

ELEMENT_MOVING_IMAGE gik_ext_course_tape =
    moving_image({13333, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 0, 360, gik_ext_course_cb}, {0, 0, 1, tape_y_cb},
                 &gik_ext_gauge, gik_ext_frame_list);
ELEMENT_HEADER* gik_ext_course_tape_list[] = {&gik_ext_course_tape.header, nullptr};

ELEMENT_MOVING_IMAGE gik_ext_heading_tape =
    moving_image({13317, {0, 0}, {0, 0}, FLAGS_LUMINOUS}, {0, 0, 360, gik_ext_card_cb}, {0, 0, 1, tape_y_cb},
                 &gik_ext_gauge, gik_ext_course_tape_list);
ELEMENT_HEADER* gik_ext_heading_tape_list[] = {&gik_ext_heading_tape.header, nullptr};

ELEMENT_STATIC_IMAGE gik_ext_background =
    static_image({13312, {0, 0}, {0, 0}, FLAGS_PLAIN}, &gik_ext_gauge, gik_ext_heading_tape_list);
ELEMENT_HEADER* gik_ext_elements[] = {&gik_ext_background.header, nullptr};

MOUSERECT gik_ext_mouse[] = {mouse_parent(), mouse_end_parent(), mouse_end_of_list()};

// AZS_GIK, AZS_GPK
constinit BreakerChain azs_gik_chain{&azs_gik_gauge, gik_breaker_image_cb};
MOUSERECT azs_gik_mouse[] = {mouse_parent(), breaker_rectangle(gik_breaker_click), mouse_end_parent(),
                             mouse_end_of_list()};

constinit BreakerChain azs_gpk_chain{&azs_gpk_gauge, gpk_breaker_image_cb};
MOUSERECT azs_gpk_mouse[] = {mouse_parent(), breaker_rectangle(gpk_breaker_click), mouse_end_parent(),
                             mouse_end_of_list()};

}  // namespace

GAUGEHDR sogl_gik_gauge =
    gauge_header(GAUGE_HEADER_VERSION_700, "Sogl_GIK", sogl_gik_elements, 45, sogl_gik_mouse, empty_gauge_callback);
GAUGEHDR gik_ext_gauge =
    gauge_header(GAUGE_HEADER_VERSION_700, "GIK_Ext", gik_ext_elements, 200, gik_ext_mouse, empty_gauge_callback);
GAUGEHDR azs_gik_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "AZS_GIK", azs_gik_chain.elements, kBreakerWidthMm,
                                      azs_gik_mouse, empty_gauge_callback);
GAUGEHDR azs_gpk_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "AZS_GPK", azs_gpk_chain.elements, kBreakerWidthMm,
                                      azs_gpk_mouse, azs_gpk_gauge_callback);
