#include "bench/world/flightgear_udp.h"

#include "bench/host/bench.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace gaugebench {
namespace {

// Larger than any datagram of the protocol, so that a longer one is seen whole and refused as long.
constexpr size_t kReceiveBytes = 65536;

sockaddr_in ipv4_address(const std::string& host, uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1)
        throw BenchError("'" + host + "' is not an IPv4 address (such as 127.0.0.1)");
    return address;
}

int bound_socket(const std::string& host, uint16_t port, uint16_t& bound_port)
{
    const sockaddr_in address = ipv4_address(host, port);
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw BenchError(std::string("cannot make a UDP socket: ") + std::strerror(errno));
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        close(fd);
        throw BenchError("cannot listen on " + host + ":" + std::to_string(port) + ": " + std::strerror(error));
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
        close(fd_);
}

bool UdpPort::wait(double seconds) const
{
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, static_cast<int>(seconds * 1000)) > 0 && (p.revents & POLLIN) != 0;
}

std::optional<std::string> UdpPort::receive()
{
    std::string buffer(kReceiveBytes, '\0');
    // MSG_TRUNC: the datagram's real length, so that an oversized one is not read as its first bytes.
    const ssize_t n = recv(fd_, buffer.data(), buffer.size(), MSG_TRUNC);
    if (n < 0)
        return std::nullopt;
    buffer.resize(std::min(static_cast<size_t>(n), kReceiveBytes + 1));
    return buffer;
}

void UdpPort::send(const std::string& datagram)
{
    const sockaddr_in to = ipv4_address(send_host_, send_port_);
    // Best effort, as UDP is: a lost input packet shows as a radio that FlightGear did not echo.
    (void)sendto(fd_, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

uint16_t free_udp_port(const std::string& host)
{
    uint16_t port = 0;
    close(bound_socket(host, 0, port));
    return port;
}

}  // namespace gaugebench
