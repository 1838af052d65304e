// The panel-wide power state of panel_gauges, defined here once for every
// gauge family of that module that reads it (compass, semicompass, ADF, radio altimeter).
// Power conditions are integer products of these flags with the
// instruments' own breakers and operable flags.
//
// bus_power             DC bus powered; no code changes it
// radio_supply_switch   radio supply switch; no code changes it
// radio_supply_selector radio supply selector; no code changes it
// radio_power           radio equipment powered: AZS_GPK's callback sets it
//                       every frame (compass/compass_controls.cpp)
#pragma once

inline int bus_power = 1;
inline int radio_supply_switch = 1;
inline int radio_supply_selector = 1;
inline int radio_power = 1;
