// The ADF receiver's module-wide state that the control panel and the
// compass indicator share, and the receiver steps that GIK_2K2's callback
// runs every frame. Owned by adf/adf_receiver.cpp unless noted.
#pragma once

#include "frame/gauge_module.h"

#include <stdint.h>

extern MODULE_VAR tick_var;      // token 1, the host's tick counter

extern uint32_t adf_mode;        // 0 off, 1 compass, 2 antenna, 3 loop
extern int adf_audio_switch;     // 0 telegraph (lever down), 2 telephone (lever up)
extern int adf_loop_released;    // 0 while the loop switch is held left or right
extern int adf_breaker;          // AZS_ARK closed
extern int adf_operable;         // always 1
extern int adf_receiver_on;      // decoded from the mode
extern double adf_tuning_angle;  // tuning meter needle, degrees

// The receiver's steps, in the order GIK_2K2's pre-update service calls
// them (with the compass alignment between the mode decoding and the wander).
void adf_pointer_error_update();
void adf_track_step();
void adf_signal_update();
void adf_mode_update();
void adf_wander_step();
