#include "platform/hardware/UdevHardwareRegistry.h"

#include <libudev.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/hardware/SnapshotHwObject.h"

namespace platform {

namespace {

std::string text(const char* s) { return s == nullptr ? std::string() : std::string(s); }

// sysfs writes USB identifiers and interface numbers in hex ("12d1", "02").
std::optional<std::int64_t> hexAttribute(udev_device* device, const char* name) {
    const char* value = udev_device_get_sysattr_value(device, name);
    if (value == nullptr) return std::nullopt;
    std::string_view digits(value);
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == ' ')) digits.remove_suffix(1);
    std::int64_t number = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number, 16);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty() || number < 0 ||
        number > 0xffff)
        return std::nullopt;
    return number;
}

// The USB device above a port, with the identifiers a device table looks up;
// none when they can't be read (the device is going away).
HwObjectPtr usbDeviceObject(udev_device* usb) {
    const auto vendor = hexAttribute(usb, "idVendor");
    const auto product = hexAttribute(usb, "idProduct");
    if (!vendor || !product) return nullptr;
    HwProperties properties{{kVendorIDKey, *vendor}, {kProductIDKey, *product}};
    if (const char* name = udev_device_get_sysattr_value(usb, "product")) properties.emplace(kProductNameKey, name);
    return std::make_shared<SnapshotHwObject>(kUsbDeviceClass, text(udev_device_get_syspath(usb)),
                                              std::move(properties), nullptr);
}

struct UsbParents {
    bool isUsb = false;  // the object sits on a USB device
    HwObjectPtr parent;  // its USB interface (or the USB device); null when unreadable
};

UsbParents usbParents(udev_device* device) {
    udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
    if (usb == nullptr) return {};
    HwObjectPtr usbObject = usbDeviceObject(usb);
    if (!usbObject) return {true, nullptr};
    udev_device* interface = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_interface");
    if (interface == nullptr) return {true, usbObject};
    HwProperties properties;
    if (auto number = hexAttribute(interface, "bInterfaceNumber")) properties.emplace(kInterfaceNumberKey, *number);
    auto interfaceObject = std::make_shared<SnapshotHwObject>(
        kUsbInterfaceClass, text(udev_device_get_syspath(interface)), std::move(properties), usbObject);
    return {true, interfaceObject};
}

// The maker's port name a udev rule set, as a property or an attribute, on
// the port or one of its parents; empty when none did.
std::string makerPortName(udev_device* device) {
    for (udev_device* node = device; node != nullptr; node = udev_device_get_parent(node)) {
        if (const char* value = udev_device_get_property_value(node, kMakerPortNameKey)) return value;
        if (const char* value = udev_device_get_sysattr_value(node, kMakerPortNameKey)) return value;
    }
    return {};
}

HwObjectPtr serialObject(udev_device* device) {
    const char* node = udev_device_get_devnode(device);
    if (node == nullptr) return nullptr;
    HwProperties properties{{kCalloutDeviceKey, std::string(node)},
                            {kTTYDeviceKey, text(udev_device_get_sysname(device))}};
    UsbParents usb = usbParents(device);
    if (usb.isUsb) {
        if (!usb.parent) return nullptr;
        properties.emplace(kTTYBaseNameKey, "usbmodem");
        properties.emplace(kSerialClientTypeKey, kModemSerialStream);
        if (std::string name = makerPortName(device); !name.empty()) properties.emplace(kMakerPortNameKey, name);
    } else {
        // Only UARTs that firmware or a bus announced; the legacy ttyS
        // placeholders of the platform driver and the consoles are not ports.
        udev_device* parent = udev_device_get_parent(device);
        const std::string bus = parent == nullptr ? "" : text(udev_device_get_subsystem(parent));
        if (bus != "pnp" && bus != "pci" && bus != "acpi") return nullptr;
        properties.emplace(kTTYBaseNameKey, "serial");
        properties.emplace(kSerialClientTypeKey, kRS232SerialStream);
    }
    return std::make_shared<SnapshotHwObject>(kSerialClientClass, text(udev_device_get_syspath(device)),
                                              std::move(properties), usb.parent);
}

HwObjectPtr networkObject(udev_device* device) {
    const std::string name = text(udev_device_get_sysname(device));
    if (name.empty() || name == "lo") return nullptr;
    const char* interface = udev_device_get_property_value(device, "INTERFACE");
    HwProperties properties{{kBSDNameKey, interface != nullptr ? std::string(interface) : name}};
    if (const char* type = udev_device_get_devtype(device)) properties.emplace(kDevTypeKey, type);
    if (const char* mac = udev_device_get_sysattr_value(device, "address")) properties.emplace(kMACAddressKey, mac);
    // Bridges, veth pairs, tunnels and the like have no device behind them.
    if (text(udev_device_get_syspath(device)).starts_with("/sys/devices/virtual/"))
        properties.emplace(kVirtualInterfaceKey, std::int64_t{1});
    UsbParents usb = usbParents(device);
    if (usb.isUsb && !usb.parent) return nullptr;
    return std::make_shared<SnapshotHwObject>(kEthernetInterfaceClass, text(udev_device_get_syspath(device)),
                                              std::move(properties), usb.parent);
}

// The object for a udev device of interest, or null.
HwObjectPtr objectFor(udev_device* device) {
    const std::string subsystem = text(udev_device_get_subsystem(device));
    if (subsystem == "tty") return serialObject(device);
    if (subsystem == "net") return networkObject(device);
    if (subsystem == "usb" && text(udev_device_get_devtype(device)) == "usb_device") return usbDeviceObject(device);
    return nullptr;
}

struct Subsystem {
    const char* name;
    const char* className;
};
constexpr Subsystem kSubsystems[] = {
    {"tty", kSerialClientClass}, {"net", kEthernetInterfaceClass}, {"usb", kUsbDeviceClass}};

// Whether a device the scan lists can be one of ours, judged from its path
// alone, before anything of it is read. Terminals under the virtual devices
// (the consoles, pseudo-terminals, the kernel's printk line) sit neither on a
// USB device nor on a bus that announces UARTs: reading each of the dozens a
// system has would be most of a scan's work, for nothing.
bool mayBeOurs(std::string_view subsystem, std::string_view syspath) {
    return !(subsystem == "tty" && syspath.starts_with("/sys/devices/virtual/"));
}

template <class Visit>
void enumerate(udev* context, const char* subsystem, Visit visit) {
    udev_enumerate* enumerator = udev_enumerate_new(context);
    if (enumerator == nullptr) return;
    udev_enumerate_add_match_subsystem(enumerator, subsystem);
    udev_enumerate_scan_devices(enumerator);
    udev_list_entry* entry;
    udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerator)) {
        const char* syspath = udev_list_entry_get_name(entry);
        if (syspath == nullptr || !mayBeOurs(subsystem, syspath)) continue;
        udev_device* device = udev_device_new_from_syspath(context, syspath);
        if (device == nullptr) continue;  // gone since the scan
        visit(device);
        udev_device_unref(device);
    }
    udev_enumerate_unref(enumerator);
}

std::vector<HwObjectPtr> objectsOf(udev* context, const Subsystem& subsystem) {
    std::vector<HwObjectPtr> found;
    enumerate(context, subsystem.name, [&](udev_device* device) {
        HwObjectPtr object = objectFor(device);
        if (object && object->className() == subsystem.className) found.push_back(std::move(object));
    });
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a->path() < b->path(); });
    return found;
}

}  // namespace

UdevHardwareRegistry::UdevHardwareRegistry() = default;

UdevHardwareRegistry::~UdevHardwareRegistry() {
    std::lock_guard lock(mutex_);
    stopWatchingLocked();
}

HwObjectPtr UdevHardwareRegistry::objectAtPath(std::string_view path) const {
    // A context per call: libudev contexts are not shared between threads.
    udev* context = udev_new();
    if (context == nullptr) return nullptr;
    HwObjectPtr object;
    if (udev_device* device = udev_device_new_from_syspath(context, std::string(path).c_str())) {
        object = objectFor(device);
        udev_device_unref(device);
    }
    udev_unref(context);
    return object;
}

std::vector<HwObjectPtr> UdevHardwareRegistry::objectsOfClass(std::string_view className) const {
    std::vector<HwObjectPtr> found;
    udev* context = udev_new();
    if (context == nullptr) return found;
    for (const auto& subsystem : kSubsystems) {
        if (className == subsystem.className) found = objectsOf(context, subsystem);
    }
    udev_unref(context);
    return found;
}

HwObjectPtr UdevHardwareRegistry::objectNamed(std::string_view className, std::string_view name) const {
    const auto subsystem = std::find_if(std::begin(kSubsystems), std::end(kSubsystems),
                                        [&](const Subsystem& s) { return className == s.className; });
    // A name with a slash would reach another folder of sysfs.
    if (subsystem == std::end(kSubsystems) || name.empty() || name.find('/') != std::string_view::npos ||
        name == "." || name == "..")
        return nullptr;
    udev* context = udev_new();
    if (context == nullptr) return nullptr;
    HwObjectPtr object;
    if (udev_device* device = udev_device_new_from_subsystem_sysname(context, subsystem->name, std::string(name).c_str())) {
        object = objectFor(device);
        udev_device_unref(device);
    }
    udev_unref(context);
    if (object && object->className() != className) return nullptr;
    return object;
}

std::vector<HwObjectPtr> UdevHardwareRegistry::startWatching() {
    std::lock_guard lock(mutex_);
    stopWatchingLocked();
    monitorContext_ = udev_new();
    if (monitorContext_ == nullptr) return {};
    // The monitor listens before the scan, so nothing falls between them;
    // an arrival of something the scan already found is dropped below.
    monitor_ = udev_monitor_new_from_netlink(monitorContext_, "udev");
    if (monitor_ != nullptr) {
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "tty", nullptr);
        udev_monitor_filter_add_match_subsystem_devtype(monitor_, "net", nullptr);
        // Room for a hub's burst; what still overflows is made up by a rescan.
        udev_monitor_set_receive_buffer_size(monitor_, 4 * 1024 * 1024);
        if (udev_monitor_enable_receiving(monitor_) < 0) {
            udev_monitor_unref(monitor_);
            monitor_ = nullptr;
        }
    }
    std::vector<HwObjectPtr> present;
    for (const auto& subsystem : {kSubsystems[0], kSubsystems[1]}) {
        for (auto& object : objectsOf(monitorContext_, subsystem)) {
            known_.emplace(object->path(), object);
            present.push_back(std::move(object));
        }
    }
    return present;
}

int UdevHardwareRegistry::eventDescriptor() const {
    std::lock_guard lock(mutex_);
    return monitor_ == nullptr ? -1 : udev_monitor_get_fd(monitor_);
}

std::vector<HwEvent> UdevHardwareRegistry::takeEvents() {
    std::lock_guard lock(mutex_);
    std::vector<HwEvent> events;
    if (monitor_ == nullptr) return events;
    auto removeKnown = [&](const std::string& path) {
        if (auto it = known_.find(path); it != known_.end()) {
            events.push_back({HwEvent::Kind::Removal, it->second});
            known_.erase(it);
        }
    };
    auto addNew = [&](udev_device* device) {
        const std::string path = text(udev_device_get_syspath(device));
        if (known_.contains(path)) return;
        // Null when the device vanished before its attributes could be read.
        if (HwObjectPtr object = objectFor(device)) {
            known_.emplace(path, object);
            events.push_back({HwEvent::Kind::Arrival, std::move(object)});
        }
    };
    bool overflowed = false;
    for (;;) {
        errno = 0;
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr) {
            overflowed = errno == ENOBUFS;
            break;
        }
        const std::string action = text(udev_device_get_action(device));
        const std::string path = text(udev_device_get_syspath(device));
        if (action == "add") {
            addNew(device);
        } else if (action == "remove") {
            removeKnown(path);
        } else if (action == "move") {
            // A renamed interface: the old name goes, the new one comes.
            const std::string devpath = text(udev_device_get_devpath(device));
            const char* oldDevpath = udev_device_get_property_value(device, "DEVPATH_OLD");
            if (oldDevpath != nullptr && path.ends_with(devpath))
                removeKnown(path.substr(0, path.size() - devpath.size()) + oldDevpath);
            addNew(device);
        }
        udev_device_unref(device);
    }
    if (overflowed) {
        // Events were dropped: compare what is there now with what was known.
        std::map<std::string, HwObjectPtr, std::less<>> present;
        for (const auto& subsystem : {kSubsystems[0], kSubsystems[1]})
            for (auto& object : objectsOf(monitorContext_, subsystem)) present.emplace(object->path(), object);
        for (auto it = known_.begin(); it != known_.end();) {
            if (present.contains(it->first)) {
                ++it;
            } else {
                events.push_back({HwEvent::Kind::Removal, it->second});
                it = known_.erase(it);
            }
        }
        for (auto& [path, object] : present) {
            if (known_.contains(path)) continue;
            known_.emplace(path, object);
            events.push_back({HwEvent::Kind::Arrival, object});
        }
    }
    return events;
}

void UdevHardwareRegistry::stopWatching() {
    std::lock_guard lock(mutex_);
    stopWatchingLocked();
}

void UdevHardwareRegistry::stopWatchingLocked() {
    if (monitor_ != nullptr) udev_monitor_unref(monitor_);
    if (monitorContext_ != nullptr) udev_unref(monitorContext_);
    monitor_ = nullptr;
    monitorContext_ = nullptr;
    known_.clear();
}

}  // namespace platform
