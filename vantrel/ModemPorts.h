#pragma once
// The ports the tool configures a dial-up service for. Root's PPP daemon
// and its chat script open the port, so only a modem's will do: a caller
// naming "tty1", "console" or "ttyS0" would otherwise reach the machine's
// consoles and serial lines with root's rights.

#include <string>

#include "platform/hardware/HardwareRegistry.h"

namespace vantrel {

// Whether `name` is a serial port or a network interface of `registry` that
// sits on a USB device.
bool VantrelIsModemPortIn(const platform::HardwareRegistry& registry, const std::string& name);
// The same among the machine's devices (udev).
bool VantrelIsModemPort(const std::string& name);

}  // namespace vantrel
