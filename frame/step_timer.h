// The periodic step of the gyros and the ADF pointer, counted on a host
// counter (clock seconds or ticks): the counter's lookup and the timer that
// fires once per period of it.
#ifndef FRAME_STEP_TIMER_H
#define FRAME_STEP_TIMER_H

#include "frame/gauge_module.h"

#include <stdint.h>

// A periodic step counted on a host counter c with period N: it fires once
// when c = 0 (mod N) and re-arms when c = N/2 (mod N), so it fires at most
// once however many frames see the same counter value.
struct StepTimer {
    uint32_t offset;  // 0 or N/2
    int armed;        // 0 or 1
};

// counter: a host value truncated toward zero, as lookup_count gives it.
bool step_timer_tick(StepTimer& timer, uint32_t counter, uint32_t period);

// Looks the variable up and returns its value truncated toward zero
// (truncate_to_int32) as an unsigned 32-bit count: clock seconds and
// minutes, ticks.
uint32_t lookup_count(MODULE_VAR& var);

#endif
