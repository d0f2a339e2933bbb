#pragma once
// The traffic counters of one network interface, as the kernel keeps them
// (64-bit, since the interface appeared): /sys/class/net/<name>/statistics.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct InterfaceCounters {
    std::uint64_t receivedBytes = 0;
    std::uint64_t sentBytes = 0;
    std::uint64_t receivedPackets = 0;
    std::uint64_t sentPackets = 0;
    bool operator==(const InterfaceCounters&) const = default;
};

// A name the kernel could have given an interface: 1 to 15 bytes, none of
// them '/', blank or a control character, and not "." or "..".
bool isInterfaceName(std::string_view name);

// The interface's counters, or nothing when the name is not an interface
// name, the interface is gone, or a counter cannot be read as a number.
// `classRoot` is the folder of the interfaces ("/sys/class/net").
std::optional<InterfaceCounters> readInterfaceCounters(std::string_view interfaceName,
                                                       const std::string& classRoot = "/sys/class/net");

}  // namespace platform
