// SDL's audio, the part the warning sound's native layer calls
// (sound/sound_native.cpp), in place of SDL's own for the fuzz targets that
// run the modules.
//
// SDL runs every open device on a thread of its own; closing one waits for
// that thread and then for the device to drain, some 70 ms with the dummy
// driver, and the lamp's pre-install and pre-kill open and close one each
// time. Here a device is a record and its audio thread is simulated in the
// calling thread: while a device is playing, every kLocksPerPeriod-th taking
// of its lock first runs its callback for one buffer (as if the audio thread
// had got the lock just before). So the mixing code runs too,
// deterministically, and its coverage does not come from another thread. The
// warning sound takes the lock once a frame; mixing at each would be a sixth
// of a fuzz input's time (a buffer allocated and 512 samples summed and
// clamped, all under the sanitizers), while every fourth still mixes any
// sound played for more than a few frames.
//
// The fuzz executables export these functions (CMakeLists.txt), and a module's
// references to them bind to the executable before the SDL library the module
// itself links. Only the audio subsystem is offered; asking for any other
// fails, as SDL fails without a driver.
#include "tests/fuzz/sdl_audio_stand_in.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Device {
    SDL_AudioDeviceID id = 0;
    SDL_AudioCallback callback = nullptr;
    void* userdata = nullptr;
    std::vector<Uint8> buffer;  // one period, as SDL hands the callback
    bool paused = true;         // SDL opens devices paused
    unsigned locks = 0;
};

constexpr unsigned kLocksPerPeriod = 4;

struct Audio {
    int users = 0;  // SDL_InitSubSystem(SDL_INIT_AUDIO) calls not yet quit
    long opened = 0;
    SDL_AudioDeviceID next_id = 2;  // SDL keeps 1 for the legacy SDL_OpenAudio
    std::vector<Device> devices;
};

// Never destroyed: a module may still close its device while the process exits.
Audio& audio()
{
    static Audio* const state = new Audio;
    return *state;
}

Device* find_device(SDL_AudioDeviceID id)
{
    auto& devices = audio().devices;
    auto it = std::find_if(devices.begin(), devices.end(), [id](const Device& d) { return d.id == id; });
    return it != devices.end() ? &*it : nullptr;
}

int bytes_per_sample(SDL_AudioFormat format) { return SDL_AUDIO_BITSIZE(format) / 8; }

}  // namespace

namespace fuzzsupport::sdl_audio {

int devices_open() { return static_cast<int>(audio().devices.size()); }
long devices_opened() { return audio().opened; }
int audio_subsystem_users() { return audio().users; }

void require_all_given_back(const char* moment)
{
    if (devices_open() == 0 && audio_subsystem_users() == 0)
        return;
    std::fprintf(stderr, "%s: %d audio device(s) still open, audio subsystem held %d time(s)\n", moment,
                 devices_open(), audio_subsystem_users());
    std::abort();
}

}  // namespace fuzzsupport::sdl_audio

extern "C" {

int SDL_InitSubSystem(Uint32 flags)
{
    if ((flags & ~SDL_INIT_AUDIO) != 0)
        return -1;
    if (flags != 0)
        ++audio().users;
    return 0;
}

Uint32 SDL_WasInit(Uint32 flags) { return audio().users > 0 ? flags & SDL_INIT_AUDIO : 0; }

// The last user of the subsystem closes whatever devices are still open, as SDL does.
void SDL_QuitSubSystem(Uint32 flags)
{
    if ((flags & SDL_INIT_AUDIO) == 0 || audio().users == 0)
        return;
    if (--audio().users == 0)
        audio().devices.clear();
}

void SDL_Quit(void)
{
    audio().users = 0;
    audio().devices.clear();
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char*, int iscapture, const SDL_AudioSpec* desired,
                                      SDL_AudioSpec* obtained, int)
{
    if (audio().users == 0 || iscapture != 0 || desired == nullptr || desired->callback == nullptr ||
        desired->samples == 0 || desired->channels == 0)
        return 0;
    Device device;
    device.id = audio().next_id++;
    device.callback = desired->callback;
    device.userdata = desired->userdata;
    device.buffer.resize(size_t(desired->samples) * desired->channels * bytes_per_sample(desired->format));
    if (obtained != nullptr) {
        *obtained = *desired;
        obtained->size = Uint32(device.buffer.size());
        obtained->silence = SDL_AUDIO_ISSIGNED(desired->format) ? 0 : 0x80;
    }
    audio().devices.push_back(std::move(device));
    ++audio().opened;
    return audio().devices.back().id;
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID id)
{
    auto& devices = audio().devices;
    devices.erase(std::remove_if(devices.begin(), devices.end(), [id](const Device& d) { return d.id == id; }),
                  devices.end());
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID id, int pause_on)
{
    if (Device* d = find_device(id))
        d->paused = pause_on != 0;
}

void SDL_LockAudioDevice(SDL_AudioDeviceID id)
{
    Device* d = find_device(id);
    if (d == nullptr || d->paused || ++d->locks % kLocksPerPeriod != 0)
        return;
    d->callback(d->userdata, d->buffer.data(), int(d->buffer.size()));
}

void SDL_UnlockAudioDevice(SDL_AudioDeviceID) {}

}  // extern "C"
