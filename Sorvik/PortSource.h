#pragma once
// Where the port monitor learns of the modem's serial ports: tty devices
// coming, going and changing, each with the maker's port name
// ("VXPortNameValue", found on the device or a parent). The system's source
// is a udev monitor; a fixed list stands in for a simulated modem.

#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include <string>

#include "Sorvik/EventLoop.h"

namespace sorvik {

struct PortEvent {
    enum class Kind { Added, Removed, Changed };
    Kind kind = Kind::Added;
    std::string devicePath;  // "/dev/ttyUSB2"
    std::string portName;    // "atext", "at", "modem"...; empty when unnamed
};

class PortSource {
  public:
    using Handler = std::function<void(const PortEvent&)>;
    virtual ~PortSource() = default;
    // Reports the ports present now, then each change, on `loop`'s thread.
    virtual bool start(EventLoop& loop, Handler handler) = 0;
    virtual void stop() = 0;
    virtual bool exists(const std::string& devicePath) const = 0;
};

// udev's tty devices.
std::unique_ptr<PortSource> makeUdevPortSource();

// A fixed set of ports that tests (and $SORVIK_PORTS, "name=path,...") give
// by hand; add and remove report on the monitor's loop.
class ManualPortSource final : public PortSource {
  public:
    bool start(EventLoop& loop, Handler handler) override;
    void stop() override;
    bool exists(const std::string& devicePath) const override;
    void add(const std::string& portName, const std::string& devicePath);
    void remove(const std::string& devicePath);

  private:
    void report(PortEvent event);
    mutable std::mutex mutex_;
    std::vector<PortEvent> present_;
    EventLoop* loop_ = nullptr;
    Handler handler_;
};

// The source the next PortMonit_OpenPortMonitor uses: a test's, else a
// ManualPortSource from $SORVIK_PORTS, else udev.
void setPortSourceForTesting(std::shared_ptr<PortSource> source);
std::shared_ptr<PortSource> choosePortSource();

}  // namespace sorvik
