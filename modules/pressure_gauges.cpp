// The pressure_gauges module: its two exported records and its gauge table.
#include "frame/gauge_module.h"
#include "pressure/pressure_gauges.h"

extern "C" {

GAUGE_EXPORT GAUGESIMPORT ImportTable = {GAUGE_IMPORT_PANELS_ID, nullptr, 0, nullptr};

// Gauge table, in the host's order (the first gauge is the one the standard
// routines act on).
GAUGE_EXPORT GaugesLinkageWithTable<5> Linkage = {
    {GAUGE_MODULE_ID, module_init, module_deinit, 0, 0, 0},
    {
        &altimeter_gauge,
        &airspeed_us450_gauge,
        &variometr_var10_gauge,
        &airspeed_us800_gauge,
        &variometr_var30_gauge,
        nullptr,
    },
};

}  // extern "C"

GAUGESLINKAGE* const module_linkage = &Linkage.linkage;
