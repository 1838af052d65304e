// The ADF receiver's steps: what the ADF lends GIK_2K2, whose pre-update
// service runs them every frame in the order written there
// (compass/gik_indicator.cpp, gik_pre_update).
#pragma once

void adf_pointer_error_update();  // the pointer's error, step sign and size
void adf_track_step();            // every 2nd tick: one step toward the station
void adf_signal_update();         // signal flags, tuning meter, station audio
void adf_mode_update();           // decodes the mode selector
void adf_wander_step();           // every 4th tick: wander without a station, meter noise
