// Angle wraps and the step timer.
#include "compass/gyro_math.h"

double wrap_360(double x)
{
    if (x > 360.0)
        x -= 360.0;
    if (x < 0.0)
        x += 360.0;
    return x;
}

double wrap_180(double x)
{
    if (x > 180.0)
        x -= 360.0;
    if (x < -180.0)
        x += 360.0;
    return x;
}

uint32_t lookup_count(MODULE_VAR& var)
{
    host_lookup_var(&var);
    // The fraction is dropped, so a value of 12.9 counts as 12.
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
    // With period 6, a tick at 12 moves the next match to 15, which only re-arms; 18 ticks again,
    // so repeated calls at 12 tick once.
    timer.offset = period / 2;
    return true;
}
