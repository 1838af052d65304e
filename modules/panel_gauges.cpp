// The panel_gauges module: its two exported records and its gauge table.
#include "adf/adf_gauges.h"
#include "com_radio/com_radio_gauges.h"
#include "compass/compass_gauges.h"
#include "frame/gauge_module.h"
#include "radio_altimeter/radio_altimeter_gauges.h"

extern "C" {

GAUGE_EXPORT GAUGESIMPORT ImportTable = {GAUGE_IMPORT_PANELS_ID, nullptr, 0, nullptr};

// Gauge table, in the host's order (the first gauge is the one the standard
// routines act on).
GAUGE_EXPORT GaugesLinkageWithTable<14> Linkage = {
    {GAUGE_MODULE_ID, module_init, module_deinit, 0, 0, 0},
    {
        &gik_2k2_gauge,
        &sogl_gik_gauge,
        &azs_gpk_gauge,
        &azs_gik_gauge,
        &rv_um_gauge,
        &gpk_gauge,
        &rv_warn_key_gauge,
        &rv_warn_lamp_gauge,
        &gik_ext_gauge,
        &adf_gauge,
        &adf_ext_key_gauge,
        &com_1_gauge,
        &azs_ark_gauge,
        &azs_rv_gauge,
        nullptr,
    },
};

}  // extern "C"

GAUGESLINKAGE* const module_linkage = &Linkage.linkage;
