#pragma once
// The devices the switcher knows: those its udev rule starts it for
// (data/udev/40-pultaro-tessup.rules.in, read when the build is configured),
// with the identifiers they have before the switch.

#include <cstdint>
#include <span>

namespace tessup {

struct UsbIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
};

std::span<const UsbIds> listedModems();
bool isListedModem(std::uint16_t vendorId, std::uint16_t productId);

}  // namespace tessup
