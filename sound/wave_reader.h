// A reader of RIFF files held in memory: descends into chunks, reads and
// ascends the way the Windows multimedia file I/O does, and never reads
// outside the bytes it was given, whatever the chunk headers claim.
// Used natively for the warning sound resource; a fuzz target calls
// read_wave_file directly.
#pragma once

#include "sound/sound_platform.h"

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t riff_fourcc(char a, char b, char c, char d)
{
    return uint32_t(uint8_t(a)) | uint32_t(uint8_t(b)) << 8 | uint32_t(uint8_t(c)) << 16 | uint32_t(uint8_t(d)) << 24;
}

struct RiffChunk {
    uint32_t id = 0;
    uint32_t size = 0;         // as the chunk header says
    uint32_t form = 0;         // form type of a "RIFF" or "LIST" chunk
    uint64_t data_offset = 0;  // first byte after the header (after the form type for RIFF and LIST)
};

class RiffReader {
public:
    RiffReader(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}

    // From the current position: the first top-level "RIFF" chunk of the
    // given form type. On success the position is its first sub-chunk.
    bool descend_riff(uint32_t form, RiffChunk* chunk);
    // From the current position to the end of the parent: the first chunk
    // with this id. On success the position is its data.
    bool descend(uint32_t id, const RiffChunk& parent, RiffChunk* chunk);
    // Moves past the end of the chunk (padded to an even size).
    bool ascend(const RiffChunk& chunk);
    // Reads up to count bytes from the current position; the number read.
    size_t read(void* out, size_t count);
    uint64_t position() const { return position_; }

private:
    bool header_at(uint64_t at, RiffChunk* chunk) const;
    const uint8_t* bytes_;
    size_t size_;
    uint64_t position_ = 0;
};

// The sound of a RIFF/WAVE file: the first 18 bytes of its "fmt " chunk (a
// 16-byte chunk gives extra_size 0) and the whole "data" chunk, pointed at
// inside the given bytes. False when the file is malformed or truncated:
// no RIFF form "WAVE", no "fmt " of at least 16 bytes, no "data" chunk, or a
// "data" chunk longer than the bytes that hold it.
bool read_wave_file(const uint8_t* bytes, size_t size, SoundWaveFormat* format, const uint8_t** data,
                    uint32_t* data_size);
