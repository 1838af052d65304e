// The panel_link module: its two exported records and its gauge table.
#include "frame/gauge_module.h"
#include "link/link_gauges.h"

extern "C" {

GAUGE_EXPORT GAUGESIMPORT ImportTable = {GAUGE_IMPORT_PANELS_ID, nullptr, 0, nullptr};

GAUGE_EXPORT GaugesLinkageWithTable<1> Linkage = {
    {GAUGE_MODULE_ID, module_init, module_deinit, 0, 0, 0},
    {
        &link_gauge,
        nullptr,
    },
};

}  // extern "C"

GAUGESLINKAGE* const module_linkage = &Linkage.linkage;
