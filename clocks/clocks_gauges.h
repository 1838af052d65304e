// The gauges of timepiece_gauges, in the module's table order.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR clock_gauge;      // "Clock"      220x206, stopwatch on a one-hour subdial
extern GAUGEHDR clock_m_gauge;    // "Clock_M"    393x358, stopwatch seconds on the long centre hand
extern GAUGEHDR clock_m_1_gauge;  // "Clock_M_1"  220x206, as Clock_M on Clock's artwork
