#pragma once
// The simulated modem as hardware: a virtual USB device ("simulated:" and its
// serial) with one USB interface and one serial port per port of the
// simulator's device directory, so that discovery treats it as it treats a
// plugged-in modem. The directory is watched with inotify: a new or rewritten
// "device.plist" is an arrival of the ports it adds, its removal the removal
// of every port. No "device.plist" means no modem; neither does one that is
// malformed or names a port whose link is missing (said on standard error).

#include <map>
#include <mutex>

#include "platform/hardware/HardwareRegistry.h"
#include "platform/hardware/SimulatedModemDescription.h"

namespace platform {

class SimulatedModemRegistry final : public HardwareRegistry {
  public:
    explicit SimulatedModemRegistry(std::string directory);
    ~SimulatedModemRegistry() override;
    SimulatedModemRegistry(const SimulatedModemRegistry&) = delete;
    SimulatedModemRegistry& operator=(const SimulatedModemRegistry&) = delete;

    HwObjectPtr objectAtPath(std::string_view path) const override;
    std::vector<HwObjectPtr> objectsOfClass(std::string_view className) const override;

    std::vector<HwObjectPtr> startWatching() override;
    int eventDescriptor() const override;
    std::vector<HwEvent> takeEvents() override;
    void stopWatching() override;

  private:
    // The modem's serial ports as the directory shows them now, by path.
    std::map<std::string, HwObjectPtr> readPorts() const;
    void armWatch();  // with mutex_ held
    void stopWatchingLocked();

    const std::string directory_;
    mutable std::mutex mutex_;
    int inotify_ = -1;
    int directoryWatch_ = -1;  // on the directory itself
    int parentWatch_ = -1;     // on its parent, while the directory is missing
    std::map<std::string, HwObjectPtr> shown_;
    // Where each shown port's link pointed: a replug between two reads keeps
    // the paths but brings new terminals.
    std::map<std::string, std::string> shownTargets_;
};

}  // namespace platform
