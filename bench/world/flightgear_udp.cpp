#include "bench/world/flightgear_udp.h"

#include "bench/host/bench.h"

#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace gaugebench {
namespace {

// Larger than any datagram of the protocol, so that a longer one is seen whole and refused as long.
constexpr size_t kReceiveBytes = 65536;

#if defined(_WIN32)
// Winsock, started once for the program's life.
void start_sockets()
{
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started)
        throw BenchError("cannot start Windows sockets (WSAStartup failed)");
}
std::string socket_error() { return "Windows socket error " + std::to_string(WSAGetLastError()); }
void close_socket(intptr_t fd) { closesocket(static_cast<SOCKET>(fd)); }
#else
void start_sockets() {}
std::string socket_error() { return std::strerror(errno); }
void close_socket(intptr_t fd) { close(static_cast<int>(fd)); }
#endif

sockaddr_in ipv4_address(const std::string& host, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        throw BenchError("'" + host + "' is not an IPv4 address (such as 127.0.0.1)");
    return address;
}

intptr_t bound_socket(const std::string& host, uint16_t port, uint16_t& bound_port)
{
    start_sockets();
    const sockaddr_in address = ipv4_address(host, port);
#if defined(_WIN32)
    const SOCKET s = socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET)
        throw BenchError("cannot make a UDP socket: " + socket_error());
    const intptr_t fd = static_cast<intptr_t>(s);
    u_long non_blocking = 1;
    ioctlsocket(s, FIONBIO, &non_blocking);
#else
    const intptr_t fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw BenchError("cannot make a UDP socket: " + socket_error());
#endif
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const std::string error = socket_error();
        close_socket(fd);
        throw BenchError("cannot listen on " + host + ":" + std::to_string(port) + ": " + error);
    }
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
    bound_port = ntohs(bound.sin_port);
    return fd;
}

}  // namespace

UdpPort::UdpPort(const std::string& host, uint16_t port, const std::string& send_host, uint16_t send_port)
    : send_host_(send_host), send_port_(send_port)
{
    ipv4_address(send_host, send_port);  // refused now rather than at the first send
    fd_ = bound_socket(host, port, port_);
}

UdpPort::~UdpPort()
{
    if (fd_ >= 0)
        close_socket(fd_);
}

void UdpPort::read_only_from_peer()
{
    const sockaddr_in peer = ipv4_address(send_host_, send_port_);
    if (connect(fd_, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0)
        throw BenchError("cannot take datagrams from " + send_host_ + ":" + std::to_string(send_port_) + " alone: " +
                         socket_error());
}

bool UdpPort::wait(double seconds) const
{
#if defined(_WIN32)
    WSAPOLLFD p{static_cast<SOCKET>(fd_), POLLRDNORM, 0};
    return WSAPoll(&p, 1, static_cast<int>(seconds * 1000)) > 0 && (p.revents & POLLRDNORM) != 0;
#else
    pollfd p{static_cast<int>(fd_), POLLIN, 0};
    return poll(&p, 1, static_cast<int>(seconds * 1000)) > 0 && (p.revents & POLLIN) != 0;
#endif
}

std::optional<std::string> UdpPort::receive()
{
    std::string buffer(kReceiveBytes, '\0');
#if defined(_WIN32)
    // Every UDP datagram fits the buffer; a refused earlier send (an ICMP
    // "port unreachable") shows as a failed receive with the next datagram
    // still waiting.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int n = recv(static_cast<SOCKET>(fd_), buffer.data(), static_cast<int>(buffer.size()), 0);
        if (n >= 0) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        if (WSAGetLastError() != WSAECONNRESET)
            break;
    }
    return std::nullopt;
#else
    // MSG_TRUNC: the datagram's real length, so that an oversized one is not read as its first bytes.
    // A connected socket tells of a refused earlier send with a failed receive; the next may wait behind it.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t n = recv(static_cast<int>(fd_), buffer.data(), buffer.size(), MSG_TRUNC);
        if (n >= 0) {
            buffer.resize(std::min(static_cast<size_t>(n), kReceiveBytes + 1));
            return buffer;
        }
        if (errno != ECONNREFUSED)
            break;
    }
    return std::nullopt;
#endif
}

void UdpPort::send(const std::string& datagram)
{
    const sockaddr_in to = ipv4_address(send_host_, send_port_);
    // Best effort, as UDP is: a lost input packet shows as a radio that FlightGear did not echo.
    (void)sendto(fd_, datagram.data(), static_cast<int>(datagram.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
}

uint16_t free_udp_port(const std::string& host)
{
    uint16_t port = 0;
    close_socket(bound_socket(host, 0, port));
    return port;
}

}  // namespace gaugebench
