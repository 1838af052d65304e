// The Windows platform under the warning sound: DirectSound, the host's main
// window, the host executable's name, and the sound resource read through
// the multimedia file I/O from a memory file over the resource bytes.
#include "sound/host_kind.h"
#include "sound/sound_platform.h"

#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>
#include <stdlib.h>
#include <string.h>

// Loads a wave sound from the module's resources and forwards device and buffer requests to
// DirectSound, passing its result codes back unchanged. sound_platform_read_wave locks the
// resource and hands its bytes to sound_platform_read_wave_bytes, which visits the chunks in file
// order and copies the sound data into a global memory block. Guard objects undo partial work on
// early returns, so only a completed read leaves a block for the caller to free. The remaining
// functions keep no state here; the caller holds the handles and releases them.
static_assert(sizeof(DSBUFFERDESC) == 36 || sizeof(void*) != 4, "the buffer description the host's DirectSound reads");
// sound_platform_create_buffer copies one record over the other byte for byte, so the two sizes
// must agree.
static_assert(sizeof(WAVEFORMATEX) == sizeof(SoundWaveFormat));

void sound_platform_host_file_name(char* out, size_t capacity) { host_executable_file_name(out, capacity); }

// The null title matches windows with any title, so the class name alone decides.
HostWindow sound_platform_find_window(const char* class_name) { return FindWindowA(class_name, nullptr); }

namespace {

// Gives back the resource on every way out of sound_platform_read_wave.
struct ResourceReading {
    HGLOBAL resource = nullptr;
    ~ResourceReading()
    {
        if (resource != nullptr)
            FreeResource(resource);
    }
};

// Closes the memory file and gives back the temporary block on every way out
// of sound_platform_read_wave_bytes.
struct WaveReading {
    HMMIO file = nullptr;
    HGLOBAL block = nullptr;
    // Set only as the last step of a successful read; until then the destructor owns the block.
    bool keep_block = false;
    ~WaveReading()
    {
        if (file != nullptr)
            mmioClose(file, 0);
        if (block != nullptr && !keep_block) {
            GlobalUnlock(block);
            GlobalFree(block);
        }
    }
};

}  // namespace

bool sound_platform_read_wave(RESOURCE_HANDLE module, uint32_t id, SoundWave* wave)
{
    HMODULE instance = static_cast<HMODULE>(module);
    ResourceReading resource;
    HRSRC found = FindResourceA(instance, MAKEINTRESOURCEA(id), RESOURCE_TYPE_WAVE_NAME);
    if (found == nullptr)
        return false;
    resource.resource = LoadResource(instance, found);
    if (resource.resource == nullptr)
        return false;
    const void* bytes = LockResource(resource.resource);
    if (bytes == nullptr)
        return false;
    // The sound data is copied before this returns, so the guard can give up the resource while
    // the wave stays valid.
    return sound_platform_read_wave_bytes(static_cast<const uint8_t*>(bytes), SizeofResource(instance, found), wave);
}

bool sound_platform_read_wave_bytes(const uint8_t* bytes, uint32_t size, SoundWave* wave)
{
    // The memory file takes its length as a signed LONG, so larger sizes would turn negative in
    // the cast below.
    if (size == 0 || size > 0x7FFFFFFF)
        return false;
    WaveReading r;
    // Opened for reading and writing as the host's own sound code does; only
    // read here, so the module's read-only bytes are never written.
    MMIOINFO info{};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<HPSTR>(const_cast<uint8_t*>(bytes));
    info.cchBuffer = static_cast<LONG>(size);
    r.file = mmioOpenA(nullptr, &info, MMIO_ALLOCBUF | MMIO_READWRITE);
    if (r.file == nullptr)
        return false;

    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // With no parent chunk given, the search is for a top-level RIFF form; its sub-chunks come
    // next.
    if (mmioDescend(r.file, &riff, nullptr, MMIO_FINDRIFF) != 0)
        return false;
    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(r.file, &chunk, &riff, MMIO_FINDCHUNK) != 0 || chunk.cksize < 16)
        return false;
    SoundWaveFormat format{};
    // A 16-byte chunk fills everything but extra_size, which stays 0 from the initialiser; a
    // 40-byte chunk gives only its first 18 bytes.
    const LONG wanted = chunk.cksize < sizeof format ? static_cast<LONG>(chunk.cksize) : static_cast<LONG>(sizeof format);
    if (mmioRead(r.file, reinterpret_cast<HPSTR>(&format), wanted) != wanted)
        return false;
    // Skips whatever the read left of "fmt ", so that the next search starts on a chunk header.
    // Consequently "data" is only found after "fmt ".
    if (mmioAscend(r.file, &chunk, 0) != 0)
        return false;
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(r.file, &chunk, &riff, MMIO_FINDCHUNK) != 0)
        return false;

    // A "data" chunk that claims more bytes than the file holds is malformed.
    const DWORD n = chunk.cksize;
    // Since size was limited to 0x7FFFFFFF above, this bound also keeps the casts of n to LONG in
    // range.
    if (n == 0 || n > size)
        return false;
    r.block = GlobalAlloc(GMEM_MOVEABLE, n);
    if (r.block == nullptr)
        return false;
    void* samples = GlobalLock(r.block);
    if (samples == nullptr)
        return false;
    // Short when the chunk runs past the end of the file.
    if (mmioRead(r.file, static_cast<HPSTR>(samples), static_cast<LONG>(n)) != static_cast<LONG>(n))
        return false;

    // The caller's record is written only from here on; a failed read leaves it untouched.
    wave->format = format;
    wave->block = r.block;
    wave->samples = static_cast<uint8_t*>(samples);
    wave->size = n;
    // The block stays locked as well as allocated, which keeps wave->samples valid until
    // sound_platform_free_wave.
    r.keep_block = true;
    return true;
}

void sound_platform_free_wave(SoundWave* wave)
{
    if (wave->block != nullptr) {
        GlobalUnlock(static_cast<HGLOBAL>(wave->block));
        GlobalFree(static_cast<HGLOBAL>(wave->block));
    }
    // Clearing the handle makes a second call on the same record do nothing.
    wave->block = nullptr;
    wave->samples = nullptr;
    wave->size = 0;
}

int32_t sound_platform_create_device(SoundDevice* device)
{
    *device = nullptr;
    return DirectSoundCreate(nullptr, device, nullptr);
}

int32_t sound_platform_set_cooperative_level(SoundDevice device, HostWindow window)
{
    return device->SetCooperativeLevel(static_cast<HWND>(window), DSSCL_NORMAL);
}

int32_t sound_platform_create_buffer(SoundDevice device, const SoundWaveFormat* format, uint32_t bytes,
                                     SoundBuffer* buffer)
{
    WAVEFORMATEX wave_format;
    memcpy(&wave_format, format, sizeof wave_format);
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = SOUND_BUFFER_FLAGS;
    description.dwBufferBytes = bytes;
    description.lpwfxFormat = &wave_format;
    *buffer = nullptr;
    return device->CreateSoundBuffer(&description, buffer, nullptr);
}

int32_t sound_platform_lock(SoundBuffer buffer, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
                            uint32_t* size2)
{
    // DWORD and uint32_t are distinct types on Windows, so the sizes go through locals. Locking
    // starts at offset 0, so a request no longer than the buffer does not wrap and leaves the
    // second part empty.
    DWORD n1 = 0;
    DWORD n2 = 0;
    const HRESULT result = buffer->Lock(0, bytes, part1, &n1, part2, &n2, 0);
    *size1 = n1;
    *size2 = n2;
    return result;
}

int32_t sound_platform_unlock(SoundBuffer buffer, void* part1, uint32_t size1, void* part2, uint32_t size2)
{
    // DirectSound expects the same pointers that Lock returned, with the byte counts actually
    // written.
    return buffer->Unlock(part1, size1, part2, size2);
}

int32_t sound_platform_set_position(SoundBuffer buffer, uint32_t position) { return buffer->SetCurrentPosition(position); }
int32_t sound_platform_play(SoundBuffer buffer, uint32_t flags) { return buffer->Play(0, 0, flags); }
int32_t sound_platform_stop(SoundBuffer buffer) { return buffer->Stop(); }
void sound_platform_release(SoundDevice device) { device->Release(); }
void sound_platform_release(SoundBuffer buffer) { buffer->Release(); }
