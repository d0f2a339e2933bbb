#pragma once
// Several registries shown as one: queries ask each in turn, and one epoll
// descriptor stands for all their event descriptors, so a single thread
// polls them together.

#include <memory>
#include <mutex>
#include <vector>

#include "platform/hardware/HardwareRegistry.h"

namespace platform {

class CombinedHardwareRegistry final : public HardwareRegistry {
  public:
    explicit CombinedHardwareRegistry(std::vector<std::shared_ptr<HardwareRegistry>> parts);
    ~CombinedHardwareRegistry() override;
    CombinedHardwareRegistry(const CombinedHardwareRegistry&) = delete;
    CombinedHardwareRegistry& operator=(const CombinedHardwareRegistry&) = delete;

    HwObjectPtr objectAtPath(std::string_view path) const override;
    std::vector<HwObjectPtr> objectsOfClass(std::string_view className) const override;
    HwObjectPtr objectNamed(std::string_view className, std::string_view name) const override;

    std::vector<HwObjectPtr> startWatching() override;
    int eventDescriptor() const override;
    std::vector<HwEvent> takeEvents() override;
    void stopWatching() override;

  private:
    void closeEpoll();

    const std::vector<std::shared_ptr<HardwareRegistry>> parts_;
    mutable std::mutex mutex_;
    int epoll_ = -1;
};

}  // namespace platform
