// What the fuzz targets' stand-in for SDL's audio (sdl_audio_stand_in.cpp)
// lets a harness check: after the last gauge is removed, the warning sound
// must have given back every device it opened and its hold on the audio
// subsystem.
#pragma once

namespace fuzzsupport::sdl_audio {

int devices_open();
long devices_opened();  // since the process started
int audio_subsystem_users();

// Stops the run, naming the moment, when a device is still open or the
// audio subsystem still held.
void require_all_given_back(const char* moment);

}  // namespace fuzzsupport::sdl_audio
