// The panel-wide power state, owned by compass/panel_power.cpp.
//
// bus_power             DC bus powered (set by the compass breaker AZS_GIK)
// radio_supply_switch   radio supply switch of AZS_GPK
// radio_supply_selector radio supply selector of AZS_GPK
// radio_power           radio equipment powered (computed by AZS_GPK)
//
// Read by the radio altimeter, the COM radio and the ADF.
#pragma once

extern int bus_power, radio_supply_switch, radio_supply_selector, radio_power;
