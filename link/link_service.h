// The link's work apart from its socket and its gauge: the settings from the
// gauge's parameter string, the benches it serves, the key events it
// applies exactly once, and each frame's datagrams. The caller gives it the
// host's services and a way to send, so that it runs the same in the
// simulator and in a test.
#pragma once

#include "frame/gauge_module.h"
#include "frame/link_protocol.h"

#include <stddef.h>
#include <stdint.h>

constexpr uint32_t kLinkMaxPeers = 4;
constexpr uint32_t kLinkMaxAllowed = 8;
// A bench unheard of for this many frames is forgotten (benches subscribe
// again every second).
constexpr uint32_t kLinkPeerSilenceFrames = 600;
// Datagrams read in one frame at most, so that a flood cannot hold the frame.
constexpr uint32_t kLinkMaxReadsPerFrame = 32;
constexpr uint32_t kLinkLoopback = 0x7F000001;  // 127.0.0.1, host order

struct LinkSettings {
    uint16_t port;
    uint32_t allowed_count;
    uint32_t allowed[kLinkMaxAllowed];  // IPv4 addresses in host order, beside the loopback
};

// Reads the gauge's parameter string, e.g. "port=5760, allow=192.168.1.20,192.168.1.21":
// words apart by spaces, tabs or commas; "port=N" (1-65535, default 5760);
// "allow=A" and any further bare addresses after it (dotted IPv4). A null or
// empty string gives the defaults. False on anything else: the link stays off.
bool link_parse_parameters(const char* text, LinkSettings* out);

// The loopback (127.0.0.0/8) always; others only when allowed.
bool link_address_allowed(const LinkSettings& settings, uint32_t address);
// Listens on every interface only when some other address is allowed.
bool link_loopback_only(const LinkSettings& settings);

// The key events our gauges send: the only ones a bench may send.
bool link_key_event_allowed(uint32_t event);

struct LinkPeer {
    bool used;
    uint32_t address;
    uint16_t port;
    uint32_t session;
    uint32_t keys_done;      // the last sequence handled (applied or refused)
    uint32_t keys_refused;
    uint32_t silent_frames;  // frames since its last good datagram
    uint32_t count;
    MODULE_VAR vars[link_wire::kMaxTokens];
    link_wire::Value values[link_wire::kMaxTokens];
};

struct LinkHost {
    void (*lookup_var)(MODULE_VAR* var);
    uint32_t (*trigger_key_event)(uint32_t event, uint32_t value);
};

typedef void (*LinkSend)(void* context, uint32_t address, uint16_t port, const uint8_t* data, size_t size);

struct LinkState {
    LinkSettings settings;
    LinkPeer peers[kLinkMaxPeers];
    uint32_t frame;           // frames served since the link opened
    link_wire::Message message;  // the datagram being read
    uint8_t out[link_wire::kMaxDatagramBytes];
};

// Forgets every bench and the frame count, keeping the settings.
void link_reset(LinkState* state);

// One datagram that came from address:port. Refused unless the address is
// allowed and the datagram reads whole; a key only from a subscribed bench
// of the same session, applied when it is the next in sequence.
void link_receive(LinkState* state, const LinkHost& host, uint32_t address, uint16_t port, const uint8_t* data,
                  size_t size);

// The frame's datagram to every bench, the values looked up afresh; benches
// silent too long are forgotten first.
void link_send_frame(LinkState* state, const LinkHost& host, LinkSend send, void* context);

uint32_t link_peer_count(const LinkState& state);
