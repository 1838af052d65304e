// The COM radio's gauge in panel_gauges.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR com_1_gauge;  // "COM_1"  VHF communication radio control head
