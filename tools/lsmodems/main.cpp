// lsmodems [--table FILE] [--watch]: what the hardware registry and the modem
// factory see. Each serial port and network interface with its USB identity
// and whether the factory took it, then each modem: its class, name, ports
// with their roles, complete or pending. --watch goes on to print every
// arrival and removal and the modems after it, until interrupted.
//
// The registry is the system's: udev, and the simulated modem when
// PULTARO_SIMULATED_MODEM names its device directory.

#include <poll.h>

#include <QFile>
#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <map>
#include <string>

#include "platform/bundle/ResourcesFolder.h"
#include "PultaroApp/modem/device/KVWWANDeviceFactory.h"
#include "platform/defaults/Defaults.h"
#include "platform/hardware/HardwareRegistry.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/QtScheduler.h"

namespace {

// Devices go nowhere: the factory's own records are what is printed.
class Recorder final : public KVDeviceManagerForFactories {
  public:
    // The device pointer is dropped here and in removeDevice, so this class keeps nothing alive;
    // the listing reads the factory's own records.
    void addDevice(KVNetworkDevicePtr) override {}
    void removeDevice(KVNetworkDevicePtr) override {}
    // The change runs at once on the passed device. Skipping the call would lose it, and the
    // factory's records would then print the old state.
    void changeDevice(KVNetworkDevicePtr device, std::function<void(KVNetworkDevice&)> change) override {
        change(*device);
    }
};

// A missing property, or one that propertyText can't turn into text, prints as "-", so the columns
// of a line stay in place.
std::string text(const platform::HwObjectPtr& object, const char* key, bool searchParents = false) {
    auto value = searchParents ? platform::findProperty(*object, key) : object->property(key);
    return platform::propertyText(value).value_or("-");
}

// Takes the integer alternative of the value; an absent value or one of another type gives "----".
std::string hex4(const std::optional<platform::HwValue>& value) {
    const auto* n = value ? std::get_if<std::int64_t>(&*value) : nullptr;
    if (n == nullptr) return "----";
    char buffer[8];
    // The mask keeps the low 16 bits, so even a negative number prints as four digits: 10 gives
    // "000a". Four digits and the closing null fit the buffer.
    std::snprintf(buffer, sizeof buffer, "%04llx", static_cast<unsigned long long>(*n & 0xffff));
    return buffer;
}

// Serial ports are named by their callout device, other objects by their BSD name. The USB part
// appears only under a USB device ancestor, so an on-board port gets a short line.
std::string describe(const platform::HwObjectPtr& object) {
    const bool serial = object->className() == platform::kSerialClientClass;
    std::string line = object->className() + " " +
                       (serial ? text(object, platform::kCalloutDeviceKey) : text(object, platform::kBSDNameKey));
    if (platform::findAncestor(object, platform::kUsbDeviceClass)) {
        line += " usb " + hex4(platform::findProperty(*object, platform::kVendorIDKey)) + ":" +
                hex4(platform::findProperty(*object, platform::kProductIDKey)) + " interface " +
                text(object, platform::kInterfaceNumberKey, true);
    }
    return line;
}

// The class comes from the object that was really made. When the configuration names a different
// one, both are shown, which tells a table entry from the class used for it.
void printModem(const KVWWANDevice& device, bool complete) {
    std::string cls = device.metaObject()->className();
    auto named = device.configuration().find(KVWWANDevice::kKVClass);
    if (named != device.configuration().end() && named->second.asString() && *named->second.asString() != cls)
        cls += " (table: " + *named->second.asString() + ")";
    // The temporary byte arrays behind constData() live until the end of this full expression, so
    // the pointers are good for the printf call but must not be stored for later.
    std::printf("  %s \"%s\" %s, root %s\n", cls.c_str(), device.name().toUtf8().constData(),
                complete ? "complete" : "pending", device.rootPath().toUtf8().constData());
    for (const auto& port : device.ports())
        std::printf("    %s %s\n", port->role().toUtf8().constData(), port->deviceFile().toUtf8().constData());
}

// Complete modems come first, then pending ones; "none" needs both collections to be empty.
void printModems(const KVWWANDeviceFactory& factory) {
    std::printf("Modems:\n");
    if (factory.createdDevices().empty() && factory.pendingDevices().empty()) std::printf("  none\n");
    for (const auto& [root, device] : factory.createdDevices()) printModem(*device, true);
    for (const auto& [root, device] : factory.pendingDevices()) printModem(*device, false);
    // Standard output to a pipe or file is block buffered, so without the flush a reader of
    // --watch would see changes late.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // Has to exist before arguments() is read below.
    QCoreApplication application(argc, argv);
    QString table = QFile::decodeName(platform::resourcesFolder().c_str()) + QStringLiteral("/WWANDevices.plist");
    bool watch = false;
    const QStringList arguments = application.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        // A --table without a value fails the bounds test in the second branch and ends in the
        // usage message with exit code 2.
        if (arguments[i] == QStringLiteral("--watch")) {
            watch = true;
        } else if (arguments[i] == QStringLiteral("--table") && i + 1 < arguments.size()) {
            table = arguments[++i];
        } else {
            std::fprintf(stderr, "usage: lsmodems [--table WWANDevices.plist] [--watch]\n");
            return 2;
        }
    }

    // Locals are destroyed in reverse order, so the scheduler, defaults, center and recorder
    // outlive the factory built on them. Keep them declared before it.
    platform::QtScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center(scheduler);
    QString why;
    // An unusable table is reported but doesn't end the run: the hardware is still listed.
    if (!KVWWANDeviceFactory::loadTable(table, why))
        std::fprintf(stderr, "lsmodems: the device table %s can't be used: %s\n", table.toUtf8().constData(),
                     why.toUtf8().constData());
    Recorder recorder;
    KVWWANDeviceFactory factory(recorder, table, KVWWANDeviceServices{scheduler, defaults, center});
    const std::shared_ptr<platform::HardwareRegistry> registry = platform::makeSystemHardwareRegistry();

    std::printf("Hardware:\n");
    // Starting the watch also returns the objects already present. They are handed to the factory
    // here by hand, as later arrivals are in the loop below.
    const auto present = registry->startWatching();
    if (present.empty()) std::printf("  none\n");
    for (const auto& object : present) {
        const bool taken = factory.handleHardwareInsertion(object);
        std::printf("  %s%s\n", describe(object).c_str(), taken ? " [modem]" : "");
    }
    printModems(factory);
    if (!watch) return 0;

    for (;;) {
        pollfd ready{registry->eventDescriptor(), POLLIN, 0};
        // poll() ignores a negative descriptor, and with no timeout it would then block forever,
        // so a registry without one ends the program.
        if (ready.fd < 0) return 1;
        if (::poll(&ready, 1, -1) < 0) {
            // A signal that interrupts the wait is no failure; the wait starts again.
            if (errno == EINTR) continue;
            return 1;
        }
        const auto events = registry->takeEvents();
        // The descriptor can wake the loop with no event to report; printing the modems again
        // would then be noise.
        if (events.empty()) continue;
        for (const auto& event : events) {
            const bool arrival = event.kind == platform::HwEvent::Kind::Arrival;
            // Both calls return whether the factory took the object as a modem's, which sets the
            // same "[modem]" mark on arrivals and removals.
            const bool taken = arrival ? factory.handleHardwareInsertion(event.object)
                                       : factory.handleHardwareRemoval(event.object);
            std::printf("%c %s%s\n", arrival ? '+' : '-', describe(event.object).c_str(), taken ? " [modem]" : "");
        }
        // Printed once for the whole batch, so the list shows the state after its last event.
        printModems(factory);
    }
}
