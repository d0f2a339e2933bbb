#pragma once
// The hardware of a copy of the helper tool whose modems are terminals in a
// device folder of its own (links to a simulator's pseudo-terminals, which
// no /sys class lists): the system's ports, plus each terminal of the folder
// as a modem port, so that the copy can make the dial-up service of a port
// it has never seen. The installed tool never uses it.

#include <memory>
#include <string>

#include "sysconfig/HardwarePorts.h"
#include "vantrel/RequestValidator.h"

namespace vantrel {

// Whether `name` in `folder` leads to a pseudo-terminal in /dev, as the
// simulated modem's ports do; a link to a console, a serial line or a device
// node made elsewhere does not count.
bool VantrelIsFolderTerminal(const std::string& folder, const std::string& name);

// The ports such a copy configures: a modem's (ModemPorts.h), the folder's
// terminals, and any network interface: the simulated modem's network data
// port is a TUN interface, and the copy's PPP daemon opens nothing but the
// folder's terminals.
PortLookup makeDeviceFolderPortLookup(std::string folder);

std::shared_ptr<sysconfig::HardwarePorts> makeDeviceFolderPorts(std::shared_ptr<sysconfig::HardwarePorts> system,
                                                                 std::string folder);

}  // namespace vantrel
