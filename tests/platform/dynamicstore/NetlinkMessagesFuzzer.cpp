// Any bytes as a datagram from the routing socket: parsing it and applying
// what it holds to the network's state must neither crash nor hang.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/dynamicstore/NetlinkMessages.h"
#include "platform/dynamicstore/NetworkState.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    platform::netlink::NetworkState state;
    for (const auto& message : platform::netlink::parseMessages(std::span(data, size)).messages)
        state.apply(message);
    (void)state.contents();
    return 0;
}
