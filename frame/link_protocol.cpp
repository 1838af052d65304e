// The link's datagrams, read and written byte by byte in little-endian order
// whatever the machine, so that every field's place is checked and nothing
// depends on a record's layout.
#include "frame/link_protocol.h"

#include <string.h>

namespace link_wire {
namespace {

// Turns the three kinds of link datagram into a Message and back, with no state kept between
// calls. A datagram enters through read, which settles the shared 12-byte header and then hands
// the body to the reader for its kind. The writers work the other way: they check count and
// capacity before touching the buffer, put the header, then the body at the same offsets the
// readers use. An offset changed on one side has to change on the other.
constexpr uint8_t kMagic[4] = {'G', 'L', 'N', 'K'};

// The top byte is widened to uint32_t before its shift, because a byte of 0x80 or more moved up 24
// places would not fit a signed int. Bytes 78 56 34 12 give 0x12345678.
uint32_t get_u32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t get_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void put_u32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

void put_u16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

// Callers must have checked that 12 bytes fit. The length covers the whole datagram and fits 16
// bits, since the largest is 28 + 64 * 12 = 796.
void put_header(uint8_t* out, Kind kind, size_t length, uint32_t session)
{
    memcpy(out, kMagic, 4);
    out[4] = kVersion;
    out[5] = kind;
    put_u16(out + 6, static_cast<uint16_t>(length));
    put_u32(out + 8, session);
}

bool token_in_range(int32_t token) { return token >= 1 && token <= kMaxTokenId; }

ReadResult read_subscribe(const uint8_t* data, size_t size, Message* out)
{
    if (size < kSubscribeBytes)
        return kReadShort;
    out->keys_done = get_u32(data + 12);
    out->count = get_u16(data + 16);
    // Limiting count here keeps the loop below inside out->tokens.
    if (get_u16(data + 18) != 0 || out->count > kMaxTokens)
        return kReadBadField;
    // An exact match guarantees that the loop stays inside the datagram: 3 tokens need 20 + 3 * 4
    // = 32 bytes.
    if (size != kSubscribeBytes + out->count * 4)
        return kReadWrongLength;
    for (uint32_t i = 0; i < out->count; ++i) {
        out->tokens[i] = static_cast<int32_t>(get_u32(data + kSubscribeBytes + i * 4));
        if (!token_in_range(out->tokens[i]))
            return kReadBadField;
    }
    return kReadOk;
}

ReadResult read_key(const uint8_t* data, size_t size, Message* out)
{
    if (size != kKeyBytes)
        return size < kKeyBytes ? kReadShort : kReadWrongLength;
    out->sequence = get_u32(data + 12);
    out->event = get_u32(data + 16);
    out->value = get_u32(data + 20);
    // Sequences start at 1, so 0 is refused.
    return out->sequence == 0 ? kReadBadField : kReadOk;
}

ReadResult read_frame(const uint8_t* data, size_t size, Message* out)
{
    if (size < kFrameBytes)
        return kReadShort;
    out->frame = get_u32(data + 12);
    out->keys_done = get_u32(data + 16);
    out->keys_refused = get_u32(data + 20);
    out->count = get_u16(data + 24);
    if (get_u16(data + 26) != 0 || out->count > kMaxTokens)
        return kReadBadField;
    if (size != kFrameBytes + out->count * kValueBytes)
        return kReadWrongLength;
    for (uint32_t i = 0; i < out->count; ++i) {
        const uint8_t* v = data + kFrameBytes + i * kValueBytes;
        // The cast restores the sign, so 0xFFFF becomes -1 and fails the range check below.
        out->values[i].token = static_cast<int16_t>(get_u16(v));
        out->values[i].type = static_cast<int16_t>(get_u16(v + 2));
        memcpy(out->values[i].bytes, v + 4, 8);
        if (!token_in_range(out->values[i].token))
            return kReadBadField;
    }
    return kReadOk;
}

}  // namespace

ReadResult read(const uint8_t* data, size_t size, Message* out)
{
    // The size test comes first because the checks after it read header bytes.
    if (data == nullptr || size < kHeaderBytes)
        return kReadShort;
    if (memcmp(data, kMagic, 4) != 0)
        return kReadNotLink;
    if (data[4] != kVersion)
        return kReadWrongVersion;
    if (get_u16(data + 6) != size)
        return kReadWrongLength;
    // Kind has a fixed uint8_t base, so even an unknown byte can be held here until the switch
    // refuses it.
    out->kind = static_cast<Kind>(data[5]);
    out->session = get_u32(data + 8);
    if (out->session == 0)
        return kReadBadField;
    switch (data[5]) {
    case kSubscribe:
        return read_subscribe(data, size, out);
    case kKey:
        return read_key(data, size, out);
    case kFrame:
        return read_frame(data, size, out);
    default:
        return kReadUnknownKind;
    }
}

size_t write_subscribe(uint8_t* out, size_t capacity, uint32_t session, uint32_t keys_done, const int32_t* tokens,
                       uint32_t count)
{
    const size_t length = kSubscribeBytes + static_cast<size_t>(count) * 4;
    // With either test failing, nothing has been written to out.
    if (count > kMaxTokens || length > capacity)
        return 0;
    // The session must not be 0, and the tokens must lie in 1 to kMaxTokenId, or read refuses the
    // datagram.
    put_header(out, kSubscribe, length, session);
    put_u32(out + 12, keys_done);
    put_u16(out + 16, static_cast<uint16_t>(count));
    put_u16(out + 18, 0);
    for (uint32_t i = 0; i < count; ++i)
        put_u32(out + kSubscribeBytes + i * 4, static_cast<uint32_t>(tokens[i]));
    return length;
}

size_t write_key(uint8_t* out, size_t capacity, uint32_t session, uint32_t sequence, uint32_t event, uint32_t value)
{
    if (capacity < kKeyBytes)
        return 0;
    put_header(out, kKey, kKeyBytes, session);
    put_u32(out + 12, sequence);
    put_u32(out + 16, event);
    put_u32(out + 20, value);
    return kKeyBytes;
}

size_t write_frame(uint8_t* out, size_t capacity, uint32_t session, uint32_t frame, uint32_t keys_done,
                   uint32_t keys_refused, const Value* values, uint32_t count)
{
    const size_t length = kFrameBytes + static_cast<size_t>(count) * kValueBytes;
    if (count > kMaxTokens || length > capacity)
        return 0;
    put_header(out, kFrame, length, session);
    put_u32(out + 12, frame);
    put_u32(out + 16, keys_done);
    put_u32(out + 20, keys_refused);
    put_u16(out + 24, static_cast<uint16_t>(count));
    put_u16(out + 26, 0);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* v = out + kFrameBytes + i * kValueBytes;
        const int32_t type = values[i].type;
        put_u16(v, static_cast<uint16_t>(values[i].token));
        // A type that 16 bits cannot hold is replaced, not cut: 40000 goes out as 0x8000 and reads
        // back as -32768.
        put_u16(v + 2, static_cast<uint16_t>(type >= -32768 && type <= 32767 ? type : kTypeOutOfRange));
        memcpy(v + 4, values[i].bytes, 8);
    }
    return length;
}

const char* read_result_text(ReadResult result)
{
    switch (result) {
    case kReadOk:
        return "good";
    case kReadShort:
        return "too short";
    case kReadNotLink:
        return "not a link datagram";
    case kReadWrongVersion:
        return "another protocol version";
    case kReadUnknownKind:
        return "unknown kind";
    case kReadWrongLength:
        return "wrong length";
    case kReadBadField:
        return "a field out of range";
    }
    // Reached only by a value outside the enumerators.
    return "unknown";
}

}  // namespace link_wire
