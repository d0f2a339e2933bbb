#pragma once
// The hardware registry: the tree of devices the system knows (USB devices,
// their interfaces, serial ports, network interfaces), each an HwObject with
// a class name, text or number properties, a parent and a stable path.
//
// Serial ports ("IOSerialBSDClient") and network interfaces
// ("IOEthernetInterface") come and go: once watching, the registry reports
// their arrivals and removals as events that one thread drains.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

using HwValue = std::variant<std::string, std::int64_t>;

inline constexpr const char* kSerialClientClass = "IOSerialBSDClient";
inline constexpr const char* kEthernetInterfaceClass = "IOEthernetInterface";
inline constexpr const char* kUsbDeviceClass = "usb_device";
inline constexpr const char* kUsbInterfaceClass = "usb_interface";

// Property names the backends give their objects.
inline constexpr const char* kCalloutDeviceKey = "IOCalloutDevice";  // serial: the device file
inline constexpr const char* kTTYDeviceKey = "IOTTYDevice";          // serial: the device's own name
inline constexpr const char* kTTYBaseNameKey = "IOTTYBaseName";      // serial: "usbmodem", "serial"
inline constexpr const char* kSerialClientTypeKey = "IOSerialBSDClientType";
// serial: the maker's name for the port ("atext0", "modem0"), which a udev
// rule gives the port or its USB interface
inline constexpr const char* kMakerPortNameKey = "VXPortNameValue";
inline constexpr const char* kBSDNameKey = "BSD Name";         // network interface name
inline constexpr const char* kMACAddressKey = "IOMACAddress";  // network interface, "aa:bb:..."
inline constexpr const char* kDevTypeKey = "DEVTYPE";          // network interface: "wlan", "wwan"...
inline constexpr const char* kVirtualInterfaceKey = "IOVirtualInterface";  // network interface: 1 without hardware
inline constexpr const char* kVendorIDKey = "idVendor";        // USB device, a number
inline constexpr const char* kProductIDKey = "idProduct";      // USB device, a number
inline constexpr const char* kProductNameKey = "USB Product Name";
inline constexpr const char* kInterfaceNumberKey = "bInterfaceNumber";  // USB interface, a number

inline constexpr const char* kModemSerialStream = "IOModemSerialStream";
inline constexpr const char* kRS232SerialStream = "IORS232SerialStream";

class HwObject;
using HwObjectPtr = std::shared_ptr<const HwObject>;

class HwObject {
  public:
    virtual ~HwObject() = default;

    // The kind of object: kSerialClientClass, kUsbDeviceClass, ...
    virtual std::string className() const = 0;
    // Stays the same while the object exists, and names it for objectAtPath().
    virtual std::string path() const = 0;
    // Read at the time of the call: a property may appear after the object.
    virtual std::optional<HwValue> property(std::string_view key) const = 0;
    // nullptr at the top of the tree.
    virtual HwObjectPtr parent() const = 0;
};

// The property of the object or, failing that, of the nearest parent that has it.
std::optional<HwValue> findProperty(const HwObject& object, std::string_view key);
// The nearest of the object and its parents whose class is `className`.
HwObjectPtr findAncestor(const HwObjectPtr& object, std::string_view className);
// A text property as text and a number as its decimal text.
std::optional<std::string> propertyText(const std::optional<HwValue>& value);

struct HwEvent {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Kind { Arrival, Removal };
#pragma GCC diagnostic pop
    Kind kind;
    // For a removal, the object as it was when it arrived: by then the system
    // may have forgotten it.
    HwObjectPtr object;
};

class HardwareRegistry {
  public:
    virtual ~HardwareRegistry() = default;

    virtual HwObjectPtr objectAtPath(std::string_view path) const = 0;
    // Every object of the class, in the order of their paths.
    virtual std::vector<HwObjectPtr> objectsOfClass(std::string_view className) const = 0;
    // The serial port of that terminal name ("ttyUSB0") or the network
    // interface of that name, with its parents; null when there is none. A
    // registry that can look one device up lists nothing for it.
    virtual HwObjectPtr objectNamed(std::string_view className, std::string_view name) const;

    // Starts reporting arrivals and removals and answers the serial ports and
    // network interfaces present now; events report what changes after
    // them. Calling it again starts over.
    virtual std::vector<HwObjectPtr> startWatching() = 0;
    // Readable (poll POLLIN) while events may be waiting; -1 while not watching.
    virtual int eventDescriptor() const = 0;
    // The events since the last call, in order; never blocks.
    virtual std::vector<HwEvent> takeEvents() = 0;
    virtual void stopWatching() = 0;
};

// The machine's registry: udev, plus the simulated modem when the environment
// variable PULTARO_SIMULATED_MODEM names its device directory.
std::shared_ptr<HardwareRegistry> makeSystemHardwareRegistry();

}  // namespace platform
