#pragma once
// Shared by the family suites: what the modem was sent, and a family's modem
// made by the factory from the device table and opened as the controller does.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/PultaroApp/modem/device/DeviceTestSupport.h"

namespace familytest {

inline long count(const std::vector<std::string>& lines, const std::string& command) {
    return std::count(lines.begin(), lines.end(), command);
}

inline bool sent(const std::vector<std::string>& lines, const std::string& command) {
    return count(lines, command) > 0;
}

// The lines that begin with the prefix.
inline std::vector<std::string> linesStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
    std::vector<std::string> found;
    for (const auto& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

// The family's simulated modem, opened; the device the factory made is a Device.
template <class Device>
Device& openFamilyModem(modemtest::SimulatedDevice& modem) {
    auto* device = dynamic_cast<Device*>(&modem.device());
    if (device == nullptr) throw std::runtime_error("the factory made another class");
    modem.activate();
    modem.newLines();
    return *device;
}

}  // namespace familytest
