// The simulated modem as the hardware registry finds it: a directory with one symbolic link per
// port ("ttySIM<interface>", pointing at the port's pseudo-terminal) and "device.plist", which
// names the USB identity, the family, a serial number and the ports. A reader takes a missing
// "device.plist" for "no modem", so the description goes in last and comes out first.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tools/modemsim/Family.h"

namespace modemsim {

struct DevicePort {
    std::size_t interface = 0;
    std::string slavePath;
};

class DeviceDirectory {
  public:
    static constexpr const char* kDescriptionName = "device.plist";

    // Creates the directory when it is missing; throws std::runtime_error when it can't.
    DeviceDirectory(std::string path, const Family& family, std::string serial);

    // Links every port, then writes the description listing them (renamed into place), so that
    // a reader never sees a port whose link is missing. `network` (when not empty) is the name of
    // the modem's network data port, under "network". Empty on success, else the reason.
    std::string publish(const std::vector<DevicePort>& ports, const std::string& network = {});
    // Removes the description, then the links of the ports it listed.
    void withdraw();

    const std::string& path() const { return path_; }
    static std::string linkName(std::size_t interface);

  private:
    std::string path_;
    const Family& family_;
    std::string serial_;
    std::vector<DevicePort> published_;
};

}  // namespace modemsim
