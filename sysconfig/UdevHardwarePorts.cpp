// The udev backend of HardwarePorts: the only file that talks to libudev.

#include <libudev.h>

#include <cstring>

#include "sysconfig/HardwarePorts.h"

namespace sysconfig {

namespace {

// libudev answers null for a missing name or devtype, and a std::string must not be built from
// null.
std::string text(const char* s) { return s == nullptr ? std::string() : std::string(s); }

// Keeps no state: each call scans udev afresh. The results hold copies of the strings, since
// libudev's own belong to the device that forEach releases after the visit.
class UdevHardwarePorts : public HardwarePorts {
  public:
    std::vector<SerialClient> serialClients() override {
        std::vector<SerialClient> clients;
        forEach("tty", [&](udev_device* device) {
            const std::string name = text(udev_device_get_sysname(device));
            // Searches all ancestors, so a USB interface node between the tty and the USB device
            // does not matter. The parent belongs to the child device and must not be unreferenced
            // here.
            udev_device* usb = udev_device_get_parent_with_subsystem_devtype(device, "usb", "usb_device");
            if (usb != nullptr) {
                SerialClient c{name, "usbmodem", kModemSerialStream, std::nullopt};
                // Without a product attribute the name stays nullopt, and networkInterfaces falls
                // back to the tty name.
                if (const char* product = udev_device_get_sysattr_value(usb, "product"))
                    c.usbProductName = product;
                clients.push_back(std::move(c));
                return;
            }
            // Only UARTs that firmware or a bus announced; the legacy ttyS
            // placeholders of the platform driver are not ports.
            udev_device* parent = udev_device_get_parent(device);
            // Just the immediate parent counts here, unlike in the USB search above.
            const std::string bus = parent == nullptr ? "" : text(udev_device_get_subsystem(parent));
            if (bus == "pnp" || bus == "pci" || bus == "acpi") {
                clients.push_back({name, "serial", kRS232SerialStream, std::nullopt});
            }
        });
        return clients;
    }

    std::vector<NetworkInterface> networkInterfaces() override {
        std::vector<NetworkInterface> interfaces;
        forEach("net", [&](udev_device* device) {
            const std::string name = text(udev_device_get_sysname(device));
            if (name == "lo") return;
            NetworkInterface i;
            i.bsdName = name;
            const std::string devtype = text(udev_device_get_devtype(device));
            // Whatever is not "wlan", also a device with no devtype, passes as Ethernet.
            i.type = devtype == "wlan" ? "IEEE80211" : "Ethernet";
            i.displayName = name;
            if (const char* mac = udev_device_get_sysattr_value(device, "address")) i.macAddress = mac;
            interfaces.push_back(std::move(i));
        });
        // Modems follow the network devices, found by a second scan, and carry no MAC address. A
        // modem ttyACM0 without a product name gets "ttyACM0" as both device and display name.
        for (const auto& serial : serialClients()) {
            if (serial.clientType != kModemSerialStream) continue;
            interfaces.push_back(
                {serial.ttyDevice, "Modem", serial.usbProductName.value_or(serial.ttyDevice), {}});
        }
        return interfaces;
    }

  private:
    template <class Visit>
    void forEach(const char* subsystem, Visit visit) {
        // A failed context or enumeration means no visits, not an error. A return inside the
        // visitor ends that one device, not the scan.
        udev* context = udev_new();
        if (context == nullptr) return;
        udev_enumerate* enumerate = udev_enumerate_new(context);
        if (enumerate != nullptr) {
            udev_enumerate_add_match_subsystem(enumerate, subsystem);
            udev_enumerate_scan_devices(enumerate);
            udev_list_entry* entry;
            udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
                // Can be null when the device went away after the scan.
                udev_device* device = udev_device_new_from_syspath(context, udev_list_entry_get_name(entry));
                if (device == nullptr) continue;
                visit(device);
                udev_device_unref(device);
            }
            // The entry list belongs to the enumeration, so this waits until the loop has ended.
            udev_enumerate_unref(enumerate);
        }
        udev_unref(context);
    }
};

}  // namespace

std::shared_ptr<HardwarePorts> makeUdevHardwarePorts() { return std::make_shared<UdevHardwarePorts>(); }

}  // namespace sysconfig
