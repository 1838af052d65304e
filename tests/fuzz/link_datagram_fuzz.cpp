// The link's reader on arbitrary bytes: a datagram read whole rewrites to the
// very same bytes, and a stream of datagrams (split at a 0xFF 0xFF pair, from
// the loopback or from an address not allowed, frames between) applies only
// the key events our gauges send, never two of one bench's sequence number,
// and never one from an address not allowed.
#include "frame/key_events.h"
#include "frame/link_protocol.h"
#include "link/link_service.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "link datagram: %s\n", what);
        std::abort();
    }
}

void check_rewrite(const uint8_t* data, size_t size)
{
    static link_wire::Message m;
    if (link_wire::read(data, size, &m) != link_wire::kReadOk)
        return;
    static uint8_t out[link_wire::kMaxDatagramBytes];
    size_t n = 0;
    if (m.kind == link_wire::kSubscribe)
        n = link_wire::write_subscribe(out, sizeof out, m.session, m.keys_done, m.tokens, m.count);
    else if (m.kind == link_wire::kKey)
        n = link_wire::write_key(out, sizeof out, m.session, m.sequence, m.event, m.value);
    else
        n = link_wire::write_frame(out, sizeof out, m.session, m.frame, m.keys_done, m.keys_refused, m.values, m.count);
    require(n == size && std::memcmp(out, data, size) == 0, "a datagram read whole does not write back the same");
}

uint32_t keys_applied = 0;
void lookup(MODULE_VAR* var) { var->var_value.n = var->id; }
uint32_t trigger(uint32_t event, uint32_t)
{
    require(link_key_event_allowed(event), "applied a key event our gauges do not send");
    ++keys_applied;
    return 0;
}
void send(void*, uint32_t address, uint16_t, const uint8_t* data, size_t size)
{
    require(link_address_allowed(LinkSettings{}, address), "sent to an address not allowed");
    static link_wire::Message m;
    require(link_wire::read(data, size, &m) == link_wire::kReadOk, "sent a datagram its reader refuses");
}

// The bench that sent from the loopback at `port`, or null.
const LinkPeer* peer_at(const LinkState& state, uint16_t port)
{
    for (const LinkPeer& peer : state.peers)
        if (peer.used && peer.port == port)
            return &peer;
    return nullptr;
}

// One datagram from a sender the first byte picks: the loopback at two
// ports, or an address not allowed. A key is applied only as its bench's
// next sequence number, one at a time.
void receive_one(LinkState& state, const LinkHost& host, const uint8_t* data, size_t size)
{
    const uint8_t who = data[0] % 3;
    const uint32_t address = who == 2 ? 0xC0A80114 : kLinkLoopback;
    const uint16_t port = who == 1 ? 40001 : 40000;
    const LinkPeer* peer = peer_at(state, port);
    const uint32_t session = peer ? peer->session : 0, done = peer ? peer->keys_done : 0;
    const uint32_t applied = keys_applied;
    link_receive(&state, host, address, port, data + 1, size - 1);
    peer = peer_at(state, port);
    if (peer != nullptr && peer->session == session)
        require(peer->keys_done == done || peer->keys_done == done + 1, "a bench's keys went on by more than one");
    require(keys_applied <= applied + 1, "one datagram applied more than one key");
    if (keys_applied != applied)
        require(who != 2 && peer != nullptr && peer->keys_done == done + 1 && peer->session == session,
                "a key was applied out of its bench's sequence");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    check_rewrite(data, size);

    static LinkState state;
    link_parse_parameters(nullptr, &state.settings);
    link_reset(&state);
    keys_applied = 0;
    const LinkHost host{lookup, trigger};
    size_t start = 0;
    while (start < size) {
        size_t end = start;
        while (end < size && !(end + 1 < size && data[end] == 0xFF && data[end + 1] == 0xFF))
            ++end;
        if (end > start)
            receive_one(state, host, data + start, end - start);
        link_send_frame(&state, host, send, nullptr);
        start = end + 2;
    }
    for (const LinkPeer& peer : state.peers)
        require(!peer.used || peer.address == kLinkLoopback, "took a bench from an address not allowed");
    return 0;
}
