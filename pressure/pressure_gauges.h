// The gauges of pressure_gauges.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR altimeter_gauge;        // "Altimeter"       barometric altimeter in metres
extern GAUGEHDR airspeed_us450_gauge;   // "AirSpeed_US450"  airspeed 0-450 km/h
extern GAUGEHDR variometr_var10_gauge;  // "VariometrVAR10"  vertical speed +-10 m/s
extern GAUGEHDR airspeed_us800_gauge;   // "AirSpeed_US800"  airspeed 0-800 km/h
extern GAUGEHDR variometr_var30_gauge;  // "VariometrVAR30"  vertical speed +-30 m/s
