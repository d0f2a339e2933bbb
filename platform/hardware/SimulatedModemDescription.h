#pragma once
// What a simulated modem's device directory says of it: "device.plist",
// written by the simulator beside one symbolic link per port.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace platform {

inline constexpr const char* kSimulatedModemVariable = "PULTARO_SIMULATED_MODEM";
inline constexpr const char* kSimulatedModemFile = "device.plist";
inline constexpr std::size_t kSimulatedModemFileLimit = 64 * 1024;
inline constexpr std::size_t kSimulatedModemMaxPorts = 16;

struct SimulatedPort {
    std::string name;  // the link's file name in the directory
    std::int64_t interface = 0;
    friend bool operator==(const SimulatedPort&, const SimulatedPort&) = default;
};

struct SimulatedModem {
    std::int64_t vendorID = 0;
    std::int64_t productID = 0;
    std::string family;
    std::string serial;
    std::vector<SimulatedPort> ports;
    // The modem's network data port (its interface name), empty when it has none.
    std::string network;
};

// The description, or none when the document is not one: idVendor and
// idProduct integers of 16 bits, a serial of 1 to 64 letters, digits, '-' or
// '_', at most kSimulatedModemMaxPorts ports each with a plain file name (no
// '/', not "." or "..") and an interface number from 0 to 255, no name or
// number twice, and an optional "network" interface name of 1 to 15
// letters, digits, '-', '_' or '.'.
std::optional<SimulatedModem> parseSimulatedModem(const plist::Value& document);

}  // namespace platform
