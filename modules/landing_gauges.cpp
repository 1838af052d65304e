// The landing_gauges module: its two exported records and its gauge table.
#include "frame/gauge_module.h"
#include "landing/landing_gauges.h"

extern "C" {

GAUGE_EXPORT GAUGESIMPORT ImportTable = {GAUGE_IMPORT_PANELS_ID, nullptr, 0, nullptr};

// Gauge table, in the host's order (the first gauge is the one the standard
// routines act on).
GAUGE_EXPORT GaugesLinkageWithTable<2> Linkage = {
    {GAUGE_MODULE_ID, module_init, module_deinit, 0, 0, 0x800},
    {
        &psp48_pult_gauge,
        &psp48_gauge,
        nullptr,
    },
};

}  // extern "C"

GAUGESLINKAGE* const module_linkage = &Linkage.linkage;
