#pragma once
// A hardware object whose properties were read once, when it was found: the
// system may forget a device before everyone is done with it, and a removal
// must still say what went.

#include <map>

#include "platform/hardware/HardwareRegistry.h"

namespace platform {

using HwProperties = std::map<std::string, HwValue, std::less<>>;

class SnapshotHwObject final : public HwObject {
  public:
    SnapshotHwObject(std::string className, std::string path, HwProperties properties, HwObjectPtr parent)
        : className_(std::move(className)),
          path_(std::move(path)),
          properties_(std::move(properties)),
          parent_(std::move(parent)) {}

    std::string className() const override { return className_; }
    std::string path() const override { return path_; }
    std::optional<HwValue> property(std::string_view key) const override {
        auto it = properties_.find(key);
        if (it == properties_.end()) return std::nullopt;
        return it->second;
    }
    HwObjectPtr parent() const override { return parent_; }

  private:
    const std::string className_;
    const std::string path_;
    const HwProperties properties_;
    const HwObjectPtr parent_;
};

}  // namespace platform
