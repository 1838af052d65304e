// The warning sound's logic, above the platform layer of sound_platform.h:
// set-up at the lamp's pre-install, play or stop every frame, release at its
// pre-kill. Any failure turns the sound off for the rest of the module's
// life; the handle that the failing step worked on is released and cleared.
#include "sound/sound.h"

#include "sound/host_kind.h"

#include <string.h>

int sound_available = 1;
SoundDevice sound_device = nullptr;
SoundBuffer sound_buffer = nullptr;

namespace {

constexpr size_t kMaxPath = 260;

uint32_t sound_failed()
{
    sound_available = 0;
    return 0;
}

void drop(SoundBuffer* buffer)
{
    if (*buffer != nullptr)
        sound_platform_release(*buffer);
    *buffer = nullptr;
}

void drop(SoundDevice* device)
{
    if (*device != nullptr)
        sound_platform_release(*device);
    *device = nullptr;
}

// The temporary block of a sound read from the resource, given back on every
// way out of sound_load_wave.
struct WaveBlock {
    SoundWave wave{};
    bool held = false;
    ~WaveBlock()
    {
        if (held)
            sound_platform_free_wave(&wave);
    }
};

}  // namespace

int host_kind()
{
    char name[kMaxPath + 1];
    sound_platform_host_file_name(name, sizeof name);
    return host_kind_of_file_name(name);
}

HostWindow find_host_window() { return sound_platform_find_window(host_window_class_of_kind(host_kind())); }

int sound_create_device(HostWindow window, SoundDevice* device)
{
    drop(device);  // a device made by an earlier set-up is not kept past a new one
    if (sound_platform_create_device(device) != 0) {
        drop(device);
        return static_cast<int>(sound_failed());
    }
    if (sound_platform_set_cooperative_level(*device, window) != 0) {
        drop(device);
        return static_cast<int>(sound_failed());
    }
    return 1;
}

uint32_t sound_load_wave(SoundDevice device, SoundBuffer* buffer, uint32_t id, RESOURCE_HANDLE module)
{
    if (sound_available == 0)
        return 0;
    drop(buffer);
    if (device == nullptr)
        return sound_failed();

    WaveBlock block;
    if (!sound_platform_read_wave(module, id, &block.wave))
        return sound_failed();
    block.held = true;
    const uint32_t n = block.wave.size;

    if (sound_platform_create_buffer(device, &block.wave.format, n, buffer) != 0) {
        drop(buffer);
        return sound_failed();
    }

    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t size1 = 0;
    uint32_t size2 = 0;
    if (sound_platform_lock(*buffer, n, &part1, &size1, &part2, &size2) != 0) {
        drop(buffer);
        return sound_failed();
    }
    const uint32_t first = size1 < n ? size1 : n;
    if (part1 != nullptr)
        memcpy(part1, block.wave.samples, first);
    if (part2 != nullptr && size2 > 0) {
        const uint32_t rest = n - first;
        memcpy(part2, block.wave.samples + first, size2 < rest ? size2 : rest);
    }
    if (sound_platform_unlock(*buffer, part1, size1, part2, size2) != 0) {
        drop(buffer);
        return sound_failed();
    }
    if (sound_platform_set_position(*buffer, 0) != 0) {
        drop(buffer);
        return sound_failed();
    }
    return n;
}

int sound_play(SoundBuffer* buffer, uint32_t flags)
{
    if (sound_available == 0 || *buffer == nullptr)
        return 0;
    if (sound_platform_play(*buffer, flags) != 0) {
        drop(buffer);
        return static_cast<int>(sound_failed());
    }
    return 1;
}

int sound_stop(SoundBuffer* buffer)
{
    if (sound_available == 0 || *buffer == nullptr)
        return 0;
    if (sound_platform_stop(*buffer) != 0) {
        drop(buffer);
        return static_cast<int>(sound_failed());
    }
    return 1;
}

// Releases whatever the handle holds, also once sound is off: nothing that
// was created outlives the lamp's pre-kill.
void sound_release(SoundDevice* device) { drop(device); }
void sound_release(SoundBuffer* buffer) { drop(buffer); }
