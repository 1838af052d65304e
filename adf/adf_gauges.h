// The ADF's gauges in panel_gauges.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR adf_gauge;          // "ADF"        control panel
extern GAUGEHDR adf_ext_key_gauge;  // "AdfExtKey"  channel key
extern GAUGEHDR azs_ark_gauge;      // "AZS_ARK"    breaker

// The BCD word the host takes for an ADF frequency: hundreds mod 10, tens,
// units and a zero nibble (456 kHz: 0x4560; 1299 kHz: 0x2990).
uint32_t adf_frequency_word(uint32_t hundreds, uint32_t tens, uint32_t units);
