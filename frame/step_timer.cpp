// The step timer and the host counter it counts.
#include "frame/step_timer.h"

// Reads a host counter and derives one step per period from it.
uint32_t lookup_count(MODULE_VAR& var)
{
    host_lookup_var(&var);
    return static_cast<uint32_t>(truncate_to_int32(var.var_value.n));
}

bool step_timer_tick(StepTimer& timer, uint32_t counter, uint32_t period)
{
    if ((counter + timer.offset) % period != 0)
        return false;
    if (timer.armed != 1) {
        timer.armed = 1;
        timer.offset = 0;
        return false;
    }
    timer.armed = 0;
    // Period 18: firing at 18 sets offset 9, 27 re-arms, 36 fires again.
    timer.offset = period / 2;
    return true;
}
