// The link's socket (see link_socket.h).
#include "link/link_socket.h"

#if defined(_WIN32)
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <string.h>

namespace {

// Takes address and port in host order and swaps both to network order, so callers never handle
// swapped values: 0x7F000001 is stored as the bytes 127, 0, 0, 1.
sockaddr_in ipv4(uint32_t address, uint16_t port)
{
    sockaddr_in a;
    memset(&a, 0, sizeof a);
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(address);
    a.sin_port = htons(port);
    return a;
}

#if defined(_WIN32)

typedef SOCKET NativeSocket;
constexpr NativeSocket kNoNative = INVALID_SOCKET;

// Winsock counts successful startups, so each one needs exactly one stop_sockets; link_socket_open
// pairs them on its failure paths, link_socket_close otherwise.
bool start_sockets()
{
    WSADATA data;
    return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}
void stop_sockets() { WSACleanup(); }
bool make_non_blocking(NativeSocket s)
{
    u_long on = 1;
    return ioctlsocket(s, FIONBIO, &on) == 0;
}
void close_native(NativeSocket s) { closesocket(s); }
// A refused earlier send (an ICMP "port unreachable") shows on a Windows
// UDP socket as a failed receive; the next datagram may still be waiting.
bool try_again() { return WSAGetLastError() == WSAECONNRESET || WSAGetLastError() == WSAEMSGSIZE; }
typedef int AddressLength;

#else

typedef int NativeSocket;
constexpr NativeSocket kNoNative = -1;

bool start_sockets() { return true; }
void stop_sockets() {}
// The flags are read first and O_NONBLOCK is added to them, because F_SETFL replaces the whole
// set.
bool make_non_blocking(NativeSocket s) { return fcntl(s, F_SETFL, fcntl(s, F_GETFL, 0) | O_NONBLOCK) == 0; }
void close_native(NativeSocket s) { close(s); }
// EAGAIN, the sign of an empty queue, is not listed, so link_socket_receive then stops at once
// instead of using up its attempts.
bool try_again() { return errno == EINTR || errno == ECONNREFUSED; }
typedef socklen_t AddressLength;

#endif

NativeSocket native(LinkSocket s) { return static_cast<NativeSocket>(s); }

}  // namespace

LinkSocket link_socket_open(uint16_t port, bool loopback_only)
{
    if (!start_sockets())
        return kNoLinkSocket;
    NativeSocket s = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == kNoNative) {
        stop_sockets();
        return kNoLinkSocket;
    }
    const sockaddr_in here = ipv4(loopback_only ? 0x7F000001u : 0u, port);
    // Non-blocking mode comes before bind, so no socket is ever handed out that could hold up a
    // frame.
    if (!make_non_blocking(s) || bind(s, reinterpret_cast<const sockaddr*>(&here), sizeof here) != 0) {
        close_native(s);
        stop_sockets();
        return kNoLinkSocket;
    }
    return static_cast<LinkSocket>(s);
}

// Does nothing for kNoLinkSocket: a failed open has already undone its startup, and a second
// cleanup would upset the count.
void link_socket_close(LinkSocket socket)
{
    if (socket == kNoLinkSocket)
        return;
    close_native(native(socket));
    stop_sockets();
}

int link_socket_receive(LinkSocket socket, uint8_t* buffer, size_t capacity, uint32_t* address, uint16_t* port)
{
    if (socket == kNoLinkSocket)
        return -1;
    // The bound keeps a run of pending errors from holding the caller; after four the result is -1
    // even if a datagram waits, and a later call can fetch it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        sockaddr_in from;
        // Set anew for each attempt, since recvfrom overwrites it with the sender's address
        // length.
        AddressLength from_size = sizeof from;
        const int n = static_cast<int>(recvfrom(native(socket), reinterpret_cast<char*>(buffer),
                                                static_cast<int>(capacity), 0, reinterpret_cast<sockaddr*>(&from),
                                                &from_size));
        // Zero is an empty datagram, not a failure; address and port are written only on this
        // path.
        if (n >= 0) {
            *address = ntohl(from.sin_addr.s_addr);
            *port = ntohs(from.sin_port);
            return n;
        }
        if (!try_again())
            return -1;
    }
    return -1;
}

void link_socket_send(LinkSocket socket, uint32_t address, uint16_t port, const uint8_t* data, size_t size)
{
    if (socket == kNoLinkSocket)
        return;
    const sockaddr_in to = ipv4(address, port);
    // The result is ignored, so a failed send is neither reported nor retried.
    sendto(native(socket), reinterpret_cast<const char*>(data), static_cast<int>(size), 0,
           reinterpret_cast<const sockaddr*>(&to), sizeof to);
}
