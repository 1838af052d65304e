// The parts of the panel_gauges catalogue, one per gauge family.
#pragma once

#include "artwork.h"

#include <vector>

namespace artgen {

void add_compass_art(std::vector<Bitmap>& out);  // GIK_2K2, GIK_Ext, GPK, Sogl_GIK, breakers
void add_adf_art(std::vector<Bitmap>& out);      // ADF, AdfExtKey, loop switch
void add_radio_altimeter_art(std::vector<Bitmap>& out);
void add_com_art(std::vector<Bitmap>& out);

}  // namespace artgen
