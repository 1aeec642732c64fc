// The desktop's reachability: a local network when an interface other than the loopback is up
// and carries the default route; never a carrier; otherwise none. Read from /proc/net/route and
// the interfaces' flags on every question, so a cable pulled mid-run counts at once.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/device.h"

namespace platform {

// The answer for a /proc/net/route text, given which interfaces are up and not the loopback.
Reachability ReachFromRouteTable(std::string_view routeTable,
                                 const std::function<bool(const std::string&)>& interfaceUp);

class DesktopNetwork : public Network {
  public:
    Reachability Reach() const override;
};

}  // namespace platform
