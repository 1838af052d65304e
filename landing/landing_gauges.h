// The gauges of landing_gauges.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR psp48_pult_gauge;  // "PSP48_Pult"  control panel: drums, power switch, test buttons
extern GAUGEHDR psp48_gauge;       // "PSP-48"      course and glide-slope indicator
