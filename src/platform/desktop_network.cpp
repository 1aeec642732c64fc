/*
 * Reads the kernel's route table as text and looks for a default route whose interface is in a set
 * gathered from getifaddrs. The parser gets the interface check as a function, so it can work on a
 * given table without asking the machine. Nothing is sent, so Lan means that a route exists, not
 * that a host answers.
 */
#include "platform/desktop_network.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>

namespace platform {

Reachability ReachFromRouteTable(std::string_view routeTable,
                                 const std::function<bool(const std::string&)>& interfaceUp) {
    std::istringstream in{std::string(routeTable)};
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags, refCount, use, metric, mask;
        if (!(fields >> iface >> destination >> gateway >> flags >> refCount >> use >> metric >>
              mask))
            continue;
        char* end = nullptr;
        const unsigned long flagBits = std::strtoul(flags.c_str(), &end, 16);
        // The whole field must be hexadecimal: "0003" gives 3, with bit 0 set, while "00zz" skips
        // the row.
        if (end == flags.c_str() || *end != '\0') continue;
        const bool up = (flagBits & 0x1) != 0;  // RTF_UP
        if (up && destination == "00000000" && mask == "00000000" && interfaceUp(iface))
            return Reachability::Lan;
    }
    return Reachability::None;
}

Reachability DesktopNetwork::Reach() const {
    std::ifstream file("/proc/net/route");
    if (!file) return Reachability::None;
    std::stringstream text;
    text << file.rdbuf();
    std::set<std::string> up;
    // If getifaddrs fails, the set stays empty and no route can qualify, so the answer is None.
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) == 0) {
        for (const ifaddrs* a = list; a != nullptr; a = a->ifa_next) {
            const unsigned flags = a->ifa_flags;
            if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK))
                up.insert(a->ifa_name);
        }
        ::freeifaddrs(list);
    }
    return ReachFromRouteTable(text.str(),
                               [&up](const std::string& iface) { return up.count(iface) > 0; });
}

}  // namespace platform
