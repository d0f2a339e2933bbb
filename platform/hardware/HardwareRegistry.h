#pragma once
// The hardware registry: the tree of devices the system knows (USB devices,
// their interfaces, serial ports, network interfaces), each an HwObject with
// a class name, text or number properties, a parent and a stable path.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using HwValue = std::variant<std::string, std::int64_t>;

class HwObject;
using HwObjectPtr = std::shared_ptr<const HwObject>;

class HwObject {
  public:
    virtual ~HwObject() = default;

    // The kind of object, e.g. "tty", "usb_device", "net".
    virtual std::string className() const = 0;
    // Stays the same while the object exists, and names it for objectAtPath().
    virtual std::string path() const = 0;
    // Read at the time of the call: a property may appear after the object.
    virtual std::optional<HwValue> property(std::string_view key) const = 0;
    // nullptr at the top of the tree.
    virtual HwObjectPtr parent() const = 0;
};

class HardwareRegistry {
  public:
    virtual ~HardwareRegistry() = default;

    virtual HwObjectPtr objectAtPath(std::string_view path) const = 0;
    // Every object of the class, in the order of their paths.
    virtual std::vector<HwObjectPtr> objectsOfClass(std::string_view className) const = 0;
};

}  // namespace platform
