// The link's wire format: the datagrams between panel_link's Link gauge
// (inside the simulator) and a gauge bench on another screen. One reader and
// one set of writers for both sides; link/PROTOCOL.md describes the bytes.
// Plain C-style code: no allocation, no exceptions, usable inside a module.
#ifndef FRAME_LINK_PROTOCOL_H
#define FRAME_LINK_PROTOCOL_H

#include <stddef.h>
#include <stdint.h>

namespace link_wire {

constexpr uint8_t kVersion = 1;
constexpr uint16_t kDefaultPort = 5760;
constexpr uint32_t kMaxTokens = 64;          // tokens one bench may subscribe to
constexpr int32_t kMaxTokenId = 1023;        // tokens are 1 to this
constexpr size_t kHeaderBytes = 12;          // magic, version, kind, length, session
constexpr size_t kSubscribeBytes = 20;       // without its tokens
constexpr size_t kKeyBytes = 24;
constexpr size_t kFrameBytes = 28;           // without its values
constexpr size_t kValueBytes = 12;           // token (16 bits), type (16 bits), the value's 8 bytes
constexpr size_t kMaxDatagramBytes = kFrameBytes + kMaxTokens * kValueBytes;

// A var_type beyond 16 bits goes as this (the host's types are small numbers).
constexpr int32_t kTypeOutOfRange = -32768;

enum Kind : uint8_t {
    kSubscribe = 1,  // bench -> link: the tokens it wants each frame
    kKey = 2,        // bench -> link: one key event, by sequence number
    kFrame = 3,      // link -> bench: one frame's values and the keys handled
};

enum ReadResult {
    kReadOk = 0,
    kReadShort,         // fewer bytes than a header, or than its kind needs
    kReadNotLink,       // the magic is wrong
    kReadWrongVersion,
    kReadUnknownKind,
    kReadWrongLength,   // the length field disagrees with the datagram or the kind
    kReadBadField,      // a count, a token or a sequence out of range, a reserved field set
};

struct Value {
    int32_t token;
    int32_t type;        // MODULE_VAR::var_type as lookup_var left it; on the wire 16 bits (kTypeOutOfRange beyond)
    uint8_t bytes[8];    // MODULE_VAR::var_value as lookup_var left it
};

struct Message {
    Kind kind;
    uint32_t session;          // the bench's: chosen afresh each time it starts, never 0
    // kSubscribe: keys_done is the last key sequence the bench holds acknowledged.
    // kFrame: keys_done is the last key sequence the link handled for this bench.
    uint32_t keys_done;
    uint32_t frame;            // kFrame: the link's frame counter
    uint32_t keys_refused;     // kFrame: keys refused for this bench so far
    uint32_t sequence;         // kKey: 1, 2, 3, ...
    uint32_t event;            // kKey
    uint32_t value;            // kKey
    uint32_t count;            // tokens (kSubscribe) or values (kFrame)
    int32_t tokens[kMaxTokens];
    Value values[kMaxTokens];
};

// Checks every byte's place and reads one datagram into `out`. Nothing of
// `out` is to be used unless the answer is kReadOk.
ReadResult read(const uint8_t* data, size_t size, Message* out);

// Writers: each returns the datagram's length, or 0 when `capacity` is too
// small or a count is beyond kMaxTokens.
size_t write_subscribe(uint8_t* out, size_t capacity, uint32_t session, uint32_t keys_done, const int32_t* tokens,
                       uint32_t count);
size_t write_key(uint8_t* out, size_t capacity, uint32_t session, uint32_t sequence, uint32_t event, uint32_t value);
size_t write_frame(uint8_t* out, size_t capacity, uint32_t session, uint32_t frame, uint32_t keys_done,
                   uint32_t keys_refused, const Value* values, uint32_t count);

const char* read_result_text(ReadResult result);

}  // namespace link_wire

#endif
