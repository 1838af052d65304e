// The platform under the warning sound: the sound device and its buffers,
// the host window, the host executable's name and the sound resource.
//
// Windows: DirectSound, the window functions, the multimedia file I/O and
// the resource functions (sound_win32.cpp).
// Elsewhere: a small DirectSound-like layer over SDL2's audio, a notion of
// the host window provided by the host process, and our own RIFF/WAVE reader
// (sound_native.cpp, wave_reader.cpp).
//
// Results follow DirectSound: 0 is success, anything else a failure.
#pragma once

#include "frame/gauge_module.h"

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
struct IDirectSound;
struct IDirectSoundBuffer;
typedef IDirectSound* SoundDevice;
typedef IDirectSoundBuffer* SoundBuffer;
#else
struct NativeSoundDevice;
struct NativeSoundBuffer;
typedef NativeSoundDevice* SoundDevice;
typedef NativeSoundBuffer* SoundBuffer;
#endif
typedef void* HostWindow;

// The wave format record as a RIFF "fmt " chunk stores it (18 bytes).
#pragma pack(push, 1)
struct SoundWaveFormat {
    uint16_t format_tag;  // 1: PCM
    uint16_t channels;
    uint32_t samples_per_second;
    uint32_t average_bytes_per_second;
    uint16_t block_align;
    uint16_t bits_per_sample;
    uint16_t extra_size;
};
#pragma pack(pop)
static_assert(sizeof(SoundWaveFormat) == 18);

// The secondary buffer's capabilities: frequency, pan and volume control,
// heard while the host window is not in front.
constexpr uint32_t SOUND_BUFFER_FLAGS = 0x80E0;

// A sound read from a resource: its format and a temporary block holding the
// whole "data" chunk, to be given back with sound_platform_free_wave.
struct SoundWave {
    SoundWaveFormat format;
    void* block;        // the platform's handle of the temporary block
    uint8_t* samples;   // the block's bytes
    uint32_t size;      // bytes of sound data
};

// The file name (no folder, no extension) of the host process's executable;
// empty when it cannot be told.
void sound_platform_host_file_name(char* out, size_t capacity);
HostWindow sound_platform_find_window(const char* class_name);

// Reads the sound resource: the first 18 bytes of "fmt " and the whole
// "data" chunk of the RIFF form "WAVE". Returns false on any failure (no
// such resource, malformed or truncated file, no memory), having given back
// everything it took; on success the caller frees the block.
bool sound_platform_read_wave(RESOURCE_HANDLE module, uint32_t id, SoundWave* wave);
// The same for a RIFF/WAVE file already in memory (the resource's bytes).
bool sound_platform_read_wave_bytes(const uint8_t* bytes, uint32_t size, SoundWave* wave);
void sound_platform_free_wave(SoundWave* wave);

int32_t sound_platform_create_device(SoundDevice* device);
int32_t sound_platform_set_cooperative_level(SoundDevice device, HostWindow window);
int32_t sound_platform_create_buffer(SoundDevice device, const SoundWaveFormat* format, uint32_t bytes,
                                     SoundBuffer* buffer);
int32_t sound_platform_lock(SoundBuffer buffer, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                            uint32_t* size2);
int32_t sound_platform_unlock(SoundBuffer buffer, void* part1, uint32_t size1, void* part2, uint32_t size2);
int32_t sound_platform_set_position(SoundBuffer buffer, uint32_t position);
int32_t sound_platform_play(SoundBuffer buffer, uint32_t flags);
int32_t sound_platform_stop(SoundBuffer buffer);
void sound_platform_release(SoundDevice device);
void sound_platform_release(SoundBuffer buffer);
