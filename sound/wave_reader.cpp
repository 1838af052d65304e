// RIFF chunk descent over bytes in memory (see wave_reader.h).
#include "sound/wave_reader.h"

#include <string.h>

namespace {

// Finds the format and samples of a wave file in a byte array, returning a pointer to the samples
// instead of a copy. read_wave_file takes one RiffReader through the RIFF form, "fmt " and "data"
// in that order. The steps share the reader's position: a successful descent moves it to the
// chunk's contents, a failed one leaves it alone. Positions are 64-bit, so adding a 32-bit chunk
// size does not wrap.
constexpr uint32_t kRiff = riff_fourcc('R', 'I', 'F', 'F');
constexpr uint32_t kList = riff_fourcc('L', 'I', 'S', 'T');
constexpr uint32_t kWave = riff_fourcc('W', 'A', 'V', 'E');
constexpr uint32_t kFmt = riff_fourcc('f', 'm', 't', ' ');
constexpr uint32_t kData = riff_fourcc('d', 'a', 't', 'a');

uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Where a chunk ends, padded to an even size.
uint64_t chunk_end(const RiffChunk& c)
{
    // A RIFF or LIST size counts the 4-byte form type, which data_offset has already passed. A
    // RIFF chunk at 0 with size 36 has data_offset 12 and ends at 8 + 36 = 44.
    const uint64_t start = c.id == kRiff || c.id == kList ? c.data_offset - 4 : c.data_offset;
    return start + c.size + (c.size & 1u);
}

}  // namespace

bool RiffReader::header_at(uint64_t at, RiffChunk* chunk) const
{
    // The first test keeps the unsigned subtraction in the second from wrapping.
    if (at > size_ || size_ - at < 8)
        return false;
    chunk->id = le32(bytes_ + at);
    chunk->size = le32(bytes_ + at + 4);
    chunk->form = 0;
    chunk->data_offset = at + 8;
    if (chunk->id == kRiff || chunk->id == kList) {
        if (size_ - at < 12)
            return false;
        chunk->form = le32(bytes_ + at + 8);
        chunk->data_offset = at + 12;
    }
    return true;
}

bool RiffReader::descend_riff(uint32_t form, RiffChunk* chunk)
{
    uint64_t at = position_;
    RiffChunk c;
    while (header_at(at, &c)) {
        if (c.id == kRiff && c.form == form) {
            *chunk = c;
            position_ = c.data_offset;
            return true;
        }
        at = chunk_end(c);
    }
    return false;
}

bool RiffReader::descend(uint32_t id, const RiffChunk& parent, RiffChunk* chunk)
{
    const uint64_t parent_end = chunk_end(parent);
    uint64_t at = position_;
    RiffChunk c;
    // The parent's claimed end may lie beyond the bytes, so header_at still checks each header.
    // Every step advances at least 8 bytes, which ends the loop.
    while (at + 8 <= parent_end && header_at(at, &c)) {
        if (c.id == id) {
            *chunk = c;
            position_ = c.data_offset;
            return true;
        }
        at = chunk_end(c);
    }
    return false;
}

bool RiffReader::ascend(const RiffChunk& chunk)
{
    // This may land past the last byte; a later read then returns 0 and a later descent fails.
    position_ = chunk_end(chunk);
    return true;
}

size_t RiffReader::read(void* out, size_t count)
{
    if (position_ >= size_)
        return 0;
    const uint64_t available = size_ - position_;
    const size_t n = count < available ? count : static_cast<size_t>(available);
    memcpy(out, bytes_ + position_, n);
    position_ += n;
    return n;
}

bool read_wave_file(const uint8_t* bytes, size_t size, SoundWaveFormat* format, const uint8_t** data,
                    uint32_t* data_size)
{
    if (bytes == nullptr)
        return false;
    RiffReader reader(bytes, size);
    RiffChunk riff;
    RiffChunk fmt;
    RiffChunk samples;
    if (!reader.descend_riff(kWave, &riff) || !reader.descend(kFmt, riff, &fmt) || fmt.size < 16)
        return false;
    SoundWaveFormat f{};
    const size_t wanted = fmt.size < sizeof f ? fmt.size : sizeof f;
    if (reader.read(&f, wanted) != wanted)
        return false;
    if (!reader.ascend(fmt) || !reader.descend(kData, riff, &samples))
        return false;
    if (samples.data_offset > size || size - samples.data_offset < samples.size)
        return false;  // the chunk claims more bytes than there are
    *format = f;
    *data = bytes + samples.data_offset;
    *data_size = samples.size;
    return true;
}
