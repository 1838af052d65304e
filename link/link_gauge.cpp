// Link: the gauge of panel_link, a bridge between the simulator and gauge
// benches on other screens (link/PROTOCOL.md). Each frame, in its
// pre-update service, it reads what the benches sent (without waiting) and
// sends each the host variables it subscribed to, as lookup_var gave them;
// the key events benches send, of those our gauges send, it triggers once.
// Its lamp: dark while off, amber while it waits for a bench, green while
// it sends.
//
// Reads:  the gauge's parameter string ("port=5760, allow=10.0.0.2"), at
//         pre-install; any token a bench subscribed to, through lookup_var.
// Sends:  the allowed key events (link_key_event_allowed) benches ask for.
// Owns:   link_state, link_socket, link_datagram.
#include "link/link_gauges.h"
#include "link/link_lamp.h"
#include "link/link_service.h"
#include "link/link_socket.h"

#include "frame/records.h"

namespace {

// ---------------------------------------------------------------------------
// State

LinkState link_state;
LinkSocket link_socket = kNoLinkSocket;
uint8_t link_datagram[link_wire::kMaxDatagramBytes + 1];  // one byte more shows a datagram too long

const LinkHost link_host = {host_lookup_var, host_trigger_key_event};

void send_datagram(void*, uint32_t address, uint16_t port, const uint8_t* data, size_t size)
{
    link_socket_send(link_socket, address, port, data, size);
}

void close_link()
{
    link_socket_close(link_socket);
    link_socket = kNoLinkSocket;
    link_reset(&link_state);
}

void open_link(const char* parameters)
{
    close_link();
    if (!link_parse_parameters(parameters, &link_state.settings))
        return;
    link_socket = link_socket_open(link_state.settings.port, link_loopback_only(link_state.settings));
}

void serve_frame()
{
    if (link_socket == kNoLinkSocket)
        return;
    uint32_t address = 0;
    uint16_t port = 0;
    for (uint32_t i = 0; i < kLinkMaxReadsPerFrame; ++i) {
        const int n = link_socket_receive(link_socket, link_datagram, sizeof link_datagram, &address, &port);
        if (n < 0)
            break;
        link_receive(&link_state, link_host, address, port, link_datagram, static_cast<size_t>(n));
    }
    link_send_frame(&link_state, link_host, send_datagram, nullptr);
}

void GAUGE_CALL link_callback(GAUGEHDR* gauge, int32_t service, uintptr_t)
{
    switch (service) {
    case PANEL_SERVICE_PRE_INSTALL:
        open_link(gauge->parameters);
        break;
    case PANEL_SERVICE_PRE_KILL:
        close_link();
        break;
    case PANEL_SERVICE_PRE_UPDATE:
        serve_frame();
        break;
    default:
        break;
    }
}

double GAUGE_CALL link_lamp_image_cb(ELEMENT_ICON*)
{
    if (link_socket == kNoLinkSocket)
        return link_lamp::kOff;
    return link_peer_count(link_state) > 0 ? link_lamp::kSending : link_lamp::kWaiting;
}

// ---------------------------------------------------------------------------
// Records

ELEMENT_ICON link_lamp_lit = icon({link_lamp::kLitBitmaps, {0, 0}, {0, 0}, FLAGS_BRIGHT},
                                  {0, link_lamp::kLitImages, link_lamp_image_cb}, &link_gauge, nullptr);
ELEMENT_HEADER* link_lamp_lit_list[] = {&link_lamp_lit.header, nullptr};
ELEMENT_STATIC_IMAGE link_lamp_off =
    static_image({link_lamp::kOffBitmap, {0, 0}, {0, 0}, FLAGS_PLAIN}, &link_gauge, link_lamp_lit_list);
ELEMENT_HEADER* link_elements[] = {&link_lamp_off.header, nullptr};

MOUSERECT link_mouse[] = {mouse_parent(), mouse_end_parent(), mouse_end_of_list()};

}  // namespace

GAUGEHDR link_gauge = gauge_header(GAUGE_HEADER_VERSION_700, "Link", link_elements, link_lamp::kSizeMm, link_mouse,
                                   link_callback);
