// The module's warning sound: one sound resource loaded into a secondary
// sound buffer attached to the host's main window, played in a loop, stopped
// and released. Used by the radio altimeter's warning lamp only.
//
// One module-wide flag guards everything: after the first failure of any
// sound step, `sound_available` stays 0 and the module is silent until it is
// unloaded; the gauges go on working. Every device and buffer created is
// released exactly once: when a step fails, when set-up runs again, or at the
// latest by `sound_release` at the lamp's pre-kill.
#pragma once

#include "frame/gauge_module.h"
#include "sound/sound_platform.h"

#include <stdint.h>

// 1 while no sound step has failed; 0 for good after the first failure.
extern int sound_available;
extern SoundDevice sound_device;  // created at set-up, released at pre-kill
extern SoundBuffer sound_buffer;  // holds the whole sound

// Play flag: loop the buffer.
constexpr uint32_t SOUND_PLAY_LOOPING = 1;

// 1, 2, 3 or 4, from the host executable's file name (sound/host_kind.h).
int host_kind();
// The host's main window of the class that host_kind() gives, or null.
HostWindow find_host_window();

// Creates the sound device and sets its cooperative level for the window.
// 1 on success, 0 on failure (sound off, device none).
int sound_create_device(HostWindow window, SoundDevice* device);
// Loads the sound resource (type "WAVE", id) of the module into a new
// secondary buffer of the device. The size of the sound data on success,
// 0 when sound is off or on failure (sound off, buffer none).
uint32_t sound_load_wave(SoundDevice device, SoundBuffer* buffer, uint32_t id, RESOURCE_HANDLE module);
// Play (with flags) or stop; 1 on success, 0 when sound is off or on
// failure (sound off, buffer released and none).
int sound_play(SoundBuffer* buffer, uint32_t flags);
int sound_stop(SoundBuffer* buffer);
// Releases what the handle holds and sets it to none.
void sound_release(SoundDevice* device);
void sound_release(SoundBuffer* buffer);
