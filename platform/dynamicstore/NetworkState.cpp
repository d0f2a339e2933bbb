/*
 * Folds link, address and route messages into tables tied together by interface index, and builds
 * the store's full contents from them on request. An address or route may arrive before its link:
 * it is kept, and counts in contents() once the link is known by name.
 */
#include "platform/dynamicstore/NetworkState.h"

#include <linux/if.h>
#include <linux/rtnetlink.h>

#include <algorithm>

namespace platform::netlink {

void NetworkState::apply(const Message& message) {
    // The variant holds one body, so at most one of these applies; end and error markers change
    // nothing.
    if (const auto* link = std::get_if<LinkMessage>(&message.body)) apply(*link);
    if (const auto* address = std::get_if<AddressMessage>(&message.body)) apply(*address);
    if (const auto* route = std::get_if<RouteMessage>(&message.body)) apply(*route);
}

void NetworkState::apply(const LinkMessage& link) {
    if (link.removed) {
        // The kernel also withdraws the link's addresses and routes, but a
        // lost message must not leave them behind.
        links_.erase(link.index);
        addresses_.erase(link.index);
        std::erase_if(defaultRoutes_,
                      [&](const DefaultRoute& route) { return route.outputIndex == link.index; });
        return;
    }
    Link& known = links_[link.index];
    // A message without a name must not wipe the known one, or contents() would leave the link
    // out.
    if (!link.name.empty()) known.name = link.name;
    known.flags = link.flags;
}

void NetworkState::apply(const AddressMessage& message) {
    const Address address{message.address, message.prefixLength};
    std::vector<Address>& list = addresses_[message.index];
    // Erasing first keeps a repeated announcement from listing the address twice. The prefix
    // length is part of the match, so the same address with /8 and with /24 makes two entries.
    std::erase(list, address);
    if (!message.removed) list.push_back(address);
    // Drops the entry the lookup above creates when an unknown address is removed; left empty, it
    // would yield an IPv4 key without addresses.
    if (list.empty()) addresses_.erase(message.index);
}

void NetworkState::apply(const RouteMessage& message) {
    const bool isDefault = message.destinationLength == 0 && message.table == RT_TABLE_MAIN &&
                           message.type == RTN_UNICAST && message.outputIndex > 0;
    if (!isDefault) return;
    const DefaultRoute route{message.outputIndex, message.metric};
    std::erase(defaultRoutes_, route);
    if (!message.removed) defaultRoutes_.push_back(route);
}

KeyedStore::Contents NetworkState::contents() const {
    KeyedStore::Contents contents;
    for (const auto& [index, link] : links_) {
        if (link.name.empty()) continue;
        const bool active = (link.flags & IFF_UP) != 0 && (link.flags & IFF_LOWER_UP) != 0;
        contents.insert_or_assign(interfaceLinkKey(link.name), plist::Dictionary{{kLinkActiveName, active}});
        auto addresses = addresses_.find(index);
        if (addresses == addresses_.end()) continue;
        plist::Array texts;
        for (const Address& address : addresses->second) texts.emplace_back(toText(address.address));
        contents.insert_or_assign(interfaceIPv4Key(link.name),
                                  plist::Dictionary{{kIPv4AddressesName, std::move(texts)}});
    }
    const DefaultRoute* primary = nullptr;
    for (const DefaultRoute& route : defaultRoutes_) {
        auto link = links_.find(route.outputIndex);
        if (link == links_.end() || link->second.name.empty()) continue;
        // Equal metrics go to the lower index, whatever the order of arrival: with metric 100 on
        // index 3, 100 on index 2 and 600 on index 1, index 2 wins.
        if (primary == nullptr || route.metric < primary->metric ||
            (route.metric == primary->metric && route.outputIndex < primary->outputIndex))
            primary = &route;
    }
    if (primary != nullptr) {
        // at() finds the link, because the loop passed over routes whose link is unknown.
        contents.insert_or_assign(
            kGlobalIPv4StateKey,
            plist::Dictionary{{kPrimaryInterfaceName, links_.at(primary->outputIndex).name}});
    }
    return contents;
}

}  // namespace platform::netlink
