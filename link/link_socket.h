// The link's one UDP socket, non-blocking: Winsock 2 in the .gau (nothing
// Windows XP lacks), plain sockets natively. Addresses are IPv4 in host order.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef intptr_t LinkSocket;
constexpr LinkSocket kNoLinkSocket = -1;

// Bound to 127.0.0.1 or to every interface; kNoLinkSocket when the port is
// taken or sockets cannot be had.
LinkSocket link_socket_open(uint16_t port, bool loopback_only);
void link_socket_close(LinkSocket socket);

// One waiting datagram into `buffer`: its size, or -1 when none waits (or the
// socket failed). Never waits. A datagram longer than `capacity` is passed
// over (Windows) or cut to `capacity` (natively): give one byte more than
// the longest good datagram, and the reader refuses what was cut.
int link_socket_receive(LinkSocket socket, uint8_t* buffer, size_t capacity, uint32_t* address, uint16_t* port);
// Sends without waiting; a datagram the system cannot take now is dropped.
void link_socket_send(LinkSocket socket, uint32_t address, uint16_t port, const uint8_t* data, size_t size);
