#pragma once
// The registry over udev: serial ports of USB devices (and UARTs that
// firmware announced) as "IOSerialBSDClient", network interfaces as
// "IOEthernetInterface", with their USB interface and USB device above them.
// Watching enumerates what is present, then follows a udev monitor; a
// removal is reported with the object cached at its arrival, since the
// device's sysfs entry is gone by then. The only place that reads udev.

#include <map>
#include <memory>
#include <mutex>

#include "platform/hardware/HardwareRegistry.h"

struct udev;
struct udev_monitor;

namespace platform {

class UdevHardwareRegistry final : public HardwareRegistry {
  public:
    UdevHardwareRegistry();
    ~UdevHardwareRegistry() override;
    UdevHardwareRegistry(const UdevHardwareRegistry&) = delete;
    UdevHardwareRegistry& operator=(const UdevHardwareRegistry&) = delete;

    HwObjectPtr objectAtPath(std::string_view path) const override;
    std::vector<HwObjectPtr> objectsOfClass(std::string_view className) const override;
    // The one device of that subsystem and name, read directly: no listing.
    HwObjectPtr objectNamed(std::string_view className, std::string_view name) const override;

    std::vector<HwObjectPtr> startWatching() override;
    int eventDescriptor() const override;
    std::vector<HwEvent> takeEvents() override;
    void stopWatching() override;

  private:
    void stopWatchingLocked();

    mutable std::mutex mutex_;
    udev* monitorContext_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::map<std::string, HwObjectPtr, std::less<>> known_;  // syspath -> object as it arrived
};

}  // namespace platform
