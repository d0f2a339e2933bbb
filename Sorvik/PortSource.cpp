/*
 * Turns the serial ports of a hardware registry into added and removed events with a device path
 * and a maker's port name, and chooses which registry to use. start() queues the ports already
 * present on the loop and then watches the registry's descriptor, which drives takeEvents(). Both
 * ways drop objects of other classes and ports without a device path. A non-null `loop_` marks a
 * started source, and the loop must outlive it because stop() goes through that pointer.
 */
#include "Sorvik/PortSource.h"

#include <algorithm>

#include "Sorvik/Environment.h"
#include "platform/hardware/UdevHardwareRegistry.h"

namespace sorvik {

namespace {

// A property without a text value reads as empty, which is what the callers test for.
std::string textOf(const platform::HwObject& port, std::string_view key) {
    return platform::propertyText(platform::findProperty(port, key)).value_or(std::string());
}

std::string devicePathOf(const platform::HwObject& port) { return textOf(port, platform::kCalloutDeviceKey); }

std::shared_ptr<platform::HardwareRegistry> testRegistry;

}  // namespace

PortSource::PortSource(std::shared_ptr<platform::HardwareRegistry> registry)
    : registry_(std::move(registry)) {}

PortSource::~PortSource() { stop(); }

bool PortSource::start(EventLoop& loop, Handler handler) {
    // Ends an earlier watch first, so a restart does not leave the old descriptor registered with
    // its loop.
    stop();
    loop_ = &loop;
    handler_ = std::move(handler);
    std::vector<platform::HwObjectPtr> present = registry_->startWatching();
    descriptor_ = registry_->eventDescriptor();
    // Without a descriptor there is nothing for the loop to watch. The registry's watch is undone
    // and `loop_` reset, so a later stop() does nothing.
    if (descriptor_ < 0) {
        registry_->stopWatching();
        loop_ = nullptr;
        return false;
    }
    // Posted instead of called directly, so the handler runs on the loop's thread and not inside
    // start(), whose caller may hold a lock. The task keeps a bare `this`, so the source must live
    // until the loop has run or dropped it.
    loop.post([this, present = std::move(present)] {
        for (const auto& port : present) {
            if (port->className() != platform::kSerialClientClass) continue;
            const std::string path = devicePathOf(*port);
            if (!path.empty())
                handler_(PortEvent{PortEvent::Kind::Added, path, textOf(*port, platform::kMakerPortNameKey)});
        }
    });
    loop.watch(descriptor_, [this] { takeEvents(); });
    return true;
}

void PortSource::stop() {
    // Makes a repeated stop harmless, including the one from the destructor. The loop gives up the
    // descriptor before the registry ends its watch.
    if (loop_ == nullptr) return;
    loop_->unwatch(descriptor_);
    registry_->stopWatching();
    loop_ = nullptr;
    descriptor_ = -1;
}

// Compares the exact path text with the registry's serial ports and needs no earlier start().
bool PortSource::exists(const std::string& devicePath) const {
    const auto ports = registry_->objectsOfClass(platform::kSerialClientClass);
    return std::any_of(ports.begin(), ports.end(),
                       [&](const platform::HwObjectPtr& port) { return devicePathOf(*port) == devicePath; });
}

void PortSource::takeEvents() {
    for (const platform::HwEvent& event : registry_->takeEvents()) {
        if (event.object->className() != platform::kSerialClientClass) continue;
        const std::string path = devicePathOf(*event.object);
        if (path.empty()) continue;
        const auto kind = event.kind == platform::HwEvent::Kind::Arrival ? PortEvent::Kind::Added
                                                                         : PortEvent::Kind::Removed;
        // The name may be empty here; the event is still passed on, since a receiver can identify
        // a removed port by its path.
        handler_(PortEvent{kind, path, textOf(*event.object, platform::kMakerPortNameKey)});
    }
}

void addNamedPort(platform::FakeHardwareRegistry& registry, const std::string& portName,
                  const std::string& devicePath) {
    // The device path serves both as the object's identifier and as its callout property, so the
    // same text finds and removes the port.
    registry.add(devicePath, platform::kSerialClientClass, {},
                 {{platform::kCalloutDeviceKey, devicePath}, {platform::kMakerPortNameKey, portName}});
}

std::shared_ptr<platform::FakeHardwareRegistry> listedPorts(std::string_view list) {
    auto registry = std::make_shared<platform::FakeHardwareRegistry>();
    // Takes one item per round: "atext=/dev/ttyUSB2,at=/dev/ttyUSB3" gives two ports. Only the
    // first equals sign divides an item, so a path may contain more. An item without one, or with
    // an empty side such as "at=", is skipped.
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const std::size_t equals = item.find('=');
        if (equals != std::string_view::npos && equals > 0 && equals + 1 < item.size())
            addNamedPort(*registry, std::string(item.substr(0, equals)),
                         std::string(item.substr(equals + 1)));
    }
    return registry;
}

void setHardwareRegistryForTesting(std::shared_ptr<platform::HardwareRegistry> registry) {
    testRegistry = std::move(registry);
}

// Except for the test registry, which is shared, each call builds a new registry. An empty
// variable counts as unset.
std::shared_ptr<platform::HardwareRegistry> chooseHardwareRegistry() {
    if (testRegistry) return testRegistry;
    if (const char* ports = environmentValue("SORVIK_PORTS"); ports != nullptr && *ports != '\0')
        return listedPorts(ports);
    // udev alone: the simulated modem's ports carry no maker's names, and the
    // library reads no environment the platform would.
    return std::make_shared<platform::UdevHardwareRegistry>();
}

}  // namespace sorvik
