/*
 * Builds the dictionary for an interface's link or IPv4 key and hands it to the inherited set(),
 * which tells the watches when the value differs from the stored one.
 */
#include "platform/dynamicstore/InMemoryDynamicStore.h"

namespace platform {

void InMemoryDynamicStore::setLink(std::string_view interfaceName, bool active) {
    set(interfaceLinkKey(interfaceName), plist::Dictionary{{kLinkActiveName, active}});
}

void InMemoryDynamicStore::setIPv4Addresses(std::string_view interfaceName,
                                            const std::vector<std::string>& addresses) {
    plist::Array texts(addresses.begin(), addresses.end());
    set(interfaceIPv4Key(interfaceName), plist::Dictionary{{kIPv4AddressesName, std::move(texts)}});
}

}  // namespace platform
