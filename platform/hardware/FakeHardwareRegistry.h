#pragma once
// An in-memory hardware registry for tests. Objects are added with their
// parent's path and may gain, change or lose properties at any time, from any
// thread, as a real device does while its driver settles. While watching,
// adding or removing a serial port or network interface is reported as an
// arrival or a removal.

#include <map>
#include <memory>
#include <mutex>

#include "platform/hardware/EventFd.h"
#include "platform/hardware/HardwareRegistry.h"
#include "platform/hardware/SnapshotHwObject.h"

namespace platform {

class FakeHwObject final : public HwObject {
  public:
    FakeHwObject(std::string className, std::string path, std::shared_ptr<const FakeHwObject> parent,
                 HwProperties properties = {});

    std::string className() const override { return className_; }
    std::string path() const override { return path_; }
    std::optional<HwValue> property(std::string_view key) const override;
    HwObjectPtr parent() const override { return parent_; }

    void setProperty(std::string key, HwValue value);
    void removeProperty(std::string_view key);

  private:
    const std::string className_;
    const std::string path_;
    const std::shared_ptr<const FakeHwObject> parent_;
    mutable std::mutex mutex_;
    HwProperties properties_;
};

class FakeHardwareRegistry final : public HardwareRegistry {
  public:
    // Adds (or replaces) the object at `path`; `parentPath` must name an
    // object already added, or be empty for a top-level object. The object
    // has `properties` from the start, so its arrival carries them.
    std::shared_ptr<FakeHwObject> add(std::string path, std::string className,
                                      std::string_view parentPath = {}, HwProperties properties = {});
    void remove(std::string_view path);

    HwObjectPtr objectAtPath(std::string_view path) const override;
    std::vector<HwObjectPtr> objectsOfClass(std::string_view className) const override;

    std::vector<HwObjectPtr> startWatching() override;
    int eventDescriptor() const override;
    std::vector<HwEvent> takeEvents() override;
    void stopWatching() override;

  private:
    void report(HwEvent::Kind kind, HwObjectPtr object);  // with mutex_ held

    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<FakeHwObject>, std::less<>> objects_;
    bool watching_ = false;
    std::vector<HwEvent> events_;
    EventFd ready_;
};

}  // namespace platform
