/*
 * Asks Windows for its network adapters, enlarging the buffer as needed, and collects the IPv4
 * addresses of those in operation as text, each once.
 */
#include "bench/serve/network_addresses.h"

#include <winsock2.h>
#include <ws2tcpip.h>
#include <iphlpapi.h>

#include <algorithm>
#include <vector>

namespace gaugebench {

std::vector<std::string> lan_ipv4_addresses()
{
    std::vector<std::string> found;
    ULONG size = 16 * 1024;
    std::vector<unsigned char> buffer;
    ULONG result = ERROR_BUFFER_OVERFLOW;
    // When the buffer is too small the call writes the needed size into size, and the next round
    // allocates that. Adapters can appear between two calls, hence more than one retry.
    for (int attempt = 0; attempt < 3 && result == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(size);
        result = GetAdaptersAddresses(AF_INET, GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER,
                                      nullptr, reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()), &size);
    }
    // Still too small after three tries, or no addresses found: the result is empty.
    if (result != NO_ERROR)
        return found;
    // The entries and their address lists lie inside buffer, which must outlive this loop.
    for (auto* a = reinterpret_cast<IP_ADAPTER_ADDRESSES*>(buffer.data()); a != nullptr; a = a->Next) {
        if (a->OperStatus != IfOperStatusUp || a->IfType == IF_TYPE_SOFTWARE_LOOPBACK)
            continue;
        for (auto* u = a->FirstUnicastAddress; u != nullptr; u = u->Next) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(u->Address.lpSockaddr);
            char text[INET_ADDRSTRLEN] = {};
            if (in->sin_family == AF_INET && InetNtopA(AF_INET, &in->sin_addr, text, sizeof text) != nullptr &&
                std::find(found.begin(), found.end(), text) == found.end())
                found.emplace_back(text);
        }
    }
    return found;
}

}  // namespace gaugebench
