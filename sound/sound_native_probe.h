// What the native sound layer lets a test see and steer (not built on
// Windows, where the platform is DirectSound itself).
//
// The module exports `gauge_sound_native_probe`, found with dlsym on the
// module's handle, which fills a NativeSoundProbe. Failures are injected
// through the environment variable GAUGES_SOUND_FAIL, a comma-separated list
// of the steps to refuse: create, cooperative, buffer, lock, unlock, position,
// play, stop. GAUGES_SOUND_WAVE_FILE names a file whose bytes are read in
// place of the sound resource (to try malformed sounds). The host window is found through the host process's exported
// C function `gauge_host_find_window` (bench/host/host_window.h); a null window
// makes the cooperative level be refused, as DirectSound does.
#pragma once

#include <stdint.h>

struct NativeSoundProbe {
    int32_t devices_live;       // created and not yet released
    int32_t buffers_live;
    int32_t devices_created;    // since the module was loaded
    int32_t buffers_created;
    int32_t misuses;            // calls on a handle that is not live (released twice, used after release)
    int32_t play_calls;         // successful play and stop requests
    int32_t stop_calls;
    // The most recently created buffer that is still live (zeros when none).
    int32_t buffer_playing;
    int32_t buffer_looping;
    uint32_t buffer_position;   // bytes
    uint32_t buffer_size;       // bytes
    uint16_t buffer_format_tag, buffer_channels, buffer_bits;
    uint32_t buffer_rate;
    uint32_t buffer_flags;
};

#define NATIVE_SOUND_PROBE_SYMBOL "gauge_sound_native_probe"
typedef void (*NativeSoundProbeFunction)(NativeSoundProbe* probe);

#define HOST_FIND_WINDOW_SYMBOL "gauge_host_find_window"
typedef void* (*HostFindWindowFunction)(const char* class_name);

// A host that says itself when a machine has no sound device exports this C
// function; the sound layer then hands it the note in place of writing it
// to stderr (once a process either way).
#define HOST_NO_SOUND_DEVICE_SYMBOL "gauge_host_no_sound_device"
typedef void (*HostNoSoundDeviceFunction)(const char* note);
