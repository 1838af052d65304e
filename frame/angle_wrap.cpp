// The angle wraps.
#include "frame/angle_wrap.h"

double wrap_360(double x)
{
    // The strict comparison leaves exactly 360 as it is, not folded to 0.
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
