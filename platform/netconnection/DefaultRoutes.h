#pragma once
// The IPv4 default routes of the main routing table, through rtnetlink: which
// links carry one and at what metric (the lowest metric wins), and the
// adding and removing of a link's own route. Changes need CAP_NET_ADMIN.

#include <cstdint>
#include <vector>

namespace platform {

struct DefaultRoute {
    int interfaceIndex = 0;
    std::uint32_t metric = 0;
    friend bool operator==(const DefaultRoute&, const DefaultRoute&) = default;
};

// Every IPv4 default route of the main table; none when the table can't be read.
std::vector<DefaultRoute> DefaultRoutesList();

// A default route straight through the (point-to-point) link at `metric`;
// 0 (also when it is there already) or the errno of the failure.
int DefaultRoutesAdd(int interfaceIndex, std::uint32_t metric);

// Removes the link's default route of that metric; 0 (also when there is
// none) or the errno of the failure.
int DefaultRoutesRemove(int interfaceIndex, std::uint32_t metric);

}  // namespace platform
