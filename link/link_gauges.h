// The gauge of panel_link.
#pragma once

#include "frame/gauge_module.h"

extern GAUGEHDR link_gauge;  // "Link"  the bridge to benches on other screens, with its status lamp
