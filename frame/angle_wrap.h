// The one-pass angle wraps of the gyros and the ADF pointer, in degrees.
#ifndef FRAME_ANGLE_WRAP_H
#define FRAME_ANGLE_WRAP_H

// One pass each: x > 360 loses 360, then a negative result gains 360
// (inputs from -360 to 720 land in [0, 360]; others stay outside).
double wrap_360(double x);
// x > 180 loses 360, then a result below -180 gains 360.
double wrap_180(double x);

#endif
