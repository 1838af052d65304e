/*
 * Walks the system's linked list of interface addresses and collects the IPv4 ones as text, each
 * once.
 */
#include "bench/serve/network_addresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <algorithm>

namespace gaugebench {

std::vector<std::string> lan_ipv4_addresses()
{
    std::vector<std::string> found;
    ifaddrs* list = nullptr;
    // On failure no list was allocated, so there is nothing to free.
    if (getifaddrs(&list) != 0)
        return found;
    for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
        // An interface can have no address at all, and the cast below holds only for AF_INET.
        if (a->ifa_addr == nullptr || a->ifa_addr->sa_family != AF_INET)
            continue;
        if ((a->ifa_flags & IFF_UP) == 0 || (a->ifa_flags & IFF_LOOPBACK) != 0)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr &&
            std::find(found.begin(), found.end(), text) == found.end())
            found.emplace_back(text);
    }
    freeifaddrs(list);
    return found;
}

}  // namespace gaugebench
