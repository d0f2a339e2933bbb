#pragma once
// Where the port monitor learns of the modem's serial ports: the serial
// ports of a hardware registry as they come and go, each with the maker's
// port name (kMakerPortNameKey, found on the port or a parent). The system's
// registry is udev; ports listed by hand stand in for a simulated modem.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Sorvik/EventLoop.h"
#include "platform/hardware/FakeHardwareRegistry.h"
#include "platform/hardware/HardwareRegistry.h"

namespace sorvik {

struct PortEvent {
    enum class Kind { Added, Removed };
    Kind kind = Kind::Added;
    std::string devicePath;  // "/dev/ttyUSB2"
    std::string portName;    // "atext", "at", "modem"...; empty when unnamed
};

class PortSource {
  public:
    using Handler = std::function<void(const PortEvent&)>;

    explicit PortSource(std::shared_ptr<platform::HardwareRegistry> registry);
    ~PortSource();
    PortSource(const PortSource&) = delete;
    PortSource& operator=(const PortSource&) = delete;

    // Reports the ports present now, then each arrival and removal, on
    // `loop`'s thread.
    bool start(EventLoop& loop, Handler handler);
    void stop();
    bool exists(const std::string& devicePath) const;

  private:
    void takeEvents();

    const std::shared_ptr<platform::HardwareRegistry> registry_;
    EventLoop* loop_ = nullptr;
    int descriptor_ = -1;
    Handler handler_;
};

// Adds a serial port named `portName` at `devicePath` to an in-memory
// registry; removing `devicePath` from it removes the port.
void addNamedPort(platform::FakeHardwareRegistry& registry, const std::string& portName,
                  const std::string& devicePath);
// The ports of a "name=path,..." list ($SORVIK_PORTS) in a registry of their own.
std::shared_ptr<platform::FakeHardwareRegistry> listedPorts(std::string_view list);

// The registry the next PortMonit_OpenPortMonitor watches: a test's, else
// the ports listed in $SORVIK_PORTS, else udev's.
void setHardwareRegistryForTesting(std::shared_ptr<platform::HardwareRegistry> registry);
std::shared_ptr<platform::HardwareRegistry> chooseHardwareRegistry();

}  // namespace sorvik
