// The panel-wide power state. Every flag starts at 1; only AZS_GPK's
// callback changes one of them (radio_power, every frame).
#include "compass/panel_power.h"

int bus_power = 1;
int radio_supply_switch = 1;
int radio_supply_selector = 1;
int radio_power = 1;
