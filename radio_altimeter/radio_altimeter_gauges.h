// The radio altimeter's gauges in panel_gauges.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR rv_um_gauge;         // "RV_UM"        height indicator
extern GAUGEHDR rv_warn_key_gauge;   // "RV_WarnKey"   warning-height knob
extern GAUGEHDR rv_warn_lamp_gauge;  // "RV_WarnLamp"  warning lamp, sounds the warning
extern GAUGEHDR azs_rv_gauge;        // "AZS_RV"       breaker
