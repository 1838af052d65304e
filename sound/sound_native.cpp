// The native platform under the warning sound: a DirectSound-like device and
// secondary buffers mixed into one SDL2 audio device, the host window as the
// host process provides it, the host executable's name, and the sound
// resource read with our own RIFF reader.
//
// Results are DirectSound's: 0 for success, a DSERR-like code otherwise. The
// device runs SDL's audio thread, which mixes every playing buffer; every
// change to a buffer's play state is made under the device's audio lock.
#include "sound/sound_native_probe.h"
#include "sound/sound_platform.h"
#include "sound/host_kind.h"
#include "sound/wave_reader.h"

#include <SDL.h>
#include <alsa/asoundlib.h>

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

// Carries a sound from resource bytes to the speaker. A wave block is parsed and copied out, a
// buffer of the same size and format is created on a device, the caller fills it through the lock
// pointers, and from then on the SDL callback reads those bytes whenever the buffer is marked
// playing. Handles are checked against one table of live objects before they are dereferenced, and
// named steps can be made to fail on request. A device is reference counted, so it may be released
// before its buffers and closes with the last of them.
constexpr int32_t kErrGeneric = int32_t(0x80004005u);
constexpr int32_t kErrInvalidParam = int32_t(0x80070057u);
constexpr int32_t kErrOutOfMemory = int32_t(0x8007000Eu);
constexpr int32_t kErrBadFormat = int32_t(0x88780064u);
constexpr int32_t kErrNoDriver = int32_t(0x88780078u);
constexpr int32_t kErrBufferLost = int32_t(0x88780096u);

// The output rate asked of SDL and the divisor of the rate conversion in mix; both must use the
// same number or every sound changes pitch.
constexpr int kDeviceRate = 22050;
// The same bit as SOUND_PLAY_LOOPING in sound/sound.h, which sound_play hands through unchanged;
// the two must stay equal.
constexpr uint32_t kPlayLooping = 1;

}  // namespace

struct NativeSoundBuffer;

struct NativeSoundDevice {
    SDL_AudioDeviceID audio = 0;
    int references = 1;  // the device's own, plus one per live buffer
    // Borrowed pointers: a buffer enters at creation and leaves at release, both under the audio
    // lock because mix walks this vector on its own thread.
    std::vector<NativeSoundBuffer*> buffers;  // mixed by the audio thread
};

struct NativeSoundBuffer {
    NativeSoundDevice* device = nullptr;
    SoundWaveFormat format{};
    uint32_t flags = 0;
    // Sized once at creation and not resized afterwards, so the pointer given out by lock stays
    // valid and mix can derive a constant frame count from it.
    std::vector<uint8_t> bytes;
    uint32_t frame = 0;          // play position in sample frames
    uint32_t fraction = 0;       // 16.16 part of a frame, for rate conversion
    bool playing = false;
    bool looping = false;
};

namespace {

// Live objects, so that a handle released twice or used after release is
// caught and counted instead of touched.
constexpr int kMaxLiveObjects = 64;
// Devices and buffers share these slots; null marks a free one. When all are taken, creation fails
// with the out-of-memory code.
const void* live_objects[kMaxLiveObjects] = {};
NativeSoundProbe counters{};
// Borrowed, for the probe only; cleared when that buffer is released, even if an older one is
// still live.
NativeSoundBuffer* newest_buffer = nullptr;

// Takes the first free slot. On false nothing was recorded, so the caller has to undo the creation
// itself.
bool add_live(const void* object)
{
    for (const void*& slot : live_objects)
        if (slot == nullptr) {
            slot = object;
            return true;
        }
    return false;
}

void remove_live(const void* object)
{
    for (const void*& slot : live_objects)
        if (slot == object)
            slot = nullptr;
}

// The GAUGES_SOUND_FAIL list, read once per set-up when a device is made
// rather than at every play and stop request.
char refused_steps[256] = "";

void read_refused_steps()
{
    const char* list = getenv("GAUGES_SOUND_FAIL");
    // Copying keeps the list steady for the life of the set-up; an unset variable clears what an
    // earlier set-up had read.
    snprintf(refused_steps, sizeof refused_steps, "%s", list != nullptr ? list : "");
}

// Compares whole comma-separated names, so "unlock" in the list does not also refuse "lock": its
// length is 6, not 4. For the list "lock,play" and the step "play", the first entry differs, p
// moves past the comma, and the last entry matches.
bool refused(const char* step)
{
    const char* list = refused_steps;
    const size_t n = strlen(step);
    for (const char* p = list; *p != '\0';) {
        const char* end = strchr(p, ',');
        const size_t len = end != nullptr ? size_t(end - p) : strlen(p);
        if (len == n && strncmp(p, step, n) == 0)
            return true;
        if (end == nullptr)
            break;
        p = end + 1;
    }
    return false;
}

bool is_live(const void* object)
{
    // The null test matters because free slots are null too: without it a null handle would match
    // one and pass as live. As it is, null counts as a misuse.
    for (const void* slot : live_objects)
        if (object != nullptr && slot == object)
            return true;
    ++counters.misuses;
    return false;
}

// Gives one frame as a single signed 16-bit value, whatever the buffer's format. The frame must
// lie inside the buffer; mix keeps to that by wrapping or rewinding right after each advance.
int16_t sample_at(const NativeSoundBuffer& b, uint32_t frame)
{
    const size_t at = size_t(frame) * b.format.block_align;
    int32_t sum = 0;
    for (uint16_t c = 0; c < b.format.channels; ++c) {
        // 8-bit wave samples are unsigned with silence at 128: 0 becomes -32768, 128 becomes 0 and
        // 255 becomes 32512. 16-bit samples are put together low byte first.
        if (b.format.bits_per_sample == 8)
            sum += (int32_t(b.bytes[at + c]) - 128) * 256;
        else
            sum += int16_t(uint16_t(b.bytes[at + 2 * c]) | uint16_t(b.bytes[at + 2 * c + 1]) << 8);
    }
    // Averaging the channels keeps the result in range: two channels at -32768 sum to -65536 and
    // give -32768 again.
    return int16_t(sum / b.format.channels);
}

// The audio thread: mixes every playing buffer into the device's stream.
void SDLCALL mix(void* userdata, Uint8* stream, int length)
{
    auto* device = static_cast<NativeSoundDevice*>(userdata);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int count = length / int(sizeof(int16_t));
    // Summed in 32 bits so that several loud buffers cannot wrap before the clamp at the end.
    std::vector<int32_t> sum(size_t(count), 0);
    for (NativeSoundBuffer* b : device->buffers) {
        if (!b->playing)
            continue;
        // At least 1, since creation demands 4 or more bytes in whole frames of at most 4; the
        // modulo below relies on it.
        const uint32_t frames = uint32_t(b->bytes.size() / b->format.block_align);
        // Source frames per output sample in 16.16 fixed point: 22050 Hz gives 65536, one frame
        // each; 44100 Hz gives 131072 and skips every second frame; 11025 Hz gives 32768 and
        // repeats each frame once. The shift needs 64 bits, as 200000 << 16 does not fit in 32.
        const uint32_t step = uint32_t((uint64_t(b->format.samples_per_second) << 16) / kDeviceRate);
        for (int i = 0; i < count && b->playing; ++i) {
            sum[size_t(i)] += sample_at(*b, b->frame);
            b->fraction += step;
            b->frame += b->fraction >> 16;
            b->fraction &= 0xFFFF;
            if (b->frame >= frames) {
                if (b->looping) {
                    // Keeps the overshoot instead of restarting at 0, so the loop holds its
                    // timing: with 100 frames, a step from 99 to 101 continues at 1.
                    b->frame %= frames;
                } else {
                    // A sound played once rewinds itself, so the next play starts from the
                    // beginning.
                    b->frame = 0;
                    b->playing = false;
                }
            }
        }
    }
    for (int i = 0; i < count; ++i)
        out[i] = int16_t(std::clamp(sum[size_t(i)], -32768, 32767));
}

// Leaves SDL's audio; when nothing else in the process uses SDL any more,
// SDL's own state goes too, so that unloading the module leaves nothing behind.
void quit_audio()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

// ALSA reports a machine without a sound card with eight lines on stderr
// while SDL looks for a device. Opening one is a question here, not an
// error: ALSA stays quiet while it is asked (its handler back to the
// default after), and a machine without a device is said once a process:
// to the host when it takes the note (the bench puts it in its summary),
// else on stderr.
void alsa_says_nothing(const char*, int, const char*, int, const char*, ...) {}

bool said_no_device = false;

// Returns 0 with SDL's audio already left again, so the caller owes a quit_audio only for a
// nonzero id.
SDL_AudioDeviceID open_audio_quietly(const SDL_AudioSpec& want, SDL_AudioSpec& have)
{
    snd_lib_error_set_handler(alsa_says_nothing);
    SDL_AudioDeviceID audio = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        // With no allowed changes SDL converts to the hardware itself, and mix can count on
        // exactly the rate, format and channel count asked for.
        audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (audio == 0)
            quit_audio();
    }
    snd_lib_error_set_handler(nullptr);
    if (audio == 0 && !said_no_device) {
        said_no_device = true;
        constexpr const char* kNote = "no sound device: the warning sound stays off";
        // Looked up at run time, so the module also loads into a host that does not export this
        // function.
        auto host_note = reinterpret_cast<HostNoSoundDeviceFunction>(dlsym(RTLD_DEFAULT, HOST_NO_SOUND_DEVICE_SYMBOL));
        if (host_note != nullptr)
            host_note(kNote);
        else
            fprintf(stderr, "%s\n", kNote);
    }
    return audio;
}

// Drops one reference and tears the device down at zero. With one live buffer the count is 2:
// releasing the device first leaves 1 and the audio open, and releasing the buffer then closes it.
void unreference(NativeSoundDevice* device)
{
    if (--device->references > 0)
        return;
    // Closing comes before the delete because the callback holds this device as its userdata.
    if (device->audio != 0)
        SDL_CloseAudioDevice(device->audio);
    quit_audio();
    delete device;
}

bool read_whole_file(const char* path, std::vector<uint8_t>* bytes)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return false;
    uint8_t chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + n);
    fclose(file);
    return !bytes->empty();
}

// Admits just what sample_at can decode, uncompressed PCM (tag 1). The block_align test, for
// example 2 * 16 / 8 = 4 for 16-bit stereo, keeps its reads inside a frame and rules out a
// division by zero.
bool format_playable(const SoundWaveFormat& f)
{
    return f.format_tag == 1 && (f.channels == 1 || f.channels == 2) &&
           (f.bits_per_sample == 8 || f.bits_per_sample == 16) && f.samples_per_second >= 100 &&
           f.samples_per_second <= 200000 && f.block_align == f.channels * f.bits_per_sample / 8;
}

}  // namespace

extern "C" GAUGE_EXPORT void gauge_sound_native_probe(NativeSoundProbe* probe)
{
    *probe = counters;
    // Without a buffer only the counters carry information; the buffer fields keep the zeros they
    // have there.
    if (newest_buffer == nullptr)
        return;
    const NativeSoundBuffer& b = *newest_buffer;
    // The audio thread moves the position and may clear playing, so these are read together under
    // the lock; the fields after it are fixed at creation.
    SDL_LockAudioDevice(b.device->audio);
    probe->buffer_playing = b.playing;
    probe->buffer_looping = b.looping;
    probe->buffer_position = b.frame * b.format.block_align;
    SDL_UnlockAudioDevice(b.device->audio);
    probe->buffer_size = uint32_t(b.bytes.size());
    probe->buffer_format_tag = b.format.format_tag;
    probe->buffer_channels = b.format.channels;
    probe->buffer_bits = b.format.bits_per_sample;
    probe->buffer_rate = b.format.samples_per_second;
    probe->buffer_flags = b.flags;
}

void sound_platform_host_file_name(char* out, size_t capacity) { host_executable_file_name(out, capacity); }

// Null when the host exports no such function or knows no such window; set_cooperative_level then
// refuses it and the sound goes off.
HostWindow sound_platform_find_window(const char* class_name)
{
    auto find = reinterpret_cast<HostFindWindowFunction>(dlsym(RTLD_DEFAULT, HOST_FIND_WINDOW_SYMBOL));
    return find != nullptr ? find(class_name) : nullptr;
}

bool sound_platform_read_wave(RESOURCE_HANDLE module, uint32_t id, SoundWave* wave)
{
    ResourceBytes resource = find_module_resource(module, 0, RESOURCE_TYPE_WAVE_NAME, id);
    std::vector<uint8_t> replacement;
    // A named file takes the place of the resource. If it cannot be read or is empty the load
    // fails; it does not fall back to the resource.
    if (const char* path = getenv("GAUGES_SOUND_WAVE_FILE"); path != nullptr && *path != '\0') {
        if (!read_whole_file(path, &replacement))
            return false;
        resource = {replacement.data(), uint32_t(replacement.size())};
    }
    if (resource.data == nullptr)
        return false;
    // The bytes are copied out during this call, so the replacement vector may end with this
    // function.
    return sound_platform_read_wave_bytes(resource.data, resource.size, wave);
}

// Fills wave only on success, and the caller then owns the block and gives it back through
// sound_platform_free_wave. Missing or empty sample data counts as failure.
bool sound_platform_read_wave_bytes(const uint8_t* bytes, uint32_t byte_count, SoundWave* wave)
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
    SoundWaveFormat format{};
    if (!read_wave_file(bytes, byte_count, &format, &data, &size) || size == 0)
        return false;
    void* block = malloc(size);
    if (block == nullptr)
        return false;
    memcpy(block, data, size);
    wave->format = format;
    wave->block = block;
    wave->samples = static_cast<uint8_t*>(block);
    wave->size = size;
    return true;
}

void sound_platform_free_wave(SoundWave* wave)
{
    free(wave->block);
    wave->block = nullptr;
    wave->samples = nullptr;
    wave->size = 0;
}

int32_t sound_platform_create_device(SoundDevice* device)
{
    *device = nullptr;
    read_refused_steps();
    if (refused("create"))
        return kErrNoDriver;
    // Made before the audio is opened because SDL needs its address as the callback's userdata.
    auto* d = new NativeSoundDevice;
    SDL_AudioSpec want{};
    want.freq = kDeviceRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // About 23 ms at 22050 Hz; play and stop are heard from the next such block on.
    want.samples = 512;
    want.callback = mix;
    want.userdata = d;
    SDL_AudioSpec have{};
    d->audio = open_audio_quietly(want, have);
    if (d->audio == 0) {
        delete d;
        return kErrNoDriver;
    }
    // The object never became live, so it is undone by hand here; the release function would count
    // it as a misuse.
    if (!add_live(d)) {
        SDL_CloseAudioDevice(d->audio);
        quit_audio();
        delete d;
        return kErrOutOfMemory;
    }
    // SDL opens devices paused. From here mix runs all the time and delivers silence while no
    // buffer plays.
    SDL_PauseAudioDevice(d->audio, 0);
    ++counters.devices_created;
    ++counters.devices_live;
    *device = d;
    return 0;
}

int32_t sound_platform_set_cooperative_level(SoundDevice device, HostWindow window)
{
    if (!is_live(device))
        return kErrInvalidParam;
    if (window == nullptr || refused("cooperative"))
        return kErrInvalidParam;
    return 0;
}

int32_t sound_platform_create_buffer(SoundDevice device, const SoundWaveFormat* format, uint32_t bytes,
                                     SoundBuffer* buffer)
{
    *buffer = nullptr;
    if (!is_live(device))
        return kErrInvalidParam;
    if (refused("buffer"))
        return kErrOutOfMemory;
    if (format == nullptr || !format_playable(*format))
        return kErrBadFormat;
    // Refuses partial frames: 10 bytes at a block_align of 4 leave 2 over, and sample_at would
    // read past the end.
    if (bytes < 4 || bytes > 0x0FFFFFFF || bytes % format->block_align != 0)
        return kErrInvalidParam;
    auto* b = new NativeSoundBuffer;
    if (!add_live(b)) {
        delete b;
        return kErrOutOfMemory;
    }
    b->device = device;
    b->format = *format;
    b->flags = SOUND_BUFFER_FLAGS;
    // Starts as silence, which is 0x80 for unsigned 8-bit samples and 0 for 16-bit ones.
    b->bytes.assign(bytes, format->bits_per_sample == 8 ? 0x80 : 0);
    ++device->references;
    // push_back may move the vector's storage while mix is walking it.
    SDL_LockAudioDevice(device->audio);
    device->buffers.push_back(b);
    SDL_UnlockAudioDevice(device->audio);
    ++counters.buffers_created;
    ++counters.buffers_live;
    newest_buffer = b;
    *buffer = b;
    return 0;
}

// The buffer is one straight block, so the whole request comes back as part1 and part2 stays null.
// Mixing is not held up meanwhile; sound_load_wave fills the buffer before anything plays it.
int32_t sound_platform_lock(SoundBuffer buffer, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                            uint32_t* size2)
{
    *part1 = *part2 = nullptr;
    *size1 = *size2 = 0;
    if (!is_live(buffer))
        return kErrInvalidParam;
    if (refused("lock"))
        return kErrBufferLost;
    if (bytes == 0 || bytes > buffer->bytes.size())
        return kErrInvalidParam;
    *part1 = buffer->bytes.data();
    *size1 = bytes;
    return 0;
}

int32_t sound_platform_unlock(SoundBuffer buffer, void* part1, uint32_t, void*, uint32_t)
{
    if (!is_live(buffer))
        return kErrInvalidParam;
    if (refused("unlock"))
        return kErrGeneric;
    // Accepts only the pointer that lock gave out, the start of the bytes.
    if (part1 != buffer->bytes.data())
        return kErrInvalidParam;
    return 0;
}

int32_t sound_platform_set_position(SoundBuffer buffer, uint32_t position)
{
    if (!is_live(buffer))
        return kErrInvalidParam;
    if (refused("position"))
        return kErrGeneric;
    if (position >= buffer->bytes.size())
        return kErrInvalidParam;
    SDL_LockAudioDevice(buffer->device->audio);
    // Rounds down to a whole frame: byte 7 at a block_align of 4 is frame 1.
    buffer->frame = position / buffer->format.block_align;
    buffer->fraction = 0;
    SDL_UnlockAudioDevice(buffer->device->audio);
    return 0;
}

// Leaves the position alone, so a stopped buffer resumes where it stood and calling this on a
// playing one changes only the looping flag.
int32_t sound_platform_play(SoundBuffer buffer, uint32_t flags)
{
    if (!is_live(buffer))
        return kErrInvalidParam;
    if (refused("play"))
        return kErrBufferLost;
    SDL_LockAudioDevice(buffer->device->audio);
    buffer->playing = true;
    buffer->looping = (flags & kPlayLooping) != 0;
    SDL_UnlockAudioDevice(buffer->device->audio);
    ++counters.play_calls;
    return 0;
}

int32_t sound_platform_stop(SoundBuffer buffer)
{
    if (!is_live(buffer))
        return kErrInvalidParam;
    if (refused("stop"))
        return kErrGeneric;
    SDL_LockAudioDevice(buffer->device->audio);
    buffer->playing = false;
    SDL_UnlockAudioDevice(buffer->device->audio);
    ++counters.stop_calls;
    return 0;
}

// Gives up the device's own reference only; live buffers keep the audio open. A second release of
// the handle ends at the live check.
void sound_platform_release(SoundDevice device)
{
    if (!is_live(device))
        return;
    remove_live(device);
    --counters.devices_live;
    unreference(device);
}

void sound_platform_release(SoundBuffer buffer)
{
    if (!is_live(buffer))
        return;
    remove_live(buffer);
    --counters.buffers_live;
    // Kept aside because the buffer is deleted before its reference to the device is given back.
    NativeSoundDevice* device = buffer->device;
    SDL_LockAudioDevice(device->audio);
    // Once it is out of the list mix cannot reach the buffer, so the delete has to come after
    // this.
    device->buffers.erase(std::remove(device->buffers.begin(), device->buffers.end(), buffer), device->buffers.end());
    SDL_UnlockAudioDevice(device->audio);
    if (newest_buffer == buffer)
        newest_buffer = nullptr;
    delete buffer;
    // Last, since it may close the audio and delete the device that was locked just above.
    unreference(device);
}
