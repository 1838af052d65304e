// The bench's end of FlightGear's generic-protocol sockets and of the
// simulator's link (POSIX sockets natively, Winsock in the Windows bench): a
// UDP socket bound where the packets come, which also sends the bench's
// packets to the port the other side reads.
#pragma once

#include "bench/world/flightgear_source.h"

#include <cstdint>
#include <string>

namespace gaugebench {

class UdpPort : public DatagramPort {
public:
    // Binds `host`:`port` (port 0: any free one, see port()); input packets
    // go to `send_host`:`send_port`. Throws BenchError when the address is
    // not an IPv4 address or cannot be bound.
    UdpPort(const std::string& host, uint16_t port, const std::string& send_host, uint16_t send_port);
    ~UdpPort() override;
    UdpPort(const UdpPort&) = delete;
    UdpPort& operator=(const UdpPort&) = delete;

    uint16_t port() const { return port_; }
    // From now on only datagrams from the address and port it sends to are
    // read (the socket connected to them); others the system drops.
    void read_only_from_peer();
    // Blocks until a datagram waits or `seconds` pass; true when one waits.
    bool wait(double seconds) const;

    std::optional<std::string> receive() override;
    void send(const std::string& datagram) override;
    void wait_for_datagram(double seconds) override { wait(seconds); }

private:
    intptr_t fd_ = -1;  // a socket descriptor, or Winsock's SOCKET
    uint16_t port_ = 0;
    std::string send_host_;
    uint16_t send_port_ = 0;
};

// A UDP port on `host` that nothing uses now (bound, read and let go), for
// FlightGear to read input packets from.
uint16_t free_udp_port(const std::string& host);

}  // namespace gaugebench
