// Module-wide state of the compass system that more than one of its files
// reads. Each variable has one owner, named beside it; everything else stays
// inside its own file. (The ADF pointer's two variables, which the ADF moves,
// are in compass/adf_pointer.h.)
#pragma once

#include "frame/gauge_module.h"

// Owned by compass/gik_indicator.cpp (GIK_2K2).
extern MODULE_VAR seconds_var;             // token 5, clock seconds; also read by GPK
extern MODULE_VAR minutes_var;             // token 4, clock minutes
extern double gik_heading_error;           // degrees; fast alignment works it off too
extern int gik_align_direction;            // -1 or +1: the shorter way to zero error
extern double gik_course_arrow_output;     // the course arrow's last value, for GIK_Ext
extern double gik_card_angle;              // the card's last value, for GIK_Ext

// Owned by compass/compass_controls.cpp (AZS_GIK, AZS_GPK).
extern int gik_breaker;
extern int gpk_breaker;

// Owned by compass/semicompass.cpp (GPK); GIK_Ext's tape uses it too.
double GAUGE_CALL tape_y_cb(ELEMENT_MOVING_IMAGE* element);
