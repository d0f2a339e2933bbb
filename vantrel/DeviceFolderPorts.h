#pragma once
// The hardware of a copy of the helper tool whose modems are terminals in a
// device folder of its own (links to a simulator's pseudo-terminals, which
// no /sys class lists): the system's ports, plus each terminal of the folder
// as a modem port, so that the copy can make the dial-up service of a port
// it has never seen. The installed tool never uses it.

#include <memory>
#include <string>

#include "sysconfig/HardwarePorts.h"

namespace vantrel {

std::shared_ptr<sysconfig::HardwarePorts> makeDeviceFolderPorts(std::shared_ptr<sysconfig::HardwarePorts> system,
                                                                 std::string folder);

}  // namespace vantrel
