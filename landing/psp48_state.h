// Module-wide state of landing_gauges that both gauges read. Owned by
// landing/psp48_pult.cpp (PSP48_Pult); the indicator PSP-48 only reads it.
#pragma once

#include <cstdint>

extern int psp_power_switch;  // 0 off (at load), 1 on; toggled by the panel's switch
extern int psp_bus_power;     // 1: nothing turns it off
extern int32_t psp_test_frames;  // pre-update services of PSP48_Pult left in the self-test
extern int psp_test_left;     // test flags, one per button: 1 while that test runs
extern int psp_test_middle;
extern int psp_test_right;
