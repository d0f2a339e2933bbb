#pragma once
// What the machine's hardware offers the network configuration: serial
// clients (tty devices that may carry a modem) and network interfaces. The
// backend reads them from a hardware registry; tests give a fixed list.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/hardware/HardwareRegistry.h"

namespace sysconfig {

inline constexpr const char* kModemSerialStream = platform::kModemSerialStream;
inline constexpr const char* kRS232SerialStream = platform::kRS232SerialStream;

struct SerialClient {
    std::string ttyDevice;                      // device node name, e.g. "ttyACM0"
    std::string ttyBaseName;                    // kind of port: "usbmodem", "modem", "serial", ...
    std::string clientType;                     // kModemSerialStream or kRS232SerialStream
    std::optional<std::string> usbProductName;  // the USB parent's product name
};

struct NetworkInterface {
    std::string bsdName;  // e.g. "wwan0", "wlan0"
    std::string type;     // an interface type of the store schema: "Ethernet", "IEEE80211", "Modem"
    std::string displayName;
    std::optional<std::string> macAddress;
    // A cable or Wi-Fi card of the machine, as the application's device
    // watchers take one: a plain or Wi-Fi interface backed by hardware (not
    // a bridge, tunnel, veth pair, modem's interface or the like).
    bool machineLink = false;
};

class HardwarePorts {
  public:
    virtual ~HardwarePorts() = default;
    virtual std::vector<SerialClient> serialClients() = 0;
    // Every interface the network configuration could give a service to:
    // network interfaces and modem-capable serial ports alike.
    virtual std::vector<NetworkInterface> networkInterfaces() = 0;
    // The interface of that name, as networkInterfaces() would list it; a
    // backend that can look one device up lists nothing for it.
    virtual std::optional<NetworkInterface> networkInterfaceNamed(const std::string& name);
};

// The serial ports and network interfaces of the registry: each serial port
// also counts as a "Modem" interface when it is a modem stream.
std::shared_ptr<HardwarePorts> makeRegistryHardwarePorts(std::shared_ptr<platform::HardwareRegistry> registry);

// The hardware that the layer scans, process-wide; the system's registry
// (platform::makeSystemHardwareRegistry) unless replaced.
std::shared_ptr<HardwarePorts> NetPrefGetHardwarePorts();
void NetPrefSetHardwarePorts(std::shared_ptr<HardwarePorts> ports);

}  // namespace sysconfig
