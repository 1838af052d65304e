// The ADF's module-wide state that its receiver (adf/adf_receiver.cpp, the
// owner unless noted) and its control panel (adf/adf_panel.cpp) share.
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
