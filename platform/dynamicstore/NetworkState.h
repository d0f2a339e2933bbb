#pragma once
// What the kernel has told of the network, kept up to date message by
// message, and its form as dynamic-store keys:
//   "State:/Network/Interface/<name>/Link"  {"Active": up and with a carrier}
//   "State:/Network/Interface/<name>/IPv4"  {"Addresses": [...]}, only while it has one
//   "State:/Network/Global/IPv4"            {"PrimaryInterface": <name>}, only
//        while an IPv4 default route of the main table leaves through a known
//        link: the one with the lowest metric.
// Plain data, no system calls.

#include <map>
#include <vector>

#include "platform/dynamicstore/KeyedStore.h"
#include "platform/dynamicstore/NetlinkMessages.h"

namespace platform::netlink {

class NetworkState {
  public:
    void apply(const Message& message);
    KeyedStore::Contents contents() const;

  private:
    struct Link {
        std::string name;
        unsigned flags = 0;
    };
    struct Address {
        IPv4Address address;
        int prefixLength;
        bool operator==(const Address&) const = default;
    };
    struct DefaultRoute {
        int outputIndex;
        std::uint32_t metric;
        bool operator==(const DefaultRoute&) const = default;
    };

    void apply(const LinkMessage& link);
    void apply(const AddressMessage& address);
    void apply(const RouteMessage& route);

    std::map<int, Link> links_;
    std::map<int, std::vector<Address>> addresses_;  // in the order they came
    std::vector<DefaultRoute> defaultRoutes_;
};

}  // namespace platform::netlink
