// The link's settings, benches, key events and frames (see link_service.h).
#include "link/link_service.h"

#include "frame/key_events.h"

#include <string.h>

namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n'; }

// A decimal number of at most five digits and at most `max`, all of [begin, end).
bool read_number(const char* begin, const char* end, uint32_t max, uint32_t* out)
{
    // The five-digit limit keeps n at 99999 or less, so the sum below cannot overflow before it is
    // compared with max.
    if (begin == end || end - begin > 5)
        return false;
    uint32_t n = 0;
    for (const char* p = begin; p != end; ++p) {
        if (*p < '0' || *p > '9')
            return false;
        n = n * 10 + static_cast<uint32_t>(*p - '0');
    }
    if (n > max)
        return false;
    *out = n;
    return true;
}

// A dotted IPv4 address, four numbers of 0-255, into host order.
bool read_address(const char* begin, const char* end, uint32_t* out)
{
    uint32_t address = 0;
    const char* part = begin;
    for (int i = 0; i < 4; ++i) {
        const char* stop = part;
        while (stop != end && *stop != '.')
            ++stop;
        uint32_t n = 0;
        // An empty part, as in "10..0.2", fails inside read_number; the length test also turns
        // away padded parts such as "0010".
        if (stop - part > 3 || !read_number(part, stop, 255, &n))
            return false;
        address = address << 8 | n;
        if (i < 3) {
            if (stop == end)
                return false;
            part = stop + 1;
        } else if (stop != end) {
            return false;
        }
    }
    *out = address;
    return true;
}

bool add_allowed(LinkSettings* settings, const char* begin, const char* end)
{
    uint32_t address = 0;
    // A full list fails just as a malformed address does, and either one makes
    // link_parse_parameters reject the whole string.
    if (settings->allowed_count == kLinkMaxAllowed || !read_address(begin, end, &address))
        return false;
    settings->allowed[settings->allowed_count++] = address;
    return true;
}

bool starts_with(const char* begin, const char* end, const char* prefix)
{
    const size_t n = strlen(prefix);
    return static_cast<size_t>(end - begin) >= n && memcmp(begin, prefix, n) == 0;
}

// A bench is known by address and port together, so two benches on one computer with different
// ports hold separate entries.
LinkPeer* find_peer(LinkState* state, uint32_t address, uint16_t port)
{
    for (LinkPeer& peer : state->peers)
        if (peer.used && peer.address == address && peer.port == port)
            return &peer;
    return nullptr;
}

LinkPeer* free_peer(LinkState* state)
{
    for (LinkPeer& peer : state->peers)
        if (!peer.used)
            return &peer;
    return nullptr;
}

void subscribe(LinkState* state, uint32_t address, uint16_t port, const link_wire::Message& m)
{
    LinkPeer* peer = find_peer(state, address, port);
    if (peer == nullptr) {
        peer = free_peer(state);
        if (peer == nullptr)
            return;  // four benches already
        memset(peer, 0, sizeof *peer);
        peer->used = true;
        peer->address = address;
        peer->port = port;
    }
    if (peer->session != m.session) {
        // A bench new to this link (or started again) goes on from the keys
        // it holds acknowledged.
        peer->session = m.session;
        // If the bench reports 7 as done, the next key accepted is 8; starting from 0 instead
        // would leave its keys ignored for good.
        peer->keys_done = m.keys_done;
        peer->keys_refused = 0;
    }
    peer->silent_frames = 0;
    peer->count = m.count;
    // Each subscription replaces the whole token list, and clearing the entries keeps results
    // looked up for an earlier token from showing under a new one.
    for (uint32_t i = 0; i < m.count; ++i) {
        memset(&peer->vars[i], 0, sizeof peer->vars[i]);
        peer->vars[i].id = m.tokens[i];
    }
}

void apply_key(LinkState* state, const LinkHost& host, uint32_t address, uint16_t port, const link_wire::Message& m)
{
    // Only a subscription creates an entry; a key from an unknown sender or from another session
    // is dropped without an acknowledgement.
    LinkPeer* peer = find_peer(state, address, port);
    if (peer == nullptr || peer->session != m.session)
        return;
    peer->silent_frames = 0;
    // With keys_done at 4 only 5 passes: 4 is a resend, and 6 has to be sent again once 5 has
    // arrived. This is what triggers each key once and in order.
    if (m.sequence != peer->keys_done + 1)
        return;  // seen already (a resend), or one before it is still missing
    // The count moves on before the permission test, so a refused key is acknowledged too and does
    // not block the keys after it.
    peer->keys_done = m.sequence;
    if (link_key_event_allowed(m.event))
        host.trigger_key_event(m.event, m.value);
    else
        ++peer->keys_refused;
}

}  // namespace

// Returns false at the first word it cannot use, with *out possibly half filled; open_link then
// opens no socket. A null or empty text is valid and gives the default port with no extra
// addresses.
bool link_parse_parameters(const char* text, LinkSettings* out)
{
    memset(out, 0, sizeof *out);
    out->port = link_wire::kDefaultPort;
    if (text == nullptr)
        return true;
    bool in_allow = false;
    const char* p = text;
    while (*p != '\0') {
        while (*p != '\0' && is_separator(*p))
            ++p;
        if (*p == '\0')
            break;
        const char* begin = p;
        while (*p != '\0' && !is_separator(*p))
            ++p;
        const char* end = p;
        if (starts_with(begin, end, "port=")) {
            uint32_t port = 0;
            if (!read_number(begin + 5, end, 65535, &port) || port == 0)
                return false;
            out->port = static_cast<uint16_t>(port);
            // A port ends the address list, so a bare address is accepted only directly after
            // "allow=" or another address of that list.
            in_allow = false;
        } else if (starts_with(begin, end, "allow=")) {
            if (!add_allowed(out, begin + 6, end))
                return false;
            in_allow = true;
        } else if (!in_allow || !add_allowed(out, begin, end)) {
            return false;
        }
    }
    return true;
}

bool link_address_allowed(const LinkSettings& settings, uint32_t address)
{
    // Addresses are in host order, so the top byte is the first part: all of 127.x.x.x passes
    // without being listed.
    if ((address >> 24) == 127)
        return true;
    for (uint32_t i = 0; i < settings.allowed_count; ++i)
        if (settings.allowed[i] == address)
            return true;
    return false;
}

// True for an empty list as well, so without an "allow=" entry open_link asks for a loopback-only
// socket.
bool link_loopback_only(const LinkSettings& settings)
{
    for (uint32_t i = 0; i < settings.allowed_count; ++i)
        if ((settings.allowed[i] >> 24) != 127)
            return false;
    return true;
}

bool link_key_event_allowed(uint32_t event)
{
    using namespace key_event;
    static const uint32_t allowed[] = {kComWholeDown,      kComWholeUp,          kComFractionDown,
                                       kComFractionUp,     kNavWholeDown,        kNavWholeUp,
                                       kNavFractionDown,   kNavFractionUp,       kAdfStationAudio,
                                       kPressureSettingUp, kPressureSettingDown, kAdfFrequencyBelow1000,
                                       kAdfFrequencyFrom1000};
    for (uint32_t a : allowed)
        if (a == event)
            return true;
    return false;
}

// The settings are left alone; only the benches and the frame number start afresh.
void link_reset(LinkState* state)
{
    memset(state->peers, 0, sizeof state->peers);
    state->frame = 0;
}

void link_receive(LinkState* state, const LinkHost& host, uint32_t address, uint16_t port, const uint8_t* data,
                  size_t size)
{
    // The sender is checked before the datagram is parsed, so one from an address not allowed
    // changes nothing in the state.
    if (!link_address_allowed(state->settings, address))
        return;
    link_wire::Message& m = state->message;
    if (link_wire::read(data, size, &m) != link_wire::kReadOk)
        return;
    if (m.kind == link_wire::kSubscribe)
        subscribe(state, address, port, m);
    else if (m.kind == link_wire::kKey)
        apply_key(state, host, address, port, m);
}

void link_send_frame(LinkState* state, const LinkHost& host, LinkSend send, void* context)
{
    ++state->frame;
    for (LinkPeer& peer : state->peers) {
        if (!peer.used)
            continue;
        // Messages accepted by subscribe or apply_key set the count back to 0. A bench silent
        // since then still gets kLinkPeerSilenceFrames frames and loses its entry on the next one,
        // after which it must subscribe again.
        if (++peer.silent_frames > kLinkPeerSilenceFrames) {
            peer.used = false;
            continue;
        }
        for (uint32_t i = 0; i < peer.count; ++i) {
            host.lookup_var(&peer.vars[i]);
            peer.values[i].token = peer.vars[i].id;
            peer.values[i].type = peer.vars[i].var_type;
            // The eight bytes are copied raw whatever the variable's type; the type stored beside
            // them tells how to read them.
            memcpy(peer.values[i].bytes, &peer.vars[i].var_value, 8);
        }
        // Every frame repeats keys_done and keys_refused, so a lost datagram costs no
        // acknowledgement: the next frame carries it again.
        const size_t size = link_wire::write_frame(state->out, sizeof state->out, peer.session, state->frame,
                                                   peer.keys_done, peer.keys_refused, peer.values, peer.count);
        if (size != 0)
            send(context, peer.address, peer.port, state->out, size);
    }
}

uint32_t link_peer_count(const LinkState& state)
{
    uint32_t n = 0;
    for (const LinkPeer& peer : state.peers)
        n += peer.used ? 1 : 0;
    return n;
}
