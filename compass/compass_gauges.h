// The compass system's gauges in panel_gauges.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR gik_2k2_gauge;   // "GIK_2K2"  gyro-induction compass indicator
extern GAUGEHDR sogl_gik_gauge;  // "Sogl_GIK" fast-alignment button
extern GAUGEHDR azs_gpk_gauge;   // "AZS_GPK"  semicompass breaker
extern GAUGEHDR azs_gik_gauge;   // "AZS_GIK"  compass breaker
extern GAUGEHDR gpk_gauge;       // "GPK"      gyro semicompass
extern GAUGEHDR gik_ext_gauge;   // "GIK_Ext"  remote heading tape
