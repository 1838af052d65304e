// GPK: the gyro semicompass, a free directional gyro read on a horizontal
// heading tape behind a window.
//
// Reads:  token 86 semicompass heading (both tapes' x source, degrees),
//         token 71 latitude (latitude_var, host units; x 1.5704136579503998e-07
//         gives radians), token 5 clock seconds (seconds_var, owned by GIK_2K2).
// Sends:  nothing.
// Owns:   caging, tape choice, the tape reading and the gyro's offset from
//         the heading, the latitude angle and the drift timer.
// Reads:  gpk_breaker (AZS_GPK), bus_power.
//
// Caged (red flag shown) the tape stands still and the knob's arrows set it
// in half-degree steps; uncaged with the breaker closed it follows the
// heading from where it stood, and the gyro drifts at 15 degrees per hour
// times the sine of the latitude (0.025 degrees every sixth clock second).
// Clicking the tape window switches between the fine and coarse tapes.
#include "compass/compass_gauges.h"
#include "compass/compass_state.h"
#include "frame/angle_wrap.h"
#include "frame/host_tokens.h"
#include "frame/records.h"
#include "frame/step_timer.h"
#include "frame/panel_power.h"

#include <math.h>

double GAUGE_CALL tape_y_cb(ELEMENT_MOVING_IMAGE*) { return 1.0; }

namespace {

// ---------------------------------------------------------------------------
// State

MODULE_VAR latitude_var = module_var(host_token::kLatitude);

int gpk_uncaged = 0;
int gpk_tape_select = 0;  // 0 fine tape, 1 coarse tape
double gpk_reading = 0;
double gpk_offset = 0;
double gpk_latitude_angle = 0;
StepTimer gpk_drift_timer = {0, 0};
int gpk_operable_a = 1;
int gpk_operable_b = 1;

constexpr double kLatitudeToRadians = 1.5704136579503998e-07;
constexpr uint32_t kDriftPeriodSeconds = 6;
constexpr double kDriftPerStepDeg = 0.025;  // 600 steps an hour: 15 degrees per hour at the pole
constexpr double kSetStepDeg = 0.5;
constexpr uint32_t kFineTapeDepth = 1;
constexpr uint32_t kCoarseTapeDepth = 2;

int gpk_run_product() { return gpk_uncaged * gpk_breaker * bus_power * gpk_operable_a * gpk_operable_b; }

// ---------------------------------------------------------------------------
// Element callbacks

double GAUGE_CALL gpk_tape_cb(ELEMENT_MOVING_IMAGE* element)
{
    const double heading = element->x.source_var.var_value.n;
    if (gpk_run_product() == 1) {
        gpk_reading = wrap_360((360.0 - heading) + gpk_offset);
        return gpk_reading;
    }
    // Caged or unpowered: the tape holds, the offset absorbs the turn.
    gpk_offset = wrap_360(gpk_reading - (360.0 - heading));
    return gpk_reading;
}

double GAUGE_CALL gpk_flag_cb(ELEMENT_ICON*) { return gpk_uncaged == 1 ? -1.0 : 0.0; }

// ---------------------------------------------------------------------------
// Mouse handlers

BOOL32 GAUGE_CALL gpk_cage_click(MOUSECALLBACK*, uint32_t)
{
    gpk_uncaged = gpk_uncaged == 0 ? 1 : 0;
    return 1;
}

BOOL32 GAUGE_CALL gpk_tape_click(MOUSECALLBACK*, uint32_t)
{
    gpk_tape_select = gpk_tape_select == 0 ? 1 : 0;
    return 1;
}

void gpk_set(double step_deg)
{
    if (gpk_uncaged == 0)
        gpk_reading += step_deg;
    gpk_reading = wrap_360(gpk_reading);
}

BOOL32 GAUGE_CALL gpk_set_down_click(MOUSECALLBACK*, uint32_t)
{
    gpk_set(+kSetStepDeg);
    return 1;
}

BOOL32 GAUGE_CALL gpk_set_up_click(MOUSECALLBACK*, uint32_t)
{
    gpk_set(-kSetStepDeg);
    return 1;
}

// ---------------------------------------------------------------------------
// Gauge callback

void gpk_connect()
{
    const uint32_t seconds = lookup_count(seconds_var);
    const uint32_t reading = seconds * 6u;
    gpk_reading = reading > 360u ? 0.0 : static_cast<double>(reading);
}

void gpk_update(GAUGEHDR* gauge)
{
    host_lookup_var(&latitude_var);
    gpk_latitude_angle = latitude_var.var_value.n * kLatitudeToRadians;
    const uint32_t seconds = lookup_count(seconds_var);
    if (step_timer_tick(gpk_drift_timer, seconds, kDriftPeriodSeconds)) {
        if (gpk_uncaged == 1)
            gpk_offset += sin(gpk_latitude_angle) * kDriftPerStepDeg;
        if (gpk_offset < 0.0)
            gpk_offset += 360.0;
        if (gpk_offset > 360.0)
            gpk_offset -= 360.0;
    }
    ELEMENT_HEADER* background = gauge_background(gauge);
    if (gpk_tape_select == 0) {
        set_image_flags_at_depth(background, kCoarseTapeDepth, IMAGE_HIDDEN);
        clear_image_flags_at_depth(background, kFineTapeDepth, IMAGE_HIDDEN);
    } else {
        clear_image_flags_at_depth(background, kCoarseTapeDepth, IMAGE_HIDDEN);
        set_image_flags_at_depth(background, kFineTapeDepth, IMAGE_HIDDEN);
    }
}

void GAUGE_CALL gpk_gauge_callback(GAUGEHDR* gauge, int32_t service, uintptr_t)
{
    switch (service) {
    case PANEL_SERVICE_CONNECT_TO_WINDOW:
        gpk_connect();
        break;
    case PANEL_SERVICE_PRE_UPDATE:
        gpk_update(gauge);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// Records

ELEMENT_ICON gpk_bezel = icon({10384, {0, 0}, {0, 0}, FLAGS_PLAIN}, {0, 1, nullptr}, &gpk_gauge, nullptr);
ELEMENT_HEADER* gpk_bezel_list[] = {&gpk_bezel.header, nullptr};

ELEMENT_ICON gpk_flag = icon({10368, {45, 68}, {0, 0}, FLAGS_LUMINOUS}, {0, 1, gpk_flag_cb}, &gpk_gauge, gpk_bezel_list);
ELEMENT_HEADER* gpk_flag_list[] = {&gpk_flag.header, nullptr};

ELEMENT_MOVING_IMAGE gpk_coarse_tape = moving_image({10352, {7, 0}, {0, 0}, FLAGS_LUMINOUS}, {host_token::kSemicompassHeading, 0, 360, gpk_tape_cb},
                                                    {0, 0, 1, tape_y_cb}, &gpk_gauge, gpk_flag_list);
ELEMENT_HEADER* gpk_coarse_tape_list[] = {&gpk_coarse_tape.header, nullptr};

ELEMENT_MOVING_IMAGE gpk_fine_tape = moving_image({10336, {7, 0}, {0, 0}, FLAGS_LUMINOUS}, {host_token::kSemicompassHeading, 0, 360, gpk_tape_cb},
                                                  {0, 0, 1, tape_y_cb}, &gpk_gauge, gpk_coarse_tape_list);
ELEMENT_HEADER* gpk_fine_tape_list[] = {&gpk_fine_tape.header, nullptr};

ELEMENT_STATIC_IMAGE gpk_case = static_image({10320, {0, 0}, {0, 0}, FLAGS_PLAIN}, &gpk_gauge, gpk_fine_tape_list);
ELEMENT_HEADER* gpk_elements[] = {&gpk_case.header, nullptr};

MOUSERECT gpk_mouse[] = {
    mouse_parent(),
    mouse_child({6, 94, 17, 30}, CURSOR_HAND, MOUSE_LEFTSINGLE, gpk_cage_click),
    mouse_child({20, 30, 65, 28}, CURSOR_HAND, MOUSE_LEFTSINGLE, gpk_tape_click),
    mouse_child({-11, 94, 17, 30}, CURSOR_DOWNARROW, MOUSE_LEFTSINGLE_REPEAT, gpk_set_down_click),
    mouse_child({23, 94, 17, 30}, CURSOR_UPARROW, MOUSE_LEFTSINGLE_REPEAT, gpk_set_up_click),
    mouse_end_parent(),
    mouse_end_of_list(),
};

}  // namespace

GAUGEHDR gpk_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "GPK", gpk_elements, 105, gpk_mouse, gpk_gauge_callback);
