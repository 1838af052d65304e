// The machine's addresses on its networks, for the address a tablet types:
// a server listening on every address (0.0.0.0) is reached at these.
#pragma once

#include <string>
#include <vector>

namespace gaugebench {

// The IPv4 addresses of the interfaces that are up, without the loopback,
// in the system's order ("192.168.1.20"); empty when there are none.
std::vector<std::string> lan_ipv4_addresses();

}  // namespace gaugebench
