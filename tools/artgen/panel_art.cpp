// panel_gauges: every bitmap of the compass system, the ADF, the radio
// altimeter and the COM radio, and the radio altimeter's warning sound.
#include "artwork.h"
#include "panel_art.h"
#include "warning_sound.h"

#include "radio_altimeter/radio_altimeter_scale.h"

namespace artgen {

ModuleArtwork panel_gauges_artwork()
{
    ModuleArtwork art{"panel_gauges", {}, {}};
    add_compass_art(art.bitmaps);
    add_adf_art(art.bitmaps);
    add_radio_altimeter_art(art.bitmaps);
    add_com_art(art.bitmaps);
    art.raw.push_back(RawResource{"WAVE", radio_altimeter_scale::kWarningSoundId, warning_sound_wave()});
    return art;
}

}  // namespace artgen
